/*
 * Checks a chain of if-branches that gives each row of a table one value, and the storage of such
 * a chain in a variant. A row takes the value of the first branch whose conditions all hold, or
 * else the final value, and references to columns are filled in from that row. The cases look
 * closely at the edges: branches without conditions, removed columns and lists with entries left
 * over.
 */
#include "transforms/ifconditions.h"

#include "core/columnanalysis.h"
#include "core/dataset.h"
#include "ifbranch.h"
#include "testregistry.h"

#include <QtTest>

// Needed for test tables with this type, and placed outside the anonymous namespace because the
// macro must be at global scope.
Q_DECLARE_METATYPE(IfConditions)

namespace {

// Must match the ids that assignNewColumnIds(1) gives the columns of places(). RemovedColumn
// matches none of them.
const ColumnId NameColumn(1, 1);
const ColumnId CityColumn(1, 2);
const ColumnId ScoreColumn(1, 3);
const ColumnId RemovedColumn(9, 9);

Dataset places()
{
    Dataset dataset;
    dataset.setColumnCount(3);
    dataset.appendRow({"Ann", "Paris", "10"}, false);
    dataset.appendRow({"Bob", "", "5"}, false);
    // The name is itself written like a reference, to show whether text taken from a cell is
    // expanded a second time.
    dataset.appendRow({"$(City)", "Rome", "7"}, false);
    dataset.setHeader({"Name", "City", "Score"});
    dataset.assignNewColumnIds(1);
    return dataset;
}

IfConditions chain(const QList<IfBranch> &branches, const QString &elseValue)
{
    IfConditions result;
    result.branches = branches;
    result.elseValue = elseValue;
    return result;
}

} // namespace

class TestIfConditions : public QObject
{
    Q_OBJECT

private slots:
    void isDefault_data();
    void isDefault();
    void chainOnRows_data();
    void chainOnRows();
    void columnIndexSet();
    void fromVariant_data();
    void fromVariant();
    void variantRoundTrip();
};

void TestIfConditions::isDefault_data()
{
    QTest::addColumn<IfConditions>("value");
    QTest::addColumn<bool>("expected");

    const IfBranch defaultBranch = IfBranch::defaultValue();
    QTest::newRow("default") << IfConditions::defaultValue() << true;
    // Spells out the default: one branch with one blank condition, and an empty text for both its
    // value and the else value.
    QTest::newRow("one default branch built by hand") << chain({branch({ColumnCondition()}, "")}, "") << true;
    QTest::newRow("empty-constructed") << IfConditions() << false;
    QTest::newRow("else value") << chain({defaultBranch}, "x") << false;
    QTest::newRow("branch value") << chain({branch({ColumnCondition()}, "v")}, "") << false;
    // Branches that are each a default still make the chain differ from the default, as their
    // number counts.
    QTest::newRow("two branches") << chain({defaultBranch, defaultBranch}, "") << false;
    QTest::newRow("operand") << chain(
        {branch({ColumnCondition(ColumnId(), ValueOperator::Contains, "a")}, "")}, "")
                             << false;
}

void TestIfConditions::isDefault()
{
    QFETCH(IfConditions, value);
    QFETCH(bool, expected);
    QCOMPARE(value.isDefault(), expected);
}

// values has one result per row, joined by bars. elseCount is how many rows no branch took, so an
// else value is told apart from a branch that gives the same text.
void TestIfConditions::chainOnRows_data()
{
    QTest::addColumn<IfConditions>("conditions");
    QTest::addColumn<QString>("values");
    QTest::addColumn<int>("elseCount");

    using Op = ValueOperator;
    // Holds for the scores 10 and 7 but not for 5, so for the first and third rows.
    const ColumnCondition over6(ScoreColumn, Op::GreaterThan, "6");
    // A blank condition holds for every row here, whereas a filter skips one with an empty operand
    // as inactive.
    QTest::newRow("empty Contains always holds")
        << chain({branch({ColumnCondition()}, "T")}, "E") << "T|T|T" << 0;
    // A score of 10 satisfies both branches and gets "high"; only 5 goes on to the second one.
    QTest::newRow("first holding branch wins") << chain(
        {branch({over6}, "high"), branch({ColumnCondition(ScoreColumn, Op::GreaterThan, "0")}, "positive")},
        "E") << "high|positive|high" << 0;
    // The empty operand doesn't help when the column is gone: the branch is passed over, and Bob's
    // empty city is caught by the next.
    QTest::newRow("removed column never holds")
        << chain({branch({ColumnCondition(RemovedColumn, Op::Contains, "")}, "gone"),
                  branch({ColumnCondition(CityColumn, Op::EqualTo, "")}, "none")},
                 "E")
        << "E|none|E" << 2;
    QTest::newRow("any column") << chain({branch({ColumnCondition(ColumnId(), Op::Contains, "o")}, "o")}, "-")
                                << "-|o|o" << 1;
    // Rome has a score of 7 but no "a", so one condition holding is not enough.
    QTest::newRow("conditions are joined by and")
        << chain({branch({ColumnCondition(CityColumn, Op::Contains, "a"), over6}, "both")}, "E") << "both|E|E"
        << 2;
    // Having no conditions does not count as having them all fulfilled: such a branch never
    // applies.
    QTest::newRow("branch without conditions") << chain({branch({}, "x")}, "E") << "E|E|E" << 3;
    // The else value is filled in too, giving Bob's score 5. In the third row the name "$(City)"
    // is inserted as it stands, since inserted text is not searched again.
    QTest::newRow("values take the row's references once")
        << chain({branch({over6}, "$(Name) in $(City)")}, "$(Score)") << "Ann in Paris|5|$(City) in Rome"
        << 1;
}

