/*
 * Checks how a Parameter stores a QVariant and reads it back through typed getters, which tolerate
 * values that no longer fit. Column values are held as ids of a node and the column's serial, so
 * they turn into column numbers only while the parameter is bound to a node that has them. The
 * tests therefore bind with the node constructor or setNode() before reading columns, and several
 * check the unbound state too. A recurring rule is that reading corrects or skips bad content
 * while the stored value stays as it was, so nothing is lost for saving.
 */
#include "fakenode.h"
#include "parameterfixture.h"
#include "testregistry.h"
#include "transformmetatypes.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"

#include <QtTest>

#include <memory>

namespace {

using namespace ParameterFixture;

// Serials become ids on the fixture's node in the order given, so cols({3, 1}) and cols({1, 3})
// are different values.
QVariant cols(const QList<int> &serials)
{
    QList<ColumnId> ids;
    for (const int serial : serials)
        ids.append(ColumnId(nodeId, uint(serial)));
    return ColumnId::listToVariant(ids);
}

// Stands for a column removed upstream. It relies on nodeId not being 99, so that no node built
// here contains it.
const QVariant missingColumn = ColumnId(99, 1).toVariant();

} // namespace

// The nodes and parameters are local to each test, with a node declared ahead of the parameters
// bound to it so that it is destroyed last; cloneOutlivesItsNode() breaks that order on purpose.
class TestParameter : public QObject
{
    Q_OBJECT

private slots:
    void isUnset_data();
    void isUnset();
    void columnNumbers();
    void columnsValueKeepsPresentColumns();
    void intValueIsClamped_data();
    void intValueIsClamped();
    void selection_data();
    void selection();
    void invalidDateReadsAsNewYear2000();
    void lastRenameOfAColumnWins();
    void nodeConstructorGivesEmptyValues();
    void defaultColumnsNeedOneColumn_data();
    void defaultColumnsNeedOneColumn();
    void columnsByTypeTakesEveryColumn();
    void cloneOutlivesItsNode();
};

