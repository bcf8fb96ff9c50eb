/*
 * Edits a locale through two dependent combo boxes, where the language decides which countries are
 * offered. The names shown are the keys into m_languages and m_countries, and value() looks the
 * enums up by the current texts. A change of language refills the countries before the result is
 * stored and announced; a load does the same with the signals blocked.
 */
#include "ui/parameters/localeparameterwidget.h"

#include "core/sysinfo.h"
#include "services/signalblocker.h"
#include "transforms/parameter.h"
#include "ui/appaccess.h"
#include "ui/parameters/selectionparameterwidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

LocaleParameterWidget::LocaleParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent)
    , ParameterWidget(parameter)
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *row = new QHBoxLayout;
    layout->addLayout(row);

    m_languageCombo = new QComboBox(this);
    installMouseWheelFilter(m_languageCombo);
    row->addWidget(m_languageCombo);
    m_languages = languageNames();
    m_languageCombo->addItems(m_languages.keys());

    m_countryCombo = new QComboBox(this);
    installMouseWheelFilter(m_countryCombo);
    row->addWidget(m_countryCombo);

    updateFromParameter();
    connect(m_languageCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LocaleParameterWidget::onLanguageChanged);
    connect(m_countryCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LocaleParameterWidget::onCountryChanged);
}

void LocaleParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    SignalBlocker blocker(this);
    blocker.add(m_languageCombo);
    blocker.add(m_countryCombo);
    const QLocale locale = parameter()->localeValue();
    // The name must match a key of languageNames() exactly; without a match findText() gives -1
    // and the combo shows no entry.
    m_languageCombo->setCurrentIndex(
        m_languageCombo->findText(QLocale::languageToString(locale.language()), Qt::MatchExactly));
    // The countries depend on the language just set, and refillCountries() selects the default
    // one, so the stored country can only be chosen afterwards.
    refillCountries();
    m_countryCombo->setCurrentIndex(
        m_countryCombo->findText(QLocale::countryToString(locale.country()), Qt::MatchExactly));
}

bool LocaleParameterWidget::isUserBusy() const
{
    return isComboPopupVisible(m_languageCombo) || isComboPopupVisible(m_countryCombo);
}

QVariant LocaleParameterWidget::value() const
{
    const QLocale::Language language
        = m_languages.value(m_languageCombo->currentText(), QLocale::AnyLanguage);
    const QLocale::Country country = m_countries.value(m_countryCombo->currentText(), QLocale::AnyCountry);
    return QLocale(language, country);
}

// The former country is dropped for the new language's default. The refill is silent, so the
// change is stored and reported once.
void LocaleParameterWidget::onLanguageChanged()
{
    refillCountries();
    storeValue();
    emit parameterValueChanged(true);
}

void LocaleParameterWidget::onCountryChanged()
{
    storeValue();
    emit parameterValueChanged(true);
}

// The countries of the shown language, with its default country current.
void LocaleParameterWidget::refillCountries()
{
    // clear() and addItems() change the current index; unblocked, they would make
    // onCountryChanged() store a choice from a half-built list.
    SignalBlocker blocker(m_countryCombo);
    const QLocale::Language language
        = m_languages.value(m_languageCombo->currentText(), QLocale::AnyLanguage);
    m_countries = countryNamesForLanguage(language);
    m_countryCombo->clear();
    m_countryCombo->addItems(m_countries.keys());
    const QString defaultCountry = QLocale::countryToString(QLocale(language, QLocale::AnyCountry).country());
    m_countryCombo->setCurrentIndex(m_countryCombo->findText(defaultCountry, Qt::MatchExactly));
}
