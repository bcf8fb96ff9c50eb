/*
 * Checks Fill, Unfill and Slide, which fill, clear or move cells by comparing them with neighbours
 * in a chosen direction, optionally just between rows with equal keys. Tables are written as one
 * string per row: cellsOf turns them into cells, run executes the transform, and textOf turns the
 * result back for comparison. Fixed cases pass through addCaseColumns and checkCase, while seeded
 * random tables test general rules, one of them against the slow model slidByPasses. The tests
 * using run need the transforms registered beforehand; newTransform builds its objects directly.
 */
#include "core/columnanalysis.h"
#include "transforms/format/transformfilldown.h"
#include "transforms/format/transformslide.h"
#include "transforms/format/transformunfill.h"

#include "fakenode.h"
#include "fixturetable.h"
#include "runtransform.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"

#include <QtTest>

#include <memory>

namespace {

using namespace TransformFixture;

// A table of one-letter cells: "-" stands for an empty cell, so each row reads as one string.
Rows cellsOf(const QStringList &rows)
{
    // "A-x" becomes the cells "A", "" and "x". A cell holding a real dash or more than one
    // character can't be written this way.
    Rows cells;
    for (const QString &row : rows) {
        QStringList cellRow;
        for (const QChar c : row)
            cellRow.append(c == QLatin1Char('-') ? QString() : QString(c));
        cells.append(cellRow);
    }
    return cells;
}

// The inverse of cellsOf for one-letter cells: "x" and "" become "x-". A longer cell would make
// its string longer than the row is wide, so it can't pass unnoticed.
QStringList textOf(const Rows &rows)
{
    QStringList texts;
    for (const QStringList &row : rows) {
        QString text;
        for (const QString &cell : row)
            text += cell.isEmpty() ? QStringLiteral("-") : cell;
        texts.append(text);
    }
    return texts;
}

// The table's cells with the key column, when there is one, as the first column.
TransformRun run(const QString &identifier, const QString &direction, const QStringList &rows,
                 const QList<int> &columns, int keyColumn = -1)
{
    ParameterValues values {{"Columns", fixtureColumns(columns)}, {"Direction", direction}};
    // Column 0 is a valid key, so -1 stands for no key. In that case "For" is not set at all and
    // keeps the transform's default.
    if (keyColumn >= 0)
        values += {{"For", "Rows with same key value"}, {"Key_Column", fixtureColumn(keyColumn).toVariant()}};
    const Rows cells = cellsOf(rows);
    QStringList header;
    // The header width comes from the first row, so callers must pass at least one row, and rows
    // of equal length. The names are c1, c2 and so on.
    for (int c = 0; c < cells.first().size(); ++c)
        header.append(QStringLiteral("c%1").arg(c + 1));
    return runTransform(identifier, values, {table(header, cells)});
}

// Runs the transform on the current row of a table made by addCaseColumns.
void checkCase(const QString &identifier)
{
    // QFETCH looks values up by name and type, so these six must agree with the columns declared
    // in addCaseColumns.
    QFETCH(QString, direction);
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, columns);
    QFETCH(int, keyColumn);
    QFETCH(QStringList, expected);
    QFETCH(QString, resultText);

    // A failing QCOMPARE returns from this helper, not from the slot that called it. The callers
    // have nothing after the call, so nothing runs on after a failure.
    const TransformRun result = run(identifier, direction, rows, columns, keyColumn);
    QCOMPARE(textOf(rowsOf(result.dataset)), expected);
    QCOMPARE(result.resultText, resultText);
}

std::unique_ptr<Transform> newTransform(const QString &identifier)
{
    // Any identifier other than "Fill" and "Unfill" gives a Slide. The object has no parameters
    // defined yet; callers do that first.
    if (identifier == QLatin1String("Fill"))
        return std::make_unique<TransformFillDown>();
    if (identifier == QLatin1String("Unfill"))
        return std::make_unique<TransformUnfill>();
    return std::make_unique<TransformSlide>();
}

