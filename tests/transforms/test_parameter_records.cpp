/*
 * Checks where splitting columns into rows cuts a row, and how wide the resulting pieces are. Each
 * table row pairs a SplitRowsSettings and a Dataset with the expected zero-based cut positions and
 * the expected group width. Qt Test runs splitPositions once per table row, after initTestCase has
 * set the date formats that one of the rows depends on. The small builders set only the fields
 * their mode needs and leave the others at their defaults.
 */
#include "transforms/parameter_records.h"

#include "core/dataset.h"
#include "coremetatypes.h"
#include "fixturetable.h"
#include "services/settings.h"
#include "testregistry.h"

#include <QtTest>

#include <limits>

// QTest::addColumn and QFETCH handle table values by metatype, so the settings type has to be
// declared as one.
Q_DECLARE_METATYPE(SplitRowsSettings)

namespace {

using TransformFixture::fixtureColumn;

// One row under the header; an empty header gives columnCount columns without one.
Dataset headed(const QStringList &header, int columnCount = 0)
{
    Dataset dataset;
    // A header decides the column count and columnCount is then ignored. With headed({}, 6) there
    // are six columns and setHeader is not called, which is the table's case without names.
    dataset.setColumnCount(header.isEmpty() ? columnCount : header.size());
    if (!header.isEmpty())
        dataset.setHeader(header);
    // Column c gets the id fixtureColumn(c), so a start of fixtureColumn(2) is found at index 2,
    // while fixtureColumn(9) does not exist in a dataset of six columns.
    QList<ColumnId> ids;
    for (int c = 0; c < dataset.columnCount(); ++c)
        ids.append(fixtureColumn(c));
    dataset.setColumnIds(ids);
    return dataset;
}

SplitRowsSettings matching(ValueOperator op, const QString &text)
{
    SplitRowsSettings settings;
    settings.mode = int(SplitRowsMode::MatchingColumnName);
    settings.op = op;
    settings.text = text;
    return settings;
}

SplitRowsSettings repeatedNames()
{
    SplitRowsSettings settings;
    settings.mode = int(SplitRowsMode::RepeatedColumnNames);
    return settings;
}

SplitRowsSettings everyN(const ColumnId &start, int spacing, int times)
{
    SplitRowsSettings settings;
    settings.mode = int(SplitRowsMode::EveryNColumns);
    settings.column = start;
    settings.spacing = spacing;
    settings.times = times;
    return settings;
}

// A value that no real width can take. Rows without cuts expect it back, which shows that the out
// parameter was left alone rather than set to 0.
const int Untouched = -7;

} // namespace

class TestParameterRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void splitPositions_data();
    void splitPositions();
};

void TestParameterRecords::initTestCase()
{
    // The row that compares names as dates needs the day-first format, since 31/01/2024 has no
    // month-first reading. The formats are passed as one string, separated by newlines.
    appSettings()->setDateFormats(QStringLiteral("dd/MM/yyyy\nyyyy-MM-dd\ndd.MM.yyyy"));
}

