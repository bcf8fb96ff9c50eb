/*
 * Checks the marks kept beside a table: verification results with their severities and tooltips,
 * and the rows behind a drill-down, along with the rule names used in the tooltips. A failure is
 * recorded for a cell, a whole row or a whole column, and an invalid row or column index in a
 * query asks for the whole column or row. Severities run from 0 to 2, higher being worse, while 3
 * means that nothing is marked. Each test fills its own TableMarks, so no state passes between
 * them.
 */
#include "core/rulenames.h"
#include "core/tablemarks.h"
#include "testregistry.h"

#include <QtTest>

class TestTableMarks : public QObject
{
    Q_OBJECT

private slots:
    void severityOnlyRises();
    void cellFailureMarksRowAndColumn();
    void tooltips();
    void longTooltipIsCut();
    void clearVerificationEmptiesEverything();
    void drilldownRows();
    void verificationMovesWithRows();
    void ruleNames_data();
    void ruleNames();
};

void TestTableMarks::severityOnlyRises()
{
    TableMarks marks;
    marks.raiseSeverity(2, 3, 1);
    // The lower severity arrives second and must not replace the 1 already there, so the result
    // does not depend on the order in which rules are run.
    marks.raiseSeverity(2, 3, 0);
    QCOMPARE(marks.verificationSeverity(RowIndex(2), ColumnIndex(3)), 1);
    marks.raiseSeverity(2, 3, 2);
    QCOMPARE(marks.verificationSeverity(RowIndex(2), ColumnIndex(3)), 2);
    QVERIFY(marks.hasVerification());
}

void TestTableMarks::cellFailureMarksRowAndColumn()
{
    TableMarks marks;
    marks.addCellRuleFailure(RowIndex(2), ColumnIndex(3), 5, 2);
    // One call marks three places: the cell, its row and its column.
    QCOMPARE(marks.verificationSeverity(RowIndex(2), ColumnIndex(3)), 2);
    QCOMPARE(marks.verificationSeverity(RowIndex(2), ColumnIndex::invalid()), 2);
    QCOMPARE(marks.verificationSeverity(RowIndex::invalid(), ColumnIndex(3)), 2);
    // The row's mark does not spread to its other cells: column 2 of the same row still answers 3,
    // as does the row above.
    QCOMPARE(marks.verificationSeverity(RowIndex(2), ColumnIndex(2)), 3);
    QCOMPARE(marks.verificationSeverity(RowIndex(1), ColumnIndex::invalid()), 3);
}

void TestTableMarks::tooltips()
{
    TableMarks marks;
    for (const int r : {0, 1, 4})
        marks.addCellRuleFailure(RowIndex(r), ColumnIndex(1), 0, 1);
    // Repeats the failure of row 4, so the column counts four failures from only three rows.
    marks.addCellRuleFailure(RowIndex(4), ColumnIndex(1), 0, 1);
    marks.addDatasetRuleRowFailure(RowIndex(0), 5, 1);

    const QString rule = columnRuleName(0, false);
    // The number in brackets is the count of failures; texts for a single cell carry none.
    QCOMPARE(marks.verificationText(RowIndex::invalid(), ColumnIndex(1), 256),
             QStringLiteral("Column rule fail: %1 (4)").arg(rule));
    QCOMPARE(marks.verificationText(RowIndex(1), ColumnIndex(1), 256),
             QStringLiteral("Column rule fail: %1").arg(rule));
    // A rule recorded twice for one cell shows twice.
    QCOMPARE(marks.verificationText(RowIndex(4), ColumnIndex(1), 256),
             QStringLiteral("Column rule fail: %1\nColumn rule fail: %1").arg(rule));
    // For a whole row the dataset rules come first, then the column rules that failed in its
    // cells.
    QCOMPARE(marks.verificationText(RowIndex(0), ColumnIndex::invalid(), 256),
             QStringLiteral("Dataset rule fail: No empty rows (1)\nColumn rule fail: %1 (1)").arg(rule));
    QCOMPARE(marks.verificationText(RowIndex(3), ColumnIndex(1), 256), QString());
}