// The key rule as passes that move values one row at a time, stopping after a pass without a
// move: the slow form whose outcome the transform gathers in one pass.
QStringList slidByPasses(QStringList values, const QStringList &keys, bool down)
{
    const int last = values.size() - 1;
    // The limit marks the rows already settled. Each pass carries an empty cell as far as it can
    // go, so one more row at the far end is final afterwards and the next pass can stop short of
    // it.
    int limit = down ? 0 : last - 1;
    // Starts as true so that at least one pass is made. Lists of no or one value fall straight
    // through, as neither inner loop has a pair to look at.
    for (bool moved = true; moved;) {
        moved = false;
        if (down) {
            // Going from the bottom up moves each value at most one row per pass. With equal keys,
            // "x", "", "" becomes "", "x", "" and then "", "", "x"; a third pass finds no move and
            // ends the loop.
            for (int r = last - 1; r >= limit; --r) {
                // Keys are compared between neighbours, so a run ends where the key changes. The
                // same key further down starts a run of its own.
                if (!values.at(r).isEmpty() && values.at(r + 1).isEmpty() && keys.at(r) == keys.at(r + 1)) {
                    values.swapItemsAt(r, r + 1);
                    moved = true;
                }
            }
            ++limit;
        } else {
            // The mirror image: values rise into the empty cell above them, and it is the last row
            // that settles first.
            for (int r = 0; r <= limit; ++r) {
                if (values.at(r).isEmpty() && !values.at(r + 1).isEmpty() && keys.at(r) == keys.at(r + 1)) {
                    values.swapItemsAt(r, r + 1);
                    moved = true;
                }
            }
            --limit;
        }
    }
    return values;
}

// The order here is the order in which the data rows stream their values. keyColumn is -1 for a
// case without a key.
void addCaseColumns()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<int>("keyColumn");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("resultText");
}

} // namespace

// The first two tests look at the parameters alone; the others run the transforms.
class TestFillFamily : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void enablement_data();
    void enablement();
    void toolTips();
    void fill_data();
    void fill();
    void unfill_data();
    void unfill();
    void slide_data();
    void slide();
    void progressPerColumn_data();
    void progressPerColumn();
    void unfillThenFillRestores_data();
    void unfillThenFillRestores();
    void slideMovesValues_data();
    void slideMovesValues();
    void slideKeyRunsMatchPasses_data();
    void slideKeyRunsMatchPasses();
    void slideOneLongKeyRun();
};

void TestFillFamily::initTestCase()
{
    registerTestTransforms();
}

void TestFillFamily::cleanupTestCase()
{
    removeTransformPrototypes();
}

void TestFillFamily::enablement_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("forRows");
    QTest::addColumn<bool>("forEnabled");
    QTest::addColumn<bool>("keyEnabled");
    // Five cases for each of the three transforms, which share the same rule for showing these
    // parameters.
    for (const char *identifier : {"Fill", "Unfill", "Slide"}) {
        const QString id = QString::fromLatin1(identifier);
        QTest::newRow(qPrintable(id + " down")) << id << "Down"
                                                << "All rows" << true << false;
        QTest::newRow(qPrintable(id + " up, key")) << id << "Up"
                                                   << "Rows with same key value" << true << true;
        // Keys compare one row with another, so they mean nothing when moving along a row. Both
        // parameters are disabled, even though the key option is still chosen.
        QTest::newRow(qPrintable(id + " right, key")) << id << "Right"
                                                      << "Rows with same key value" << false << false;
        QTest::newRow(qPrintable(id + " left")) << id << "Left"
                                                << "All rows" << false << false;
        // A direction that isn't recognised is treated as Down, so the key parameters stay
        // available.
        QTest::newRow(qPrintable(id + " unknown is down")) << id << "Diagonal"
                                                           << "Rows with same key value" << true << true;
    }
}