void TestParameterRecords::splitPositions_data()
{
    QTest::addColumn<SplitRowsSettings>("settings");
    QTest::addColumn<Dataset>("dataset");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QList<int>>("positions");
    // The widest piece, counting the columns before the first cut: five columns cut at 1 and 4
    // give pieces of 1, 3 and 1, so the width is 3.
    QTest::addColumn<int>("width");

    using Op = ValueOperator;
    const QList<int> none;
    const Dataset sixColumns = headed({}, 6);

    QTest::newRow("repeated names after a key")
        << repeatedNames() << headed({"ID", "Name", "Age", "Name", "Age"}) << true << QList<int> {1, 3} << 2;
    QTest::newRow("repeated name in the first column is no cut")
        << repeatedNames() << headed({"Name", "Phone", "Name", "Phone"}) << true << QList<int> {2} << 2;
    QTest::newRow("repeated names differ in case")
        << repeatedNames() << headed({"A", "b", "B"}) << true << none << Untouched;
    QTest::newRow("repeated names ignoring case")
        << repeatedNames() << headed({"A", "b", "B"}) << false << QList<int> {1, 2} << 1;
    // A and B both repeat. A stands further left, so its second occurrence at 3 is the cut,
    // although B already repeats at 2.
    QTest::newRow("the leftmost repeated name, not the first repeat")
        << repeatedNames() << headed({"A", "B", "B", "A"}) << true << QList<int> {3} << 3;
    QTest::newRow("repeated names need a header")
        << repeatedNames() << sixColumns << true << none << Untouched;

    QTest::newRow("matching names") << matching(Op::EqualTo, "Name") << headed({"ID", "Name", "X", "Name"})
                                    << true << QList<int> {1, 3} << 2;
    QTest::newRow("matching names ignoring case, never the first column")
        << matching(Op::EqualTo, "Name") << headed({"name", "Age", "NAME", "Age"}) << false << QList<int> {2}
        << 2;
    QTest::newRow("matching names in case")
        << matching(Op::EqualTo, "Name") << headed({"name", "Age", "NAME", "Age"}) << true << none
        << Untouched;
    // Without names the one-based column numbers are compared: 3 and 4 are greater than 2, which
    // gives the indexes 2 and 3.
    QTest::newRow("matching column numbers without a header")
        << matching(Op::GreaterThan, "2") << headed({}, 4) << true << QList<int> {2, 3} << 2;
    // As dates, 1 February and 10 March come after 31 January and 15 January does not. Compared as
    // text, none of the three would come after 31/01/2024.
    QTest::newRow("matching names as dates")
        << matching(Op::GreaterThan, "31/01/2024") << headed({"id", "01/02/2024", "15/01/2024", "10/03/2024"})
        << true << QList<int> {1, 3} << 2;

    const ColumnId third = fixtureColumn(2);
    QTest::newRow("every 2 columns from the third")
        << everyN(third, 2, 2) << sixColumns << true << QList<int> {2, 4} << 2;
    QTest::newRow("cuts stop at the row's end")
        << everyN(third, 2, 5) << sixColumns << true << QList<int> {2, 4} << 2;
    // Unlike the name modes, this mode may cut at 0. The piece before that cut is empty and does
    // not change the width.
    QTest::newRow("from before the first column")
        << everyN(fixtureColumn(0), 2, 3) << sixColumns << true << QList<int> {0, 2, 4} << 2;
    QTest::newRow("every 2 columns from the second, twice")
        << everyN(fixtureColumn(1), 2, 2) << headed({}, 5) << true << QList<int> {1, 3} << 2;
    QTest::newRow("every 2 columns from the second, more times than columns")
        << everyN(fixtureColumn(1), 2, 9) << headed({}, 5) << true << QList<int> {1, 3} << 2;
    QTest::newRow("pieces of unequal width")
        << everyN(fixtureColumn(1), 3, 2) << headed({}, 5) << true << QList<int> {1, 4} << 3;
    QTest::newRow("no start column") << everyN(ColumnId(), 2, 2) << sixColumns << true << none << Untouched;
    QTest::newRow("vanished start column")
        << everyN(fixtureColumn(9), 2, 2) << sixColumns << true << none << Untouched;
    QTest::newRow("no cuts asked for") << everyN(third, 2, 0) << sixColumns << true << none << Untouched;
    // Stored values the editor would not allow.
    QTest::newRow("spacing 0 counts as 1")
        << everyN(fixtureColumn(1), 0, 3) << headed({}, 5) << true << QList<int> {1, 2, 3} << 2;
    // Steps of 1 from index 1 reach the end of three columns after two cuts, well short of the
    // nine asked for.
    QTest::newRow("negative spacing counts as 1")
        << everyN(fixtureColumn(1), -3, 9) << headed({}, 3) << true << QList<int> {1, 2} << 1;
    // The start index 1 plus the largest int does not fit in an int. The expected result is the
    // first cut alone, with pieces of 1 and 4 columns.
    QTest::newRow("largest spacing") << everyN(fixtureColumn(1), std::numeric_limits<int>::max(), 3)
                                     << headed({}, 5) << true << QList<int> {1} << 4;

    SplitRowsSettings unknownMode = repeatedNames();
    // In the repeated names mode the header A, A would be cut at 1, so the empty result can only
    // come from the mode.
    unknownMode.mode = 7;
    QTest::newRow("unknown mode") << unknownMode << headed({"A", "A"}) << true << none << Untouched;
}

void TestParameterRecords::splitPositions()
{
    QFETCH(SplitRowsSettings, settings);
    QFETCH(Dataset, dataset);
    QFETCH(bool, caseSensitive);
    QFETCH(QList<int>, positions);
    QFETCH(int, width);

    int groupWidth = Untouched;
    // This call also fills groupWidth, so the width can be compared only afterwards. If the
    // positions differ, QCOMPARE returns and the width is not checked.
    QCOMPARE(settings.splitPositions(dataset, groupWidth, caseSensitive), positions);
    QCOMPARE(groupWidth, width);
}

MORVANE_TEST(TestParameterRecords)
#include "test_parameter_records.moc"
