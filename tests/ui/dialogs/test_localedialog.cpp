/*
 * Drives the locale dialog through its own buttons and combos, then checks the locale it reports,
 * its modified mark, the help topic it asks for, its stored size and its layout. The tests work on
 * state shared by the whole process: the application settings, the default QLocale, the help
 * handler and the prompt service. A test therefore clears or replaces what it depends on before it
 * builds a dialog. The layout test goes through the main window's command and has to set up its
 * modal handler before it triggers that command.
 */
#include "document/autorecovery.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "ui/dialogs/localedialog.h"
#include "ui/help.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/widgets/localewidget.h"

#include "testregistry.h"
#include "widgetprobes.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

namespace {

// The dialog's size, then the place of every widget shown in it.
QList<QRect> localeDialogLayout(const QWidget *dialog)
{
    // The size goes in with a zero origin, so two lists can match wherever the dialog stood on the
    // screen.
    QList<QRect> places {QRect(QPoint(), dialog->size())};
    for (const QWidget *widget : dialog->findChildren<QWidget *>()) {
        // Places are mapped to the dialog, not to the direct parent, so a moved container shows up
        // in its children too.
        if (widget->isVisible())
            places.append(QRect(widget->mapTo(dialog, QPoint()), widget->size()));
    }
    return places;
}

} // namespace

// Qt Test runs the private slots in the order declared. With the class declared in a .cpp file,
// its meta object comes from the .moc include at the end.
class TestLocaleDialog : public QObject
{
    Q_OBJECT

private slots:
    void editsTheDocumentLocale();
    void helpOpensTheLocaleTopic();
    void keepsItsGeometry();
    void opensWithTheSameLayoutAfterAnotherLocale();
};

void TestLocaleDialog::editsTheDocumentLocale()
{
    const QLocale stored = appSettings()->locale();
    // Differs from the dialog's British locale, so that the Default button has something to
    // change.
    appSettings()->setLocale(QLocale(QLocale::English, QLocale::Canada));
    LocaleDialog dialog(nullptr, QLocale(QLocale::English, QLocale::UnitedKingdom));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Locale[*]"));
    QVERIFY(!dialog.localeWidget()->isDefaultLocale());
    QCOMPARE(dialog.locale(), QLocale(QLocale::English, QLocale::UnitedKingdom));
    QVERIFY(!dialog.isWindowModified());

    // "Default" is no edit of the user's own: no asterisk.
    dialog.localeWidget()->defaultButton()->click();
    QCOMPARE(dialog.locale(), QLocale(QLocale::English, QLocale::Canada));
    QVERIFY(!dialog.isWindowModified());
    appSettings()->setLocale(stored);

    // Unlike Default, picking a country is the user's own edit and sets the modified mark.
    dialog.localeWidget()->countryCombo()->setCurrentText(QStringLiteral("Australia"));
    QVERIFY(dialog.isWindowModified());
    QCOMPARE(dialog.locale().country(), QLocale::Australia);
}

void TestLocaleDialog::helpOpensTheLocaleTopic()
{
    QStringList topics;
    const HelpTopicHandler previous = setHelpTopicHandler([&](const QString &topic, QWidget *) {
        topics.append(topic);
        return true;
    });
    LocaleDialog dialog(nullptr, QLocale());
    dialog.show();
    dialog.buttonBox()->button(QDialogButtonBox::Help)->click();
    QCOMPARE(topics, QStringList {"Locale"});
    QVERIFY(dialog.isVisible());
    // The handler writes to the local list, so it has to be gone before the list is.
    setHelpTopicHandler(previous);
}

void TestLocaleDialog::keepsItsGeometry()
{
    appSettings()->remove(QStringLiteral("locale_window_geometry"));
    {
        // The dialog is neither shown nor closed here; its geometry must be stored by the time the
        // block has destroyed it.
        LocaleDialog dialog(nullptr, QLocale());
        dialog.setGeometry(40, 50, 420, 130);
    }
    const QByteArray stored = appSettings()->value(QStringLiteral("locale_window_geometry")).toByteArray();
    QVERIFY(!stored.isEmpty());
    LocaleDialog again(nullptr, QLocale());
    QCOMPARE(again.size(), QSize(420, 130));
}

// Opened from the window's command, another language chosen and accepted, opened again: the
// dialog has the same size and its widgets the same places, though the countries listed differ.
void TestLocaleDialog::opensWithTheSameLayoutAfterAnotherLocale()
{
    // Built without arguments, it holds the default locale of this moment, which the guard puts
    // back.
    const QLocale before;
    appSettings()->remove(QStringLiteral("locale_window_geometry"));
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    PromptService *previous = setPromptService(widgetPromptService());
    // A failed QCOMPARE returns from the function at once; the guard still runs then.
    const auto restore = qScopeGuard([&] {
        setPromptService(previous);
        QLocale::setDefault(before);
        removeAutoRecoveryFile();
    });

    QList<QRect> first;
    QString firstCountry;
    onModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<LocaleDialog *>(modal);
        // Measured before the language changes, so this is the layout as opened.
        first = localeDialogLayout(dialog);
        firstCountry = dialog->localeWidget()->countryCombo()->currentText();
        QComboBox *language = dialog->localeWidget()->languageCombo();
        language->setCurrentIndex(language->findText(QStringLiteral("German")));
        QTest::mouseClick(dialog->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    window.editLocaleAction()->trigger();
    QCOMPARE(firstCountry, QStringLiteral("United States"));
    // Only the language was picked; the country followed it to Germany, and Ok made the pair the
    // default locale.
    QCOMPARE(QLocale().name(), QStringLiteral("de_DE"));

    QList<QRect> second;
    QString country;
    onModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<LocaleDialog *>(modal);
        second = localeDialogLayout(dialog);
        country = dialog->localeWidget()->countryCombo()->currentText();
        QTest::mouseClick(dialog->buttonBox()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    window.editLocaleAction()->trigger();
    QCOMPARE(country, QStringLiteral("Germany"));
    // Two empty lists would compare equal, so this shows that the first handler really measured
    // something.
    QVERIFY(!first.isEmpty());
    QCOMPARE(second, first);
}

MORVANE_TEST(TestLocaleDialog)
#include "test_localedialog.moc"