void TestFillFamily::enablement()
{
    QFETCH(QString, identifier);
    QFETCH(QString, direction);
    QFETCH(QString, forRows);
    QFETCH(bool, forEnabled);
    QFETCH(bool, keyEnabled);

    const std::unique_ptr<Transform> transform = newTransform(identifier);
    transform->defineParameters({}, false);
    transform->parameter("Direction")->setValue(direction);
    transform->parameter("For")->setValue(forRows);
    // The list is compared whole, so the states must hold exactly these two parameters in this
    // order.
    const QList<QPair<QString, bool>> expected {{"For", forEnabled}, {"Key_Column", keyEnabled}};
    QCOMPARE(transform->parameterEnabledStates(), expected);

    // An empty key column is reported only while it is shown.
    transform->checkRequiredParameters();
    // value(0) gives an empty string when there is no warning, which makes contains false, as
    // expected for a hidden key column. The warning names the label 'Key column', not the
    // identifier Key_Column.
    QCOMPARE(transform->warningMessages().value(0).contains(QStringLiteral("'Key column'")), keyEnabled);
}

void TestFillFamily::toolTips()
{
    // The texts name the transform's own action, "fill" here and "slide" below, so a shared
    // wording with the wrong verb would be caught.
    TransformFillDown fill;
    fill.defineParameters({}, false);
    QCOMPARE(fill.parameter("Direction")->toolTip(),
             QStringLiteral("Direction to fill to. E.g. 'Down' means fill downward from non-empty cells."));
    QCOMPARE(
        fill.parameter("For")->toolTip(),
        QStringLiteral("Use 'Rows with same key value' to fill a cell only when it has the same value in the "
                       "'Key column' column as adjacent cell."));
    TransformSlide slide;
    slide.defineParameters({}, false);
    QCOMPARE(slide.parameter("Key_Column")->toolTip(),
             QStringLiteral("Only slide if the 2 adjacent rows have the same value in this column."));
}

void TestFillFamily::fill_data()
{
    addCaseColumns();
    const QStringList column {"x", "-", "-", "y", "-"};
    // Rows 1 and 2 take "x" and row 4 takes "y", which makes 3 changed; the two cells that had a
    // value are the unchanged ones.
    QTest::newRow("down") << "Down" << column << QList<int> {0} << -1 << QStringList {"x", "x", "x", "y", "y"}
                          << "3 changed, 2 unchanged";
    // The last row has nothing below it to take from. It stays empty and counts as unchanged,
    // giving 2 and 3.
    QTest::newRow("up") << "Up" << column << QList<int> {0} << -1 << QStringList {"x", "y", "y", "y", "-"}
                        << "2 changed, 3 unchanged";
    QTest::newRow("first row stays empty")
        << "Down" << QStringList {"-", "x"} << QList<int> {0} << -1 << QStringList {"-", "x"} << "No changes";
    // The third row also has an empty cell below a filled one, but its key is B while the row
    // above has A, so the value stops there.
    QTest::newRow("down within keys") << "Down" << QStringList {"Ax", "A-", "B-"} << QList<int> {1} << 0
                                      << QStringList {"Ax", "Ax", "B-"} << "1 changed, 2 unchanged";
    // The column is both selected and the key. An empty cell differs from the "x" above it, so the
    // two rows never have equal keys.
    QTest::newRow("own key column never filled")
        << "Down" << QStringList {"x", "-"} << QList<int> {0} << 0 << QStringList {"x", "-"} << "No changes";
    // "z" has to reach column 1 before column 0 can take it from there, so the columns must be
    // worked from right to left to finish in one run.
    QTest::newRow("left in one run") << "Left" << QStringList {"--z"} << QList<int> {0, 1, 2} << -1
                                     << QStringList {"zzz"} << "2 changed, 1 unchanged";
    QTest::newRow("right from nothing") << "Right" << QStringList {"--z"} << QList<int> {0, 1, 2} << -1
                                        << QStringList {"--z"} << "No changes";
    // One selected cell, one change, so 0 unchanged. The key option is set but has no part in a
    // horizontal fill.
    QTest::newRow("right ignores the key") << "Right" << QStringList {"Ax-"} << QList<int> {2} << 0
                                           << QStringList {"Axx"} << "1 changed, 0 unchanged";
    // The neighbour in column 1 is empty and not selected. The "x" beyond it is not fetched across
    // the gap.
    QTest::newRow("right stops at an unselected empty column")
        << "Right" << QStringList {"x--"} << QList<int> {2} << -1 << QStringList {"x--"} << "No changes";
    QTest::newRow("last column left")
        << "Left" << QStringList {"x-"} << QList<int> {1} << -1 << QStringList {"x-"} << "No changes";
    // Two empty rows of three cells give 6 changes and the gap in "d-f" takes "b", which makes 7
    // of 12.
    QTest::newRow("three columns, four rows")
        << "Down" << QStringList {"abc", "---", "---", "d-f"} << QList<int> {0, 1, 2} << -1
        << QStringList {"abc", "abc", "abc", "dbf"} << "7 changed, 5 unchanged";
}

