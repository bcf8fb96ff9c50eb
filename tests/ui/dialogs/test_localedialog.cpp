#include "services/settings.h"
#include "ui/dialogs/localedialog.h"
#include "ui/help.h"
#include "ui/widgets/localewidget.h"

#include "testregistry.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QtTest>

class TestLocaleDialog : public QObject
{
    Q_OBJECT

private slots:
    void editsTheDocumentLocale();
    void helpOpensTheLocaleTopic();
    void keepsItsGeometry();
};

void TestLocaleDialog::editsTheDocumentLocale()
{
    const QLocale stored = appSettings()->locale();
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
    setHelpTopicHandler(previous);
}

void TestLocaleDialog::keepsItsGeometry()
{
    appSettings()->remove(QStringLiteral("locale_window_geometry"));
    {
        LocaleDialog dialog(nullptr, QLocale());
        dialog.setGeometry(40, 50, 420, 130);
    }
    const QByteArray stored = appSettings()->value(QStringLiteral("locale_window_geometry")).toByteArray();
    QVERIFY(!stored.isEmpty());
    LocaleDialog again(nullptr, QLocale());
    QCOMPARE(again.size(), QSize(420, 130));
}

MORVANE_TEST(TestLocaleDialog)
#include "test_localedialog.moc"
