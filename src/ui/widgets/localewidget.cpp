/*
 * Lets the user pick a locale from a language and a country combo, whose texts are the keys into
 * m_languages and m_countries. The country list depends on the language, so refillCountries()
 * rebuilds it both when the user changes the language and in setLocale(). locale() maps the shown
 * texts back to a QLocale. The mode given to setLocale() selects the tool tips and what the
 * Default button restores: the system locale or the one from the settings.
 */
#include "ui/widgets/localewidget.h"

#include "core/sysinfo.h"
#include "services/settings.h"
#include "services/signalblocker.h"
#include "ui/appaccess.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString modeToolTip(bool isDefaultLocale, bool language)
{
    const QString what = language ? QStringLiteral("language") : QStringLiteral("country");
    const QString effect = language ? QStringLiteral("interpreted") : QStringLiteral("displayed");
    const QString lead = isDefaultLocale
        ? QStringLiteral("Choose the default %1 locale for new .transform files.")
        : QStringLiteral("Set the %1 locale for the current .transform file.");
    // Each "%1" is filled on its own: the second arg() belongs to the literal after the plus sign,
    // not to the joined text.
    return lead.arg(what)
        + QStringLiteral("\nThe locale affects how numbers and dates are %1\n(e.g. whether the decimal "
                         "separator is a Dot or a Comma).\nIt does not change the language of the user "
                         "interface, which is English only.")
              .arg(effect);
}

} // namespace

LocaleWidget::LocaleWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LocaleWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *row = new QHBoxLayout;
    m_languageCombo = new QComboBox(this);
    m_countryCombo = new QComboBox(this);
    m_defaultButton = new QPushButton(QStringLiteral("Default"), this);
    row->addWidget(m_languageCombo);
    row->addWidget(m_countryCombo);
    row->addWidget(m_defaultButton);
    layout->addLayout(row);

    installMouseWheelFilter(m_languageCombo);
    installMouseWheelFilter(m_countryCombo);

    m_languages = languageNames();
    m_languageCombo->addItems(m_languages.keys());
    // As wide as the longest country name of any language: sized by the countries of the locale
    // shown first, the row would lay out differently once another locale is shown.
    m_countryCombo->addItems(countryNamesForLanguage(QLocale::AnyLanguage).keys());
    m_countryCombo->setMinimumWidth(m_countryCombo->minimumSizeHint().width());
    m_countryCombo->clear();

    // Connected after the combos are filled, so that building the widget emits no changed(). The
    // country combo stays empty until setLocale() or a new language fills it.
    connect(m_languageCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LocaleWidget::onLanguageChanged);
    connect(m_countryCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LocaleWidget::onCountryChanged);
    connect(m_defaultButton, &QPushButton::clicked, this, &LocaleWidget::onDefault);
}

void LocaleWidget::refillCountries()
{
    const QLocale::Language language
        = m_languages.value(m_languageCombo->currentText(), QLocale::AnyLanguage);
    m_countries = countryNamesForLanguage(language);
    m_countryCombo->clear();
    m_countryCombo->addItems(m_countries.keys());
    SignalBlocker blocker(m_countryCombo);
    // Preselects the country Qt takes as the language's default, for example Germany for German.
    // If the list lacks that name, findText() gives -1 and no country is selected.
    m_countryCombo->setCurrentIndex(
        m_countryCombo->findText(QLocale::countryToString(QLocale(language).country()), Qt::MatchExactly));
}

void LocaleWidget::setLocale(const QLocale &locale, bool isDefaultLocale)
{
    // With the signals of this widget and both combos blocked, showing a locale emits no
    // changed(), but onLanguageChanged() does not run either.
    SignalBlocker blocker(this);
    blocker.add(m_languageCombo);
    blocker.add(m_countryCombo);
    m_languageCombo->setCurrentIndex(m_languageCombo->findText(QLocale::languageToString(locale.language()),
                                                               Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Called by hand because the language signal is blocked, and before the country is chosen,
    // which must be in the new list. For Austrian German this selects Germany first, and the next
    // statement then selects Austria.
    refillCountries();
    m_countryCombo->setCurrentIndex(m_countryCombo->findText(QLocale::countryToString(locale.country()),
                                                             Qt::MatchExactly | Qt::MatchCaseSensitive));

    m_languageCombo->setToolTip(modeToolTip(isDefaultLocale, true));
    m_countryCombo->setToolTip(modeToolTip(isDefaultLocale, false));
    m_defaultButton->setToolTip(isDefaultLocale
                                    ? QStringLiteral("Set the default locale from the operating system.")
                                    : QStringLiteral("Set to the 'Default locale' from 'Preferences'."));
    m_isDefaultLocale = isDefaultLocale;
}

// Hides QWidget::locale(), which is not virtual, so a call through a QWidget pointer gives the
// widget's own locale instead. A text missing from the maps falls back to AnyLanguage or
// AnyCountry.
QLocale LocaleWidget::locale() const
{
    return QLocale(m_languages.value(m_languageCombo->currentText(), QLocale::AnyLanguage),
                   m_countries.value(m_countryCombo->currentText(), QLocale::AnyCountry));
}

QLocale LocaleWidget::defaultLocale() const
{
    return m_isDefaultLocale ? QLocale::system() : appSettings()->locale();
}

void LocaleWidget::onLanguageChanged()
{
    refillCountries();
    emit changed();
}

void LocaleWidget::onCountryChanged()
{
    emit changed();
}

void LocaleWidget::onDefault()
{
    // The mode is passed back in unchanged, so the tool tips and the next click keep their
    // meaning.
    setLocale(defaultLocale(), m_isDefaultLocale);
}

void LocaleWidget::onChanged()
{
    emit changed();
}