void TestFillFamily::fill()
{
    checkCase(QStringLiteral("Fill"));
}

void TestFillFamily::unfill_data()
{
    addCaseColumns();
    const QStringList column {"x", "x", "x", "y", "y"};
    // The first cell of each run of equals survives: two "x" and one "y" are cleared. Going up, it
    // is the last cell of each run that stays.
    QTest::newRow("down") << "Down" << column << QList<int> {0} << -1 << QStringList {"x", "-", "-", "y", "-"}
                          << "3 changed, 2 unchanged";
    QTest::newRow("up") << "Up" << column << QList<int> {0} << -1 << QStringList {"-", "-", "x", "-", "y"}
                        << "3 changed, 2 unchanged";
    // The second "x" has an empty cell before it, not an equal one, so it starts a new run.
    QTest::newRow("empty breaks a run") << "Down" << QStringList {"x", "-", "x"} << QList<int> {0} << -1
                                        << QStringList {"x", "-", "x"} << "No changes";
    QTest::newRow("exact comparison")
        << "Down" << QStringList {"X", "x"} << QList<int> {0} << -1 << QStringList {"X", "x"} << "No changes";
    // All three values are equal, but the last row has another key and keeps its value.
    QTest::newRow("down within keys") << "Down" << QStringList {"Ax", "Ax", "Bx"} << QList<int> {1} << 0
                                      << QStringList {"Ax", "A-", "Bx"} << "1 changed, 2 unchanged";
    // The third "a" must be compared with its neighbour's original value. Compared with the cell
    // just cleared, it would look different and wrongly survive.
    QTest::newRow("right") << "Right" << QStringList {"aaa"} << QList<int> {0, 1, 2} << -1
                           << QStringList {"a--"} << "2 changed, 1 unchanged";
    QTest::newRow("left") << "Left" << QStringList {"aaa"} << QList<int> {0, 1, 2} << -1
                          << QStringList {"--a"} << "2 changed, 1 unchanged";
    // Column 0 has no neighbour on its left, so nothing can make it a repeat.
    QTest::newRow("first column right")
        << "Right" << QStringList {"aa"} << QList<int> {0} << -1 << QStringList {"aa"} << "No changes";
    // Column 0 loses two repeats and column 2 loses one "z", 3 of 8 selected cells. The repeated
    // "y" stays because column 1 is not selected.
    QTest::newRow("three columns, four rows")
        << "Down" << QStringList {"abc", "abd", "xyz", "xyz"} << QList<int> {0, 2} << -1
        << QStringList {"abc", "-bd", "xyz", "-y-"} << "3 changed, 5 unchanged";
}