// The rule that makes an option required, by type, on a three-column node.
void TestParameter::isUnset_data()
{
    QTest::addColumn<ParameterType>("type");
    QTest::addColumn<QVariant>("value");
    // The text chooses the setters that isUnset() calls before checking. It must match the strings
    // compared there, because an unknown text changes nothing and the row would silently test the
    // defaults.
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("unset");

    using T = ParameterType;
    const QString none;
    const QVariant choices = QStringList {"First", "Second"};
    // Default-constructed terms and branches hold no condition and count as unset, whereas
    // defaultValue() returns content that counts as set.
    FilterTerms noTerms;
    IfConditions noBranches;

    QTest::newRow("single none") << T::SingleColumn << QVariant() << none << true;
    QTest::newRow("single none allowed") << T::SingleColumn << QVariant() << "required off" << false;
    QTest::newRow("single present") << T::SingleColumn << col(1) << none << false;
    QTest::newRow("single removed upstream") << T::SingleColumn << missingColumn << none << true;
    QTest::newRow("columns empty") << T::Columns << cols({}) << none << true;
    // The list has an entry, but none that the node still has, so it counts as empty.
    QTest::newRow("columns all removed")
        << T::Columns << QVariant(QVariantList {missingColumn}) << none << true;
    QTest::newRow("columns present") << T::Columns << cols({2}) << none << false;
    // An empty list is acceptable for these two types, unlike for Columns above.
    QTest::newRow("columns all empty") << T::ColumnsAll << cols({}) << none << false;
    QTest::newRow("reorder empty") << T::ReorderColumns << cols({}) << none << false;
    QTest::newRow("sort empty") << T::SortColumns << sortColumnsToVariant({}) << none << true;
    // Sorting asks only whether there is an entry, not whether its column still exists, so the
    // same missing column that leaves SingleColumn unset is enough here.
    QTest::newRow("sort removed column")
        << T::SortColumns << sortColumnsToVariant({{ColumnId(99, 1), true}}) << none << false;
    QTest::newRow("pivot empty") << T::PivotColumns << sortColumnsToVariant({}) << none << true;
    QTest::newRow("filter default") << T::FilterColumns << filterTermsToVariant(FilterTerms::defaultValue())
                                    << none << false;
    QTest::newRow("filter no condition") << T::FilterColumns << filterTermsToVariant(noTerms) << none << true;
    QTest::newRow("bool false") << T::Bool << QVariant(false) << none << false;
    QTest::newRow("selection first") << T::Selection << QVariant("First") << "first choice" << true;
    // "Third" is not among the choices and reads as the first one, so it is flagged just like
    // "First".
    QTest::newRow("selection not a choice") << T::Selection << QVariant("Third") << "first choice" << true;
    QTest::newRow("selection second") << T::Selection << QVariant("Second") << "first choice" << false;
    QTest::newRow("selection first unflagged") << T::Selection << QVariant("First") << none << false;
    QTest::newRow("text empty") << T::Text << QVariant("") << none << true;
    QTest::newRow("text empty allowed") << T::Text << QVariant("") << "empty allowed" << false;
    QTest::newRow("long text empty") << T::LongText << QVariant() << none << true;
    QTest::newRow("int zero") << T::Int << QVariant(0) << "zero" << true;
    QTest::newRow("int zero unflagged") << T::Int << QVariant(0) << none << false;
    // With a minimum of 1 the stored 0 reads as 1, so it is no longer the zero that the flag looks
    // for.
    QTest::newRow("int zero below minimum") << T::Int << QVariant(0) << "zero, minimum 1" << false;
    // A null character and an invalid variant both mean that no character was chosen.
    QTest::newRow("char none") << T::Char << QVariant(QChar()) << none << true;
    QTest::newRow("char invalid") << T::Char << QVariant() << none << true;
    QTest::newRow("char") << T::Char << QVariant(QChar(',')) << none << false;
    QTest::newRow("if default") << T::IfConditions << ifConditionsToVariant(IfConditions::defaultValue())
                                << none << false;
    QTest::newRow("if no branch") << T::IfConditions << ifConditionsToVariant(noBranches) << none << true;
    // Whitespace alone is no script, so a test for an empty string would not be enough.
    QTest::newRow("script blank") << T::Script << QVariant(" \n\t") << none << true;
    QTest::newRow("script") << T::Script << QVariant("x") << none << false;
    QTest::newRow("rename empty") << T::RenameColumns << renameColumnsToVariant({}) << none << false;
    // The first field is the mode and decides what else is required: mode 0 needs the text at the
    // end, mode 1 needs nothing more, and mode 2 needs a column. In mode 2 the text "x" does not
    // make up for the missing column, and with a column the text may be empty.
    QTest::newRow("split matching no text") << T::SplitRows << splitRowsToVariant({}) << none << true;
    QTest::newRow("split matching text")
        << T::SplitRows << splitRowsToVariant({0, 1, 1, {}, ValueOperator::EqualTo, "x"}) << none << false;
    QTest::newRow("split automatic") << T::SplitRows
                                     << splitRowsToVariant({1, 1, 1, {}, ValueOperator::EqualTo, ""}) << none
                                     << false;
    QTest::newRow("split groups no column")
        << T::SplitRows << splitRowsToVariant({2, 1, 1, {}, ValueOperator::EqualTo, "x"}) << none << true;
    QTest::newRow("split groups") << T::SplitRows
                                  << splitRowsToVariant(
                                         {2, 1, 1, ColumnId(nodeId, 1), ValueOperator::EqualTo, ""})
                                  << none << false;
    // One KeepUnique entry is required, and KeepFirst alone is not enough. The next row meets the
    // rule with a KeepUnique on a missing column, so existence is not checked here either.
    QTest::newRow("unique no unique column")
        << T::UniqueColumns << uniqueOptionsToVariant({{ColumnId(nodeId, 1), Aggregation::KeepFirst}}) << none
        << true;
    QTest::newRow("unique") << T::UniqueColumns
                            << uniqueOptionsToVariant({{ColumnId(nodeId, 1), Aggregation::KeepFirst},
                                                       {ColumnId(99, 1), Aggregation::KeepUnique}})
                            << none << false;
    QTest::newRow("replace empty") << T::ReplaceTerms << replaceTermsToVariant({}) << none << true;
    // From here on the types are not treated as required: zero, and even an invalid variant,
    // counts as set.
    QTest::newRow("real zero") << T::Real << QVariant(0.0) << none << false;
    QTest::newRow("verify default") << T::VerifyRules << QVariant() << none << false;
    QTest::newRow("label") << T::Label << QVariant() << none << false;
    QTest::newRow("date invalid") << T::Date << QVariant() << none << false;
    QTest::newRow("locale") << T::Locale << QVariant() << none << false;
}

