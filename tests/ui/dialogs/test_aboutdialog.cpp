/*
 * Constructs the About dialog without showing it and checks its texts, field widths and licence
 * label. The processed-rows line is built from a total and a start date in the shared settings, so
 * the tests store both before they construct the dialog.
 */
#include "core/sysinfo.h"
#include "services/settings.h"
#include "ui/dialogs/aboutdialog.h"

#include "testregistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class TestAboutDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void showsProductVersionAndBuild();
    void processedRowsSinceTheStartDate_data();
    void processedRowsSinceTheStartDate();
    void linesShowTheirWholeText();
    void licensingNamesTheTrueLicences();
};

// Qt Test calls this after each test function and each data row, even a failed one, so no total
// leaks into other tests. The null QDate means that no start date is set.
void TestAboutDialog::cleanup()
{
    appSettings()->setTotalRowsProcessed(0);
    appSettings()->setTotalRowsProcessedStartDate(QDate());
}

void TestAboutDialog::showsProductVersionAndBuild()
{
    AboutDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("About Morvane"));
    QCOMPARE(dialog.productLineEdit()->text(), QStringLiteral("Morvane for Linux (64 bit)"));
    QCOMPARE(dialog.versionLineEdit()->text(), versionText());
    QCOMPARE(dialog.buildLineEdit()->text(), buildDateTimeText());
    for (QLineEdit *edit : {dialog.productLineEdit(), dialog.versionLineEdit(), dialog.buildLineEdit(),
                            dialog.processedLineEdit()}) {
        QVERIFY(edit->isReadOnly());
        // Read-only fields could still take the focus by Tab or click, so the policy is checked as
        // well.
        QCOMPARE(edit->focusPolicy(), Qt::NoFocus);
    }
}

void TestAboutDialog::processedRowsSinceTheStartDate_data()
{
    QTest::addColumn<qulonglong>("rows");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("text");
    // A null date formats as empty text, which is why the expected line ends in a blank after
    // "since".
    QTest::newRow("never set") << qulonglong(0) << QDate() << "0 rows since ";
    QTest::newRow("grouped") << qulonglong(1234567) << QDate(2025, 3, 1)
                             << "1,234,567 rows since Saturday, March 1, 2025";
    // An unsigned 32-bit count ends at 4,294,967,295, so 5,000,000,000 would wrap to 705,032,704
    // if the total were narrowed on its way.
    QTest::newRow("beyond 32 bits") << qulonglong(5000000000ULL) << QDate(2024, 12, 31)
                                    << "5,000,000,000 rows since Tuesday, December 31, 2024";
}

void TestAboutDialog::processedRowsSinceTheStartDate()
{
    QFETCH(qulonglong, rows);
    QFETCH(QDate, start);
    QFETCH(QString, text);
    appSettings()->setTotalRowsProcessed(rows);
    appSettings()->setTotalRowsProcessedStartDate(start);
    AboutDialog dialog;
    QCOMPARE(dialog.processedLineEdit()->text(), text);
}

void TestAboutDialog::linesShowTheirWholeText()
{
    // Twelve digits with a long weekday and month name make a wide line, which tests the width of
    // the processed-rows field harder than a fresh total would.
    appSettings()->setTotalRowsProcessed(987654321098ULL);
    appSettings()->setTotalRowsProcessedStartDate(QDate(2025, 9, 30));
    AboutDialog dialog;
    for (QLineEdit *edit : {dialog.productLineEdit(), dialog.versionLineEdit(), dialog.buildLineEdit(),
                            dialog.processedLineEdit()}) {
        const int textWidth = edit->fontMetrics().horizontalAdvance(edit->text());
        // The minimum width must leave 5% spare: a text 400 pixels wide needs at least 420. The
        // object name tells which field failed.
        QVERIFY2(edit->minimumWidth() >= int(1.05 * textWidth), qPrintable(edit->objectName()));
        QVERIFY(edit->width() >= edit->minimumWidth());
    }
}

void TestAboutDialog::licensingNamesTheTrueLicences()
{
    AboutDialog dialog;
    const QString text = dialog.licensingLabel()->text();
    QCOMPARE(dialog.licensingLabel()->textFormat(), Qt::RichText);
    QVERIFY(text.startsWith(QStringLiteral("Morvane uses:<br>")));
    // qVersion() gives the version of the Qt library loaded at run time, so the label has to name
    // that one and not a fixed number.
    QVERIFY(
        text.contains(QStringLiteral("Qt v%1 under the GNU LGPL v3.").arg(QString::fromLatin1(qVersion()))));
    QVERIFY(text.contains(QStringLiteral("libzip")));
    QVERIFY(text.contains(QStringLiteral("ISA-L")));
    QVERIFY(text.contains(QStringLiteral("Levenshtein")));
    QVERIFY(!text.contains(QStringLiteral("commercial"), Qt::CaseInsensitive));
    QVERIFY(!text.contains(QStringLiteral("LibXL"), Qt::CaseInsensitive));
}

MORVANE_TEST(TestAboutDialog)
#include "test_aboutdialog.moc"