void TestFillFamily::unfill()
{
    checkCase(QStringLiteral("Unfill"));
}

void TestFillFamily::slide_data()
{
    addCaseColumns();
    // "x" and "y" sink to the bottom in their old order. Slide counts columns, or rows when moving
    // sideways, not cells.
    QTest::newRow("down") << "Down" << QStringList {"x", "-", "y", "-"} << QList<int> {0} << -1
                          << QStringList {"-", "-", "x", "y"} << "1 column changed";
    QTest::newRow("up") << "Up" << QStringList {"-", "x", "-", "y"} << QList<int> {0} << -1
                        << QStringList {"x", "y", "-", "-"} << "1 column changed";
    // The values already sit at the top, so the column is not counted as changed.
    QTest::newRow("already in place") << "Up" << QStringList {"x", "y", "-"} << QList<int> {0} << -1
                                      << QStringList {"x", "y", "-"} << "No changes";
    // Each key's rows form a separate stretch: "x" stops at the last A row instead of sinking in
    // among the B rows.
    QTest::newRow("down within keys") << "Down" << QStringList {"Ax", "A-", "By", "B-"} << QList<int> {1} << 0
                                      << QStringList {"A-", "Ax", "B-", "By"} << "1 column changed";
    QTest::newRow("up within keys") << "Up" << QStringList {"A-", "Ax", "B-", "By"} << QList<int> {1} << 0
                                    << QStringList {"Ax", "A-", "By", "B-"} << "1 column changed";
    QTest::newRow("left") << "Left" << QStringList {"a-x-b"} << QList<int> {1, 2, 3} << -1
                          << QStringList {"ax--b"} << "1 row changed";
    // In the second row "x", "" and "y" become "", "x" and "y": just "x" moves, since "y" is at
    // the edge of the selection.
    QTest::newRow("right") << "Right" << QStringList {"a-x-b", "ax-yb"} << QList<int> {1, 2, 3} << -1
                           << QStringList {"a--xb", "a-xyb"} << "2 rows changed";
    QTest::newRow("right ignores the key") << "Right" << QStringList {"Ax-", "Bx-"} << QList<int> {1, 2} << 0
                                           << QStringList {"A-x", "B-x"} << "2 rows changed";
    // "b" moves one step into column 2 and stops at the unselected column 1. Column 0 stays empty
    // even though it is selected.
    QTest::newRow("left across an unselected column")
        << "Left" << QStringList {"-a-b"} << QList<int> {0, 2, 3} << -1 << QStringList {"-ab-"}
        << "1 row changed";
    QTest::newRow("two columns") << "Down" << QStringList {"xy", "--"} << QList<int> {0, 1} << -1
                                 << QStringList {"--", "xy"} << "2 columns changed";
}

void TestFillFamily::slide()
{
    checkCase(QStringLiteral("Slide"));
}

void TestFillFamily::progressPerColumn_data()
{
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QList<double>>("expected");
    // Four columns with a report at the start of each: 0/4, 1/4, 2/4 and 3/4.
    const QList<double> perColumn {0.0, 0.25, 0.5, 0.75};
    QTest::newRow("Fill") << "Fill"
                          << "Left" << perColumn;
    QTest::newRow("Unfill") << "Unfill"
                            << "Right" << perColumn;
    QTest::newRow("Slide down") << "Slide"
                                << "Down" << perColumn;
    // A sideways slide handles whole rows, so it reports at rows 0, 1000 and 2000 of 2500 instead.
    QTest::newRow("Slide right, by rows") << "Slide"
                                          << "Right" << QList<double> {0.0, 0.4, 0.8};
}