void TestParameter::isUnset()
{
    QFETCH(ParameterType, type);
    QFETCH(QVariant, value);
    QFETCH(QString, flag);
    QFETCH(bool, unset);

    FakeNode node({"A", "B", "C"}, 0, nodeId);
    Parameter parameter(type, QStringLiteral("Option"), QStringLiteral("option"), value,
                        QStringList {"First", "Second"});
    // Rebinding with setNode() keeps the value passed to the constructor, so the cell under test
    // survives.
    if (parameter.refersToColumns())
        parameter.setNode(&node);
    if (flag == QLatin1String("required off"))
        parameter.setAllowsNone(false);
    else if (flag == QLatin1String("first choice"))
        parameter.setHighlightFirstChoice(true);
    else if (flag == QLatin1String("empty allowed"))
        parameter.setHighlightIfEmpty(false);
    else if (flag.startsWith(QLatin1String("zero")))
        parameter.setHighlightIfZero(true);
    // Separate from the chain above because "zero, minimum 1" needs both settings: the zero flag
    // from its start and the minimum from its end.
    if (flag.endsWith(QLatin1String("minimum 1")))
        parameter.setMinimumInt(1);
    QCOMPARE(parameter.isUnset(), unset);
}

// Column numbers run from 1 to the column count. 0 means none, and a number outside the range
// gives a null id instead of failing.
void TestParameter::columnNumbers()
{
    FakeNode node({"A", "B", "C"}, 0, nodeId);
    Parameter parameter(ParameterType::SingleColumn, QStringLiteral("Column"), QStringLiteral("column"),
                        &node);
    QCOMPARE(parameter.columnIdForIndex(1), ColumnId(nodeId, 1));
    QCOMPARE(parameter.columnIdForIndex(3), ColumnId(nodeId, 3));
    QVERIFY(parameter.columnIdForIndex(0).isNull());
    QVERIFY(parameter.columnIdForIndex(4).isNull());
    QCOMPARE(parameter.columnIndexForId(ColumnId(nodeId, 2)), 2);
    // The serial 2 exists on the node, but the id belongs to node 99, so both parts have to match.
    QCOMPARE(parameter.columnIndexForId(ColumnId(99, 2)), 0);
    QCOMPARE(parameter.columnIndexForId(ColumnId::null()), 0);
    // 0 and 9 are dropped because the node has no such columns, and the remaining 3 and 1 keep
    // their order.
    QCOMPARE(parameter.columnsVariant({3, 0, 9, 1}), cols({3, 1}));
    QCOMPARE(parameter.nodeColumnMap().value(ColumnId(nodeId, 3)), 3);

    // A removed column reads as none but stays in the value.
    parameter.setValue(missingColumn);
    QCOMPARE(parameter.columnIndexValue(), 0);
    QCOMPARE(parameter.columnIdValue(), ColumnId(99, 1));

    // Unbound, a number stands for itself until an item gives it a column.
    parameter.clearNode();
    // Without a node the number is wrapped in a placeholder id that columnIndexForId() can turn
    // back, as 4 shows below. There is no upper limit to check against, but 0 still gives a null
    // id.
    QCOMPARE(parameter.columnIdForIndex(1), Parameter::numberedColumn(1));
    QVERIFY(parameter.columnIdForIndex(0).isNull());
    QCOMPARE(parameter.columnIndexForId(Parameter::numberedColumn(4)), 4);
    QVERIFY(parameter.nodeColumnMap().isEmpty());
}

