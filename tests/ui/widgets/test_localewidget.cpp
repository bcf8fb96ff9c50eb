/*
 * Checks how the language and country combos of the locale widget work together and what its
 * default button does. The flag given to setLocale() picks the mode: true for the preferences,
 * false for a document, and it decides both the default locale and the tool tips. Choices in the
 * combos are reported by the changed signal, while setLocale() and the default button stay silent.
 * One test alters the stored locale in the shared settings and restores it at the end.
 */
#include "services/settings.h"
#include "ui/widgets/localewidget.h"

#include "testregistry.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestLocaleWidget : public QObject
{
    Q_OBJECT

private slots:
    void showsTheLocaleWithoutSignal();
    void languageChoiceTakesItsDefaultCountry();
    void defaultDependsOnTheMode();
    void toolTipsFollowTheMode_data();
    void toolTipsFollowTheMode();
    void countryNotListedForTheLanguage();
};

void TestLocaleWidget::showsTheLocaleWithoutSignal()
{
    LocaleWidget widget;
    // The spy is attached before setLocale(), so that a signal sent while the combos are being
    // filled would be counted.
    QSignalSpy changed(&widget, &LocaleWidget::changed);
    widget.setLocale(QLocale(QLocale::German, QLocale::Switzerland), false);
    QCOMPARE(widget.languageCombo()->currentText(), QStringLiteral("German"));
    QCOMPARE(widget.countryCombo()->currentText(), QStringLiteral("Switzerland"));
    QCOMPARE(widget.locale(), QLocale(QLocale::German, QLocale::Switzerland));
    QCOMPARE(changed.count(), 0);
}

void TestLocaleWidget::languageChoiceTakesItsDefaultCountry()
{
    LocaleWidget widget;
    widget.setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom), true);
    QSignalSpy changed(&widget, &LocaleWidget::changed);
    // Setting the combo's text stands in for a user's choice. The country list is refilled for
    // French: United Kingdom gives way to France, Canada is offered and Japan is not.
    widget.languageCombo()->setCurrentText(QStringLiteral("French"));
    QCOMPARE(widget.countryCombo()->currentText(), QStringLiteral("France"));
    QVERIFY(widget.countryCombo()->findText(QStringLiteral("Canada")) >= 0);
    QVERIFY(widget.countryCombo()->findText(QStringLiteral("Japan")) < 0);
    // A language choice may change the country as well, so the number of signals is left open. The
    // country choice below must give exactly one.
    QVERIFY(changed.count() >= 1);
    QCOMPARE(widget.locale(), QLocale(QLocale::French, QLocale::France));

    changed.clear();
    widget.countryCombo()->setCurrentText(QStringLiteral("Canada"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(widget.locale(), QLocale(QLocale::French, QLocale::Canada));
}

void TestLocaleWidget::defaultDependsOnTheMode()
{
    Settings *settings = appSettings();
    const QLocale stored = settings->locale();
    // A stored locale unlike the widget's own shows which source the default button uses.
    settings->setLocale(QLocale(QLocale::German, QLocale::Austria));

    LocaleWidget widget;
    widget.setLocale(QLocale(QLocale::French, QLocale::Canada), false);
    QSignalSpy changed(&widget, &LocaleWidget::changed);
    widget.defaultButton()->click();
    QCOMPARE(widget.locale(), QLocale(QLocale::German, QLocale::Austria));
    // In document mode the answer is false even though the locale now equals the stored default.
    QVERIFY(!widget.isDefaultLocale());

    // In preferences mode the default is the operating system's locale, and the stored German one
    // plays no part.
    widget.setLocale(QLocale(QLocale::French, QLocale::Canada), true);
    QCOMPARE(widget.defaultLocale(), QLocale::system());
    widget.defaultButton()->click();
    QVERIFY(widget.isDefaultLocale());
    // The count covers both clicks and the setLocale() call between them.
    QCOMPARE(changed.count(), 0);

    settings->setLocale(stored);
}

void TestLocaleWidget::toolTipsFollowTheMode_data()
{
    QTest::addColumn<bool>("preferences");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("button");
    // The four combo tool tips share this ending. Before it, language speaks of how values are
    // interpreted and country of how they are displayed.
    const QString rest
        = QStringLiteral("\n(e.g. whether the decimal separator is a Dot or a Comma).\nIt does not change "
                         "the language of the user interface, which is English only.");
    QTest::newRow("preferences")
        << true
        << "Choose the default language locale for new .transform files.\nThe locale affects how numbers and "
           "dates are interpreted"
            + rest
        << "Choose the default country locale for new .transform files.\nThe locale affects how numbers and "
           "dates "
           "are displayed"
            + rest
        << "Set the default locale from the operating system.";
    QTest::newRow("document") << false
                              << "Set the language locale for the current .transform file.\nThe locale "
                                 "affects how numbers and dates are "
                                 "interpreted"
            + rest
                              << "Set the country locale for the current .transform file.\nThe locale "
                                 "affects how numbers and dates are "
                                 "displayed"
            + rest << "Set to the 'Default locale' from 'Preferences'.";
}

void TestLocaleWidget::toolTipsFollowTheMode()
{
    QFETCH(bool, preferences);
    QFETCH(QString, language);
    QFETCH(QString, country);
    QFETCH(QString, button);
    LocaleWidget widget;
    widget.setLocale(QLocale(QLocale::English, QLocale::UnitedStates), preferences);
    QCOMPARE(widget.languageCombo()->toolTip(), language);
    QCOMPARE(widget.countryCombo()->toolTip(), country);
    QCOMPARE(widget.defaultButton()->toolTip(), button);
}

void TestLocaleWidget::countryNotListedForTheLanguage()
{
    LocaleWidget widget;
    widget.setLocale(QLocale(QLocale::French, QLocale::France), false);
    // Index -1 leaves no country selected. The language stays, and the locale is the one QLocale
    // forms from French without a given country.
    widget.countryCombo()->setCurrentIndex(-1);
    QCOMPARE(widget.languageCombo()->currentText(), QStringLiteral("French"));
    QCOMPARE(widget.locale(), QLocale(QLocale::French, QLocale::AnyCountry));
}

MORVANE_TEST(TestLocaleWidget)
#include "test_localewidget.moc"