void TestFillFamily::progressPerColumn()
{
    QFETCH(QString, identifier);
    QFETCH(QString, direction);
    QFETCH(QList<double>, expected);

    FakeNode input(QStringList {"a", "b", "c", "d"}, 2500);
    const std::unique_ptr<Transform> transform = newTransform(identifier);
    transform->defineParameters({&input}, false);
    // The quarter steps expected above depend on all four columns being selected.
    transform->parameter("Columns")->setColumnsByType();
    transform->parameter("Direction")->setValue(direction);
    QList<double> reported;
    transform->setProgressCallback([&reported](double fraction) { reported.append(fraction); });
    bool error = false;
    transform->execute({&input}, &error);
    QCOMPARE(reported, expected);
}

void TestFillFamily::unfillThenFillRestores_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<int>("keyColumn");
    QTest::newRow("down") << "Down" << -1;
    QTest::newRow("up") << "Up" << -1;
    QTest::newRow("right") << "Right" << -1;
    QTest::newRow("left") << "Left" << -1;
    QTest::newRow("down within keys") << "Down" << 0;
    QTest::newRow("up within keys") << "Up" << 0;
}

// Any table without empty cells comes back from Unfill followed by Fill in the same direction.
void TestFillFamily::unfillThenFillRestores()
{
    QFETCH(QString, direction);
    QFETCH(int, keyColumn);

    // The fixed seed gives the same tables on every run, so a failure can be repeated.
    QRandomGenerator random(11);
    for (int round = 0; round < 20; ++round) {
        QStringList rows;
        // With two letters to draw from, neighbours are often equal and Unfill has much to clear.
        // Empty cells are kept out because Fill can't tell them from cleared ones and would fill
        // them too.
        for (int r = 0; r < 12; ++r) {
            QString row;
            for (int c = 0; c < 4; ++c)
                row += QChar('a' + random.bounded(2));
            rows.append(row);
        }
        // The key column itself stays out of the selection, so that both runs read the same keys.
        const QList<int> columns = keyColumn < 0 ? QList<int> {0, 1, 2, 3} : QList<int> {1, 2, 3};
        const TransformRun unfilled = run(QStringLiteral("Unfill"), direction, rows, columns, keyColumn);
        // Fill must get the same columns, direction and key as Unfill. Going down, "a", "a", "b"
        // becomes "a", "", "b", and filling down brings back the second "a".
        ParameterValues values {{"Columns", fixtureColumns(columns)}, {"Direction", direction}};
        if (keyColumn >= 0)
            values += {{"For", "Rows with same key value"},
                       {"Key_Column", fixtureColumn(keyColumn).toVariant()}};
        // The dataset goes straight from one transform into the other, so runTransform is called
        // here instead of run, which builds its table from strings.
        const TransformRun filled = runTransform(QStringLiteral("Fill"), values, {unfilled.dataset});
        QCOMPARE(textOf(rowsOf(filled.dataset)), rows);
    }
}

void TestFillFamily::slideMovesValues_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<int>("keyColumn");
    QTest::newRow("down") << "Down" << -1;
    QTest::newRow("up within keys") << "Up" << 0;
    QTest::newRow("right") << "Right" << -1;
    QTest::newRow("left") << "Left" << -1;
}