// The flag selects ascending order; false keeps the stored order. Both drop the missing column and
// keep the repeated 3, giving 3, 1, 3 and 1, 3, 3. columnOrderValue() drops nothing and returns
// all four entries.
void TestParameter::columnsValueKeepsPresentColumns()
{
    FakeNode node({"A", "B", "C"}, 0, nodeId);
    const QVariant value = QVariantList {col(3), col(1), missingColumn, col(3)};
    Parameter parameter(ParameterType::Columns, QStringLiteral("Columns"), QStringLiteral("columns"), value);
    QVERIFY(parameter.columnsValue(false).isEmpty()); // unbound
    parameter.setNode(&node);
    QCOMPARE(parameter.columnsValue(false), (QList<int> {3, 1, 3}));
    QCOMPARE(parameter.columnsValue(true), (QList<int> {1, 3, 3}));
    QCOMPARE(parameter.columnOrderValue().size(), 4);
}

void TestParameter::intValueIsClamped_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("expected");

    QTest::newRow("inside") << QVariant(5) << 0 << 10 << 5;
    QTest::newRow("below") << QVariant(-3) << 0 << 10 << 0;
    QTest::newRow("above") << QVariant(5000) << 1 << 100 << 100;
    // With both limits below zero, 0 is above the range and reads as the maximum, -5, so zero has
    // no special standing.
    QTest::newRow("negative limits") << QVariant(0) << -10 << -5 << -5;
    // Two billion still fits a 32-bit int, so this row tests the clamp and not a failed
    // conversion.
    QTest::newRow("default limits") << QVariant(2000000000) << 0 << 999999999 << 999999999;
}

void TestParameter::intValueIsClamped()
{
    QFETCH(QVariant, value);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, expected);

    Parameter parameter(ParameterType::Int, QStringLiteral("Count"), QStringLiteral("count"), value);
    parameter.setMinimumInt(minimum);
    parameter.setMaximumInt(maximum);
    QCOMPARE(parameter.intValue(), expected);
    QCOMPARE(parameter.value(), value); // the stored value stays for the document
}

// The stored text is compared case-sensitively, and a text that is not found falls back to the
// first choice.
void TestParameter::selection_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");

    QTest::newRow("second") << QVariant("B") << QStringList {"A", "B"} << 1 << "B";
    QTest::newRow("not a choice") << QVariant("C") << QStringList {"A", "B"} << 0 << "A";
    QTest::newRow("case differs") << QVariant("b") << QStringList {"A", "B"} << 0 << "A";
    // Index 0 is returned even when there are no choices, so it does not prove that an entry
    // exists at that position.
    QTest::newRow("no choices") << QVariant("C") << QStringList() << 0 << "";
}

void TestParameter::selection()
{
    QFETCH(QVariant, value);
    QFETCH(QStringList, choices);
    QFETCH(int, index);
    QFETCH(QString, text);

    Parameter parameter(ParameterType::Selection, QStringLiteral("Mode"), QStringLiteral("mode"), value,
                        choices);
    QCOMPARE(parameter.selectionIndex(), index);
    QCOMPARE(parameter.selectionText(), text);
}

// A null date and a text that is no date take the same fallback, so callers of dateValue() get a
// valid date in both cases.
void TestParameter::invalidDateReadsAsNewYear2000()
{
    Parameter parameter(ParameterType::Date, QStringLiteral("Date"), QStringLiteral("date"), QDate());
    QCOMPARE(parameter.dateValue(), QDate(2000, 1, 1));
    parameter.setValue(QStringLiteral("not a date"));
    QCOMPARE(parameter.dateValue(), QDate(2000, 1, 1));
}