void TestIfConditions::chainOnRows()
{
    QFETCH(IfConditions, conditions);
    QFETCH(QString, values);
    QFETCH(int, elseCount);

    const Dataset dataset = places();
    const ColumnReferences references = headerIndexHash(dataset);
    QStringList results;
    int fellThrough = 0;
    for (int r = 0; r < dataset.rowCount(); ++r) {
        // Reset for each row, and set through the pointer if a branch holds.
        bool matched = false;
        results.append(conditions.valueForRow(dataset, references, RowIndex(r), {}, true, &matched));
        fellThrough += matched ? 0 : 1;
    }
    QCOMPARE(results.join('|'), values);
    QCOMPARE(fellThrough, elseCount);
}

void TestIfConditions::columnIndexSet()
{
    const Dataset dataset = places();
    IfConditions conditions
        = chain({branch({ColumnCondition(ScoreColumn, ValueOperator::EqualTo, "1")}, "a"),
                 branch({ColumnCondition(RemovedColumn, ValueOperator::EqualTo, "1")}, "b")},
                "");
    // The branch on the removed column adds nothing; only Score, at index 2, is left.
    QCOMPARE(conditions.columnIndexSet(dataset), ColumnIndexSet({ColumnIndex(2)}));
    // The blank condition of a default branch may look at any column, so all three are now listed.
    conditions.branches.append(IfBranch::defaultValue());
    QCOMPARE(conditions.referencedColumns(dataset),
             ColumnIndexSet({ColumnIndex(0), ColumnIndex(1), ColumnIndex(2)}));
}

void TestIfConditions::fromVariant_data()
{
    QTest::addColumn<QVariant>("variant");
    QTest::addColumn<IfConditions>("expected");

    // The last item of the list is the else value and each item before it a branch. In a branch
    // the last entry is the value, with groups of column, operator and operand before it.
    const QVariant c1 = NameColumn.toVariant();
    const QVariant c2 = CityColumn.toVariant();
    const ColumnCondition c1IsX(NameColumn, ValueOperator::EqualTo, "x");
    QTest::newRow("one branch and else")
        << QVariant(QVariantList {QVariantList {c1, 1, "x", "A"}, "B"}) << chain({branch({c1IsX}, "A")}, "B");
    QTest::newRow("empty list") << QVariant(QVariantList()) << IfConditions::defaultValue();
    QTest::newRow("not a list") << QVariant() << IfConditions::defaultValue();
    // A list without branches stays without them; only an empty list or no list at all turns into
    // the default.
    QTest::newRow("only the else value") << QVariant(QVariantList {"E"}) << chain({}, "E");
    // "stray" is too short for a condition and is dropped, but the branch keeps its value "V".
    QTest::newRow("value after a stray entry")
        << QVariant(QVariantList {QVariantList {c1, 1, "x", "A"}, QVariantList {"stray", "V"}, "B"})
        << chain({branch({c1IsX}, "A"), branch({}, "V")}, "B");
    QTest::newRow("empty branch item")
        << QVariant(QVariantList {QVariantList(), "B"}) << chain({IfBranch()}, "B");
    // After the value "A" is set aside, five entries remain: one full condition and two that are
    // dropped.
    QTest::newRow("two entries left over")
        << QVariant(QVariantList {QVariantList {c1, 1, "x", c2, 3, "A"}, "B"})
        << chain({branch({c1IsX}, "A")}, "B");
}

void TestIfConditions::fromVariant()
{
    QFETCH(QVariant, variant);
    QFETCH(IfConditions, expected);
    QCOMPARE(ifConditionsFromVariant(variant), expected);
}

void TestIfConditions::variantRoundTrip()
{
    // The caret and the control character would break a form that joins texts with separators. The
    // second branch shows that a value is kept without conditions.
    const IfConditions value
        = chain({branch({ColumnCondition(NameColumn, ValueOperator::EqualTo, "a^b"), ColumnCondition()},
                        "$(City)\x1f"),
                 branch({}, "empty")},
                "else ^");
    QCOMPARE(ifConditionsFromVariant(ifConditionsToVariant(value)), value);
    QCOMPARE(ifConditionsFromVariant(ifConditionsToVariant(IfConditions::defaultValue())),
             IfConditions::defaultValue());

    // Works on a copy, as value is const. Clearing must drop the two conditions as well as the
    // value to equal a new branch.
    IfBranch cleared = value.branches.first();
    cleared.clear();
    QCOMPARE(cleared, IfBranch());
}

MORVANE_TEST(TestIfConditions)
#include "test_ifconditions.moc"