// Values are moved, never copied: each selected column (Down, Up) or row (Right, Left) keeps its
// non-empty values in their order.
void TestFillFamily::slideMovesValues()
{
    QFETCH(QString, direction);
    QFETCH(int, keyColumn);

    QRandomGenerator random(7);
    // Decides whether a line, in the checks below, is a column or a row.
    const bool vertical = direction == QLatin1String("Down") || direction == QLatin1String("Up");
    for (int round = 0; round < 20; ++round) {
        QStringList rows;
        for (int r = 0; r < 10; ++r) {
            // About one cell in three is empty, which leaves both values to move and gaps to move
            // into.
            QString row;
            for (int c = 0; c < 5; ++c)
                row += random.bounded(3) == 0 ? QChar('-') : QChar('a' + random.bounded(6));
            rows.append(row);
        }
        // Columns 0 and 4 stay outside the selection; column 0 also serves as the key in the "up
        // within keys" case.
        const TransformRun result = run(QStringLiteral("Slide"), direction, rows, {1, 2, 3}, keyColumn);
        const QStringList slid = textOf(rowsOf(result.dataset));
        // Joins the non-empty letters of one line, so "a-x-b" and "ax--b" both give "axb". The
        // check thus sees lost, doubled or reordered values but not where they ended up; the fixed
        // cases of slide cover positions.
        const auto values = [&](const QStringList &table, int line) {
            QString kept;
            const int count = vertical ? table.size() : table.at(line).size();
            for (int i = 0; i < count; ++i) {
                const QChar c = vertical ? table.at(i).at(line) : table.at(line).at(i);
                if (c != QLatin1Char('-'))
                    kept += c;
            }
            return kept;
        };
        // Vertically the selected columns 1 to 3 are compared. Horizontally every row is compared
        // in full, including the two outer cells, which stay in place.
        for (int line = vertical ? 1 : 0; line < (vertical ? 4 : rows.size()); ++line)
            QCOMPARE(values(slid, line), values(rows, line));
    }
}

void TestFillFamily::slideKeyRunsMatchPasses_data()
{
    QTest::addColumn<bool>("down");
    QTest::newRow("down") << true;
    QTest::newRow("up") << false;
}

void TestFillFamily::slideKeyRunsMatchPasses()
{
    QFETCH(bool, down);

    QRandomGenerator random(3);
    // Many small tables with two possible keys give short runs of varying length, where mistakes
    // at a run's edges are likely to show.
    for (int round = 0; round < 50; ++round) {
        QStringList rows;
        QStringList keys;
        QStringList values;
        for (int r = 0; r < 15; ++r) {
            keys.append(QString(QChar('A' + random.bounded(2))));
            values.append(random.bounded(2) ? QString() : QString(QChar('a' + random.bounded(5))));
            // The model reads keys and values as separate lists, while the transform gets them
            // joined as one string per row, such as "Ab" or "B-".
            rows.append(keys.last() + (values.last().isEmpty() ? QStringLiteral("-") : values.last()));
        }
        const TransformRun result = run(QStringLiteral("Slide"), down ? "Down" : "Up", rows, {1}, 0);
        // The whole column is compared, so values must end up in the same rows as in the model and
        // not just in the same order.
        QCOMPARE(valuesOfColumn(result.dataset, ColumnIndex(1)), slidByPasses(values, keys, down));
    }
}

// One run of 100,000 equal keys is gathered in a single pass.
void TestFillFamily::slideOneLongKeyRun()
{
    Rows rows;
    // Even rows hold their own row number and odd rows are empty, so 50,000 values share one key.
    // Moved one row per pass, the value of row 0 would need 50,000 passes.
    for (int r = 0; r < 100000; ++r)
        rows.append({QStringLiteral("k"), r % 2 ? QString() : QString::number(r)});
    // No direction is given, so this also relies on the default being Down.
    const TransformRun result = runTransform(QStringLiteral("Slide"),
                                             {{"Columns", fixtureColumns({1})},
                                              {"For", "Rows with same key value"},
                                              {"Key_Column", fixtureColumn(0).toVariant()}},
                                             {table({"Key", "V"}, rows)});
    QCOMPARE(result.dataset.cell(RowIndex(0), ColumnIndex(1)), QString());
    // The values fill the lower half in order: row 50000 + k holds 2k, so "0" is in row 50000 and
    // "99998" in the last row.
    QCOMPARE(result.dataset.cell(RowIndex(50000), ColumnIndex(1)), QStringLiteral("0"));
    QCOMPARE(result.dataset.cell(RowIndex(99999), ColumnIndex(1)), QStringLiteral("99998"));
    QCOMPARE(result.resultText, QStringLiteral("1 column changed"));
}

MORVANE_TEST(TestFillFamily)
#include "test_fillfamily.moc"