// The result has one name per column of the node, not just the renamed ones: "A" is kept, the
// nameless second column reads as its number "2", and the third ends as "Y" because the later
// entry replaces "X". The entry for node 99 is skipped but still counted among the three stored
// items.
void TestParameter::lastRenameOfAColumnWins()
{
    FakeNode node({"A", "", "C"}, 0, nodeId);
    const QVariant value = renameColumnsToVariant(
        {{ColumnId(nodeId, 3), "X"}, {ColumnId(99, 1), "Gone"}, {ColumnId(nodeId, 3), "Y"}});
    Parameter parameter(ParameterType::RenameColumns, QStringLiteral("Names"), QStringLiteral("names"),
                        value);
    QVERIFY(parameter.renameColumnsValue().isEmpty()); // unbound
    parameter.setNode(&node);
    QCOMPARE(parameter.renameColumnsValue(), (QStringList {"A", "2", "Y"}));
    QCOMPARE(parameter.renameItemsValue().size(), 3);
}

// These types take a default from the node when they are constructed with one; with a null node
// the value stays invalid.
void TestParameter::nodeConstructorGivesEmptyValues()
{
    using T = ParameterType;
    for (const T type : {T::FilterColumns, T::IfConditions, T::SplitRows, T::UniqueColumns, T::VerifyRules}) {
        const Parameter unbound(type, QStringLiteral("Option"), QStringLiteral("option"), nullptr);
        QVERIFY(!unbound.value().isValid());
    }

    FakeNode node({"A", "B"}, 0, nodeId);
    const auto valueOf = [&](T type) {
        return Parameter(type, QStringLiteral("Option"), QStringLiteral("option"), &node).value();
    };
    QCOMPARE(valueOf(T::FilterColumns), filterTermsToVariant(FilterTerms::defaultValue()));
    QCOMPARE(valueOf(T::IfConditions), ifConditionsToVariant(IfConditions::defaultValue()));
    QCOMPARE(valueOf(T::SplitRows), splitRowsToVariant({}));
    // Just the first of the two columns is entered, as the unique one.
    QCOMPARE(valueOf(T::UniqueColumns),
             uniqueOptionsToVariant({{ColumnId(nodeId, 1), Aggregation::KeepUnique}}));
    QCOMPARE(valueOf(T::VerifyRules), verifyRulesToVariant(VerifyRules()));
    // Columns gets no default here; filling it is left to setDefaultColumns() and
    // setColumnsByType().
    QVERIFY(!valueOf(T::Columns).isValid());

    // A literal 0 is a value, not a null node.
    const Parameter zero(T::Int, QStringLiteral("Count"), QStringLiteral("count"), 0);
    QCOMPARE(zero.value(), QVariant(0));
    const Parameter comma(T::Char, QStringLiteral("Delimiter"), QStringLiteral("delimiter"), ',');
    QCOMPARE(comma.charValue(), QChar(','));

    // A node without columns has no first column to enter, so the options are empty but the value
    // is still valid.
    FakeNode empty;
    const Parameter noColumns(T::UniqueColumns, QStringLiteral("Option"), QStringLiteral("option"), &empty);
    QCOMPARE(noColumns.value(), uniqueOptionsToVariant({}));

    // Rebinding keeps the value unless a reset is asked for.
    Parameter rebound(T::SplitRows, QStringLiteral("Option"), QStringLiteral("option"),
                      splitRowsToVariant({1, 2, 3, {}, ValueOperator::Contains, "x"}));
    rebound.setNode(&node);
    QCOMPARE(rebound.splitRowsValue().mode, 1);
    // The second argument asks for the reset, which discards mode 1 and the rest in favour of the
    // type's default settings.
    rebound.setNode(&node, true);
    QCOMPARE(rebound.splitRowsValue(), SplitRowsSettings());
}

