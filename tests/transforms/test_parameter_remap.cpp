/*
 * Checks that the columns stored in a parameter follow their node to its copy, whatever form the
 * parameter type gives its value. The builders make the same value twice, once with a column of
 * node 5 and once with the matching column of node 12, and Parameter::remapColumns must turn the
 * first into the second. Columns of a node outside the map stay as they are, and so does pending
 * text.
 */
#include "testregistry.h"
#include "transformmetatypes.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"

#include <QtTest>

namespace {

// Columns of the copied node 5 move to its copy 12; node 8 was not copied.
const QHash<int, int> copies {{5, 12}};
// The first number is the node and the second the column within it. Remapping replaces only the
// first, so (5, 2) becomes (12, 2).
const ColumnId copied(5, 2);
const ColumnId moved(12, 2);
const ColumnId outside(8, 1);

QVariant filterOn(ColumnId column)
{
    FilterTerms terms = FilterTerms::defaultValue();
    // The condition is appended to what defaultValue already holds, so the remap has to go through
    // the whole list to reach it.
    terms.conditions.append(ColumnCondition(column, ValueOperator::EqualTo, QStringLiteral("x")));
    return filterTermsToVariant(terms);
}

QVariant ifOn(ColumnId column)
{
    IfConditions chain = IfConditions::defaultValue();
    // The column that must stay comes first in the branch. A remap that stops at the first
    // condition, or that moves every column, would fail the comparison.
    chain.branches.append({{ColumnCondition(outside, ValueOperator::Contains, "a"),
                            ColumnCondition(column, ValueOperator::Contains, "b")},
                           QStringLiteral("v")});
    return ifConditionsToVariant(chain);
}

QVariant verifyOn(ColumnId column)
{
    // Both calls name the same column, so the result equals the expected rules only if the value
    // type and the rule move together.
    VerifyRules rules;
    rules.setColumnRuleValueType(column, 4);
    rules.setColumnRule(column, 13, QDate(2020, 1, 1), 2, true);
    return verifyRulesToVariant(rules);
}

} // namespace

class TestParameterRemap : public QObject
{
    Q_OBJECT

private slots:
    void remapColumns_data();
    void remapColumns();
    void valueWithoutMappedColumnsIsUntouched();
};

void TestParameterRemap::remapColumns_data()
{
    QTest::addColumn<ParameterType>("type");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");

    using T = ParameterType;
    QTest::newRow("single") << T::SingleColumn << copied.toVariant() << moved.toVariant();
    // A parameter with no column chosen keeps its null value; it must not turn into an encoded
    // empty column.
    QTest::newRow("single null") << T::SingleColumn << QVariant() << QVariant();
    // Both columns of node 5 move and the order of the list is kept, with the column of node 8
    // unchanged at the end.
    QTest::newRow("columns") << T::Columns
                             << ColumnId::listToVariant({ColumnId(5, 1), ColumnId(5, 2), outside})
                             << ColumnId::listToVariant({ColumnId(12, 1), ColumnId(12, 2), outside});
    QTest::newRow("reorder") << T::ReorderColumns << ColumnId::listToVariant({outside, copied})
                             << ColumnId::listToVariant({outside, moved});
    QTest::newRow("sort") << T::SortColumns << sortColumnsToVariant({{copied, false}})
                          << sortColumnsToVariant({{moved, false}});
    QTest::newRow("pivot") << T::PivotColumns << sortColumnsToVariant({{outside, true}, {copied, true}})
                           << sortColumnsToVariant({{outside, true}, {moved, true}});
    QTest::newRow("filter") << T::FilterColumns << filterOn(copied) << filterOn(moved);
    QTest::newRow("if") << T::IfConditions << ifOn(copied) << ifOn(moved);
    QTest::newRow("rename") << T::RenameColumns << renameColumnsToVariant({{copied, "x"}})
                            << renameColumnsToVariant({{moved, "x"}});
    QTest::newRow("split rows") << T::SplitRows
                                << splitRowsToVariant({2, 1, 1, copied, ValueOperator::EqualTo, ""})
                                << splitRowsToVariant({2, 1, 1, moved, ValueOperator::EqualTo, ""});
    QTest::newRow("unique") << T::UniqueColumns << uniqueOptionsToVariant({{copied, Aggregation::KeepUnique}})
                            << uniqueOptionsToVariant({{moved, Aggregation::KeepUnique}});
    QTest::newRow("verify") << T::VerifyRules << verifyOn(copied) << verifyOn(moved);
    // The text is the same as the number of the copied node, but in a text parameter it is no
    // column reference, so it stays.
    QTest::newRow("text") << T::Text << QVariant("5") << QVariant("5");
}

void TestParameterRemap::remapColumns()
{
    QFETCH(ParameterType, type);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);

    Parameter parameter(type, QStringLiteral("Option"), QStringLiteral("option"), before);
    parameter.remapColumns(copies);
    QCOMPARE(parameter.value(), after);
    // Document text waiting for its columns is positional and stays.
    Parameter pending(type, QStringLiteral("Option"), QStringLiteral("option"), before);
    // A second parameter is used, so that the pending text cannot influence the value compared
    // above.
    pending.setPendingText(QStringLiteral("2"), 82);
    pending.remapColumns(copies);
    QCOMPARE(pending.pendingText(), QStringLiteral("2"));
}

// Nothing is rewritten, so items the readers would drop stay as they were.
void TestParameterRemap::valueWithoutMappedColumnsIsUntouched()
{
    // The second item has one element where a sort item has a column and a flag. Reading the list
    // and writing it back would lose that item, so equality shows that the value was not
    // rewritten.
    const QVariant value = QVariantList {QVariantList {outside.toVariant(), true}, QVariantList {1}};
    Parameter parameter(ParameterType::SortColumns, QStringLiteral("Sort"), QStringLiteral("sort"), value);
    parameter.remapColumns(copies);
    QCOMPARE(parameter.value(), value);
    // Node 8 is now in the map, so the list is rewritten: (8, 1) becomes (9, 1), its flag stays
    // true and the incomplete item is gone.
    parameter.remapColumns({{8, 9}});
    QCOMPARE(parameter.value(), sortColumnsToVariant({{ColumnId(9, 1), true}}));
}

MORVANE_TEST(TestParameterRemap)
#include "test_parameter_remap.moc"