void TestTableMarks::longTooltipIsCut()
{
    TableMarks marks;
    // Thirty different rules give thirty separate entries, more text than the limit of 256
    // characters allows.
    for (int rule = 0; rule < 30; ++rule)
        marks.addColumnRuleFailure(ColumnIndex(0), rule, 0);
    const QString text = marks.verificationText(RowIndex::invalid(), ColumnIndex(0), 256);
    // The ellipsis (U+2026) counts towards the limit: 255 characters of text and the sign itself.
    QCOMPARE(text.size(), 256);
    QVERIFY(text.endsWith(QChar(0x2026)));
}

void TestTableMarks::verificationMovesWithRows()
{
    TableMarks marks;
    marks.addCellRuleFailure(RowIndex(0), ColumnIndex(0), 7, 2);
    marks.addCellRuleFailure(RowIndex(2), ColumnIndex(1), 7, 1);
    marks.addCellRuleFailure(RowIndex(2), ColumnIndex(1), 3, 0);
    // Taken before the move so that the cell's text can be compared unchanged at its new place.
    const QString cellText = marks.verificationText(RowIndex(2), ColumnIndex(1), 256);
    marks.addDatasetRuleRowFailure(RowIndex(2), 5, 0);
    marks.addDatasetRuleRowFailure(RowIndex(3), 5, 0);
    marks.addColumnRuleFailure(ColumnIndex(1), 8, 1);
    const QString columnText = marks.verificationText(RowIndex::invalid(), ColumnIndex(0), 256);

    // Rows 0 and 1 were removed and row 2 is now row 1; row 3 lies beyond the map and is dropped.
    marks.remapVerificationRows({-1, -1, 1});
    QCOMPARE(marks.verificationSeverity(RowIndex(0), ColumnIndex(0)), 3);
    // The cell had severities 1 and 0, and the higher one moves along with it from row 2 to row 1.
    QCOMPARE(marks.verificationSeverity(RowIndex(1), ColumnIndex(1)), 1);
    QCOMPARE(marks.verificationSeverity(RowIndex(1), ColumnIndex::invalid()), 1);
    // Nothing may stay behind at the old place: row 2 has neither a row mark nor a cell mark after
    // the move.
    QCOMPARE(marks.verificationSeverity(RowIndex(2), ColumnIndex::invalid()), 3);
    QCOMPARE(marks.verificationSeverity(RowIndex(2), ColumnIndex(1)), 3);
    QCOMPARE(marks.verificationText(RowIndex(1), ColumnIndex(1), 256), cellText);
    // Rule 3 is listed before rule 7 although rule 7 was recorded first.
    QCOMPARE(cellText,
             QStringLiteral("Column rule fail: Valid date in format\nColumn rule fail: No empty values"));
    // The count is 1 because the same failure of old row 3 was dropped and not added to this row.
    QVERIFY(marks.verificationText(RowIndex(1), ColumnIndex::invalid(), 256)
                .startsWith(QStringLiteral("Dataset rule fail: No empty rows (1)\n")));
    QCOMPARE(marks.verificationText(RowIndex(0), ColumnIndex::invalid(), 256), QString());
    // Whole-column results stay as they were.
    QCOMPARE(marks.verificationSeverity(RowIndex::invalid(), ColumnIndex(0)), 2);
    QCOMPARE(marks.verificationText(RowIndex::invalid(), ColumnIndex(0), 256), columnText);
}

void TestTableMarks::clearVerificationEmptiesEverything()
{
    TableMarks marks;
    // Three kinds of failure are recorded, for a column, a cell and a row, so that each store has
    // something to lose.
    marks.addDatasetRuleColumnFailure(ColumnIndex(1), 0, 2);
    marks.addCellRuleFailure(RowIndex(0), ColumnIndex(1), 3, 1);
    marks.addDatasetRuleRowFailure(RowIndex(0), 5, 0);
    // Shows that there is text to clear; otherwise the empty texts further down would prove
    // nothing.
    QVERIFY(marks.verificationText(RowIndex::invalid(), ColumnIndex(1), 256)
                .startsWith(QStringLiteral("Dataset rule fail: No duplicate col names (1)")));
    marks.clearVerification();
    QVERIFY(!marks.hasVerification());
    QCOMPARE(marks.verificationSeverity(RowIndex::invalid(), ColumnIndex(1)), 3);
    for (const auto &place : {qMakePair(-1, 1), qMakePair(0, 1), qMakePair(0, -1)})
        QCOMPARE(marks.verificationText(RowIndex(place.first), ColumnIndex(place.second), 256), QString());
}