// A default is filled in only where there is no choice to make, on a node with exactly one column.
// With two columns, or none, the value stays invalid, and ColumnsAll is left alone even with one.
void TestParameter::defaultColumnsNeedOneColumn_data()
{
    QTest::addColumn<ParameterType>("type");
    QTest::addColumn<int>("columnCount");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("single, one column") << ParameterType::SingleColumn << 1 << col(1);
    QTest::newRow("columns, one column") << ParameterType::Columns << 1 << cols({1});
    QTest::newRow("all columns, one column") << ParameterType::ColumnsAll << 1 << QVariant();
    QTest::newRow("single, two columns") << ParameterType::SingleColumn << 2 << QVariant();
    QTest::newRow("columns, no column") << ParameterType::Columns << 0 << QVariant();
}

void TestParameter::defaultColumnsNeedOneColumn()
{
    QFETCH(ParameterType, type);
    QFETCH(int, columnCount);
    QFETCH(QVariant, expected);

    FakeNode node(QStringList {"A", "B"}.mid(0, columnCount), 0, nodeId);
    Parameter parameter(type, QStringLiteral("Option"), QStringLiteral("option"), &node);
    parameter.setDefaultColumns();
    QCOMPARE(parameter.value(), expected);
}

// Both list types receive the columns in node order, and ReorderColumns is left without a value.
void TestParameter::columnsByTypeTakesEveryColumn()
{
    FakeNode node({"A", "B", "C"}, 0, nodeId);
    for (const ParameterType type : {ParameterType::Columns, ParameterType::ColumnsAll}) {
        Parameter parameter(type, QStringLiteral("Option"), QStringLiteral("option"), &node);
        parameter.setColumnsByType();
        QCOMPARE(parameter.value(), cols({1, 2, 3}));
    }
    Parameter other(ParameterType::ReorderColumns, QStringLiteral("Option"), QStringLiteral("option"), &node);
    other.setColumnsByType();
    QVERIFY(!other.value().isValid());
}

// Undo steps keep clones whose node may be deleted before them.
void TestParameter::cloneOutlivesItsNode()
{
    // Held by a unique_ptr so that the node can be deleted halfway through, while the parameters
    // and their clones are still in use.
    auto node = std::make_unique<FakeNode>(QStringList {"A", "B", "C"}, 0, nodeId);
    Parameter single(ParameterType::SingleColumn, QStringLiteral("Column"), QStringLiteral("column"), col(2));
    single.setNode(node.get());
    Parameter list(ParameterType::Columns, QStringLiteral("Columns"), QStringLiteral("columns"),
                   cols({1, 2}));
    list.setNode(node.get());
    // Typed text that has not been applied yet. It differs from the stored columns 1 and 2, so the
    // checks at the end can tell which of the two is saved.
    list.setPendingText(QStringLiteral("3"), 82);
    // Cloned while the node is alive, so the clones start out bound to the same node.
    std::unique_ptr<Parameter> singleClone(single.clone());
    std::unique_ptr<Parameter> listClone(list.clone());
    QCOMPARE(singleClone->columnIndexValue(), 2);
    QCOMPARE(singleClone->node(), static_cast<UpstreamNode *>(node.get()));

    // From here the clones must report a null node instead of keeping a dangling pointer. Reads
    // that need the node fall back to none, while the stored id remains.
    node.reset();
    QCOMPARE(singleClone->node(), nullptr);
    QCOMPARE(singleClone->columnIndexValue(), 0);
    QCOMPARE(singleClone->summaryText(), QStringLiteral("<None selected>"));
    // The column is saved by the number it had while the node held it.
    QCOMPARE(singleClone->toDocumentText(), QStringLiteral("2"));
    QCOMPARE(singleClone->columnIdValue(), ColumnId(nodeId, 2));
    // Applying needs a node to look the columns up in. Without one the text stays pending, and it
    // is the text "3" that is saved, not the stored columns.
    listClone->applyPendingText();
    QVERIFY(listClone->isPending());
    QCOMPARE(listClone->toDocumentText(), QStringLiteral("3"));
    QVERIFY(listClone->columnsValue(false).isEmpty());
}

MORVANE_TEST(TestParameter)
#include "test_parameter.moc"