void TestTableMarks::drilldownRows()
{
    TableMarks marks;
    // Rows given for an invalid column belong to the whole of row 5 and are included when any of
    // its columns is asked for.
    marks.addDrilldownRows(RowIndex(5), ColumnIndex::invalid(), {RowIndex(9), RowIndex(3)});
    marks.addDrilldownRow(RowIndex(5), ColumnIndex(2), RowIndex(7));
    marks.addDrilldownRow(RowIndex(5), ColumnIndex(2), RowIndex(3));
    marks.addDrilldownRow(RowIndex(6), ColumnIndex::invalid(), RowIndex(1));

    // Unwraps the indexes into plain numbers, so the expected lists can be written as integers.
    const auto values = [](const QList<RowIndex> &rows) {
        QList<int> numbers;
        for (const RowIndex r : rows)
            numbers.append(r.value());
        return numbers;
    };
    QCOMPARE(values(marks.drilldownRows(RowIndex(5), ColumnIndex::invalid())), QList<int>({3, 9}));
    // Merges the column's own rows 7 and 3 with the row-wide 9 and 3, sorted. Row 3 was recorded
    // in both places and is listed twice.
    QCOMPARE(values(marks.drilldownRows(RowIndex(5), ColumnIndex(2))), QList<int>({3, 3, 7, 9}));
    // Column 1 has no rows of its own, so only the row-wide ones come back; the entry for row 6
    // stays out.
    QCOMPARE(values(marks.drilldownRows(RowIndex(5), ColumnIndex(1))), QList<int>({3, 9}));
    marks.clearDrilldown();
    QVERIFY(marks.drilldownRows(RowIndex(5), ColumnIndex(2)).isEmpty());
}

void TestTableMarks::ruleNames_data()
{
    QTest::addColumn<bool>("datasetRule");
    QTest::addColumn<int>("rule");
    QTest::addColumn<bool>("withColon");
    QTest::addColumn<QString>("name");

    // Asking for a colon only permits one: names such as this one stay without it, while rule 1
    // below gets it.
    QTest::newRow("dataset 0") << true << 0 << true << "No duplicate col names";
    QTest::newRow("dataset 1 with colon") << true << 1 << true << "Minimum number of cols:";
    QTest::newRow("dataset 4 with colon") << true << 4 << true << "Maximum number of rows:";
    QTest::newRow("dataset 4") << true << 4 << false << "Maximum number of rows";
    QTest::newRow("dataset 5 with colon") << true << 5 << true << "No empty rows";
    // Dataset rules run from 0 to 5 and column rules from 0 to 53. A number just outside either
    // range, -1 included, gives an empty name.
    QTest::newRow("dataset 6") << true << 6 << false << "";
    QTest::newRow("dataset -1") << true << -1 << false << "";
    QTest::newRow("column 0 with colon") << false << 0 << true << "Match column name:";
    QTest::newRow("column 3") << false << 3 << false << "Valid date in format";
    QTest::newRow("column 20") << false << 20 << false << "Matches regex";
    QTest::newRow("column 20 with colon") << false << 20 << true << "Matches regex:";
    QTest::newRow("column 47") << false << 47 << false << "No duplicate values";
    // The full stop belongs to the name and is kept, and no colon follows it.
    QTest::newRow("column 31 with colon") << false << 31 << true << "Is valid telephone num.";
    QTest::newRow("column 50") << false << 50 << true << "Is valid IBAN";
    QTest::newRow("column 53") << false << 53 << false << "All empty values";
    QTest::newRow("column 54") << false << 54 << false << "";
    QTest::newRow("column -1") << false << -1 << false << "";
}

void TestTableMarks::ruleNames()
{
    QFETCH(bool, datasetRule);
    QFETCH(int, rule);
    QFETCH(bool, withColon);
    QFETCH(QString, name);
    // The same number names different rules in the two sets, 0 for example, so the flag has to
    // choose the function.
    QCOMPARE(datasetRule ? datasetRuleName(rule, withColon) : columnRuleName(rule, withColon), name);
}

MORVANE_TEST(TestTableMarks)
#include "test_tablemarks.moc"
