/*
 * Checks the one-line text that a parameter shows for its value, for many parameter types. Each
 * table row gives a type, a value, the header of the node to bind and the expected text;
 * summaryText builds the node and the parameter from them and compares. Column values are looked
 * up in the bound node, so the rows vary whether there is a node, whether it has a header and
 * whether the column still exists. A separate test follows a parameter from pending document text
 * to a resolved column.
 */
#include "fakenode.h"
#include "parameterfixture.h"
#include "testregistry.h"
#include "transformmetatypes.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"

#include <QtTest>

namespace {

using namespace ParameterFixture;

// A negative serial stands for a column of node 99, which is not the bound node: {-1, 2} gives
// (99, 1) and (nodeId, 2). The sign is dropped before the id is built.
QVariant colsOfTwoNodes(const QList<int> &serials)
{
    QList<ColumnId> ids;
    for (const int serial : serials)
        ids.append(ColumnId(serial < 0 ? 99 : nodeId, uint(std::abs(serial))));
    return ColumnId::listToVariant(ids);
}

// The sign carries the direction: 1 is column 1 ascending and -2 is column 2 descending. The
// serial itself is stored without the sign.
QVariant sortLevels(const QList<int> &serials)
{
    QList<SortColumnsItem> items;
    for (const int serial : serials)
        items.append({ColumnId(nodeId, uint(std::abs(serial))), serial > 0});
    return sortColumnsToVariant(items);
}

void withoutHeader(FakeNode &node)
{
    // The change is made on a local copy, so it reaches the node only when the dataset is set
    // again. Only the header flag is cleared, after which summaries show column numbers instead of
    // names.
    Dataset dataset = node.dataset();
    dataset.setHasHeader(false);
    node.setDataset(dataset);
}

} // namespace

class TestParameterSummary : public QObject
{
    Q_OBJECT

private slots:
    void summaryText_data();
    void summaryText();
    void pendingColumnsNeedUpdating();
};

void TestParameterSummary::summaryText_data()
{
    QTest::addColumn<ParameterType>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("columns"); // the bound node's header; none: unbound
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("text");

    using T = ParameterType;
    const QStringList abcd {"A", "B", "C", "D"};
    const QStringList nameAge {"Name", "Age", "City"};
    const QStringList unbound;

    // Three names at most are listed, and a fourth column is shown by the dots. The count in front
    // still covers all of them.
    QTest::newRow("columns") << T::Columns << colsOfTwoNodes({1, 2, 3, 4}) << abcd << true
                             << "4 column(s) (A,B,C,...)";
    // A column that the node does not have leaves an empty place before the comma and is still
    // counted.
    QTest::newRow("columns one missing")
        << T::ColumnsAll << colsOfTwoNodes({-1, 2}) << abcd << true << "2 column(s) (,B)";
    QTest::newRow("columns without header")
        << T::ReorderColumns << colsOfTwoNodes({3, 1}) << abcd << false << "2 column(s) (3,1)";
    QTest::newRow("columns none") << T::Columns << colsOfTwoNodes({}) << abcd << true << "0 column(s)";
    // Without a node there is nothing to look names up in, so the whole text is empty, even the
    // count.
    QTest::newRow("columns unbound") << T::Columns << colsOfTwoNodes({1}) << unbound << true << "";
    QTest::newRow("sort") << T::SortColumns << sortLevels({1, -2}) << nameAge << true
                          << "2 column(s) (\u25B2,Name,\u25BC,Age)";
    // Sort lists stop after two levels, one fewer than plain column lists, because each level
    // takes an arrow and a name.
    QTest::newRow("sort three levels") << T::SortColumns << sortLevels({1, -2, 3}) << nameAge << true
                                       << "3 column(s) (\u25B2,Name,\u25BC,Age,...)";
    // Column 9 does not exist. Its arrow and name are both left out, unlike the empty place in a
    // plain column list, but the count stays 2.
    QTest::newRow("sort missing level")
        << T::SortColumns << sortLevels({9, -2}) << nameAge << true << "2 column(s) (\u25BC,Age)";
    // Pivot columns are stored in the same form as sort levels, but their direction is not shown.
    QTest::newRow("pivot") << T::PivotColumns << sortLevels({1, -2}) << nameAge << true
                           << "2 column(s) (Name,Age)";
    // Serials start at 1, so 2 is the second name of the header.
    QTest::newRow("single") << T::SingleColumn << ColumnId(nodeId, 2).toVariant() << nameAge << true << "Age";
    QTest::newRow("single without header")
        << T::SingleColumn << ColumnId(nodeId, 3).toVariant() << nameAge << false << "3";
    QTest::newRow("single missing") << T::SingleColumn << ColumnId(99, 1).toVariant() << nameAge << true
                                    << "<None selected>";
    QTest::newRow("filter") << T::FilterColumns << filterTermsToVariant(FilterTerms::defaultValue())
                            << unbound << true << "1 term(s)";
    QTest::newRow("bool") << T::Bool << QVariant(true) << unbound << true << "Yes";
    QTest::newRow("text") << T::Text << QVariant("a b") << unbound << true << "a b";
    QTest::newRow("int") << T::Int << QVariant(1234567) << unbound << true << "1,234,567";
    // Characters that would be invisible in the text are shown by name.
    QTest::newRow("char tab") << T::Char << QVariant(QChar('\t')) << unbound << true << "<Tab>";
    QTest::newRow("char space") << T::Char << QVariant(QChar(' ')) << unbound << true << "<Space>";
    QTest::newRow("if") << T::IfConditions << ifConditionsToVariant(IfConditions::defaultValue()) << unbound
                        << true << "1 if/elseif + else";
    // The count is of stored items: the column of node 99 is included although the bound node
    // lacks it.
    QTest::newRow("rename") << T::RenameColumns
                            << renameColumnsToVariant({{ColumnId(99, 1), "x"}, {ColumnId(nodeId, 1), "y"}})
                            << nameAge << true << "2 column(s) renamed";
    // The number of times comes before the spacing in this initializer: {2, 3, 2} is mode 2, 3
    // times, every 2 columns. Swapping the two would give "every 3 column(s), 2 times".
    QTest::newRow("split groups") << T::SplitRows
                                  << splitRowsToVariant({2, 3, 2, {}, ValueOperator::EqualTo, ""}) << unbound
                                  << true << "every 2 column(s), 3 times";
    // With a single cut the spacing has no effect, so the text leaves it out and uses the
    // singular.
    QTest::newRow("split once") << T::SplitRows
                                << splitRowsToVariant({2, 1, 2, {}, ValueOperator::EqualTo, ""}) << unbound
                                << true << "1 time";
    // Default settings select the mode that matches column names.
    QTest::newRow("split matching") << T::SplitRows << splitRowsToVariant({}) << unbound << true
                                    << "By matching column names";
    QTest::newRow("split unknown mode")
        << T::SplitRows << splitRowsToVariant({3, 1, 1, {}, ValueOperator::EqualTo, ""}) << unbound << true
        << "";
    // The second item has a null column and is counted all the same.
    QTest::newRow("unique") << T::UniqueColumns
                            << uniqueOptionsToVariant(
                                   {{ColumnId(nodeId, 1), Aggregation::Sum}, {ColumnId(), {}}})
                            << unbound << true << "2 unique column(s)";
    QTest::newRow("replace") << T::ReplaceTerms << replaceTermsToVariant({{}}) << unbound << true
                             << "1 term(s)";
    QTest::newRow("real") << T::Real << QVariant(12345.5) << unbound << true << "12,345.5";
    QTest::newRow("verify default") << T::VerifyRules << verifyRulesToVariant(VerifyRules()) << unbound
                                    << true << "0 dataset rule(s) and 0 column rule(s).";
    // An invalid date is shown as 1 January 2000 rather than as empty text.
    QTest::newRow("date invalid") << T::Date << QVariant(QDate()) << unbound << true
                                  << "Saturday, January 1, 2000";
    QTest::newRow("locale") << T::Locale << QVariant(QLocale(QLocale::German, QLocale::Germany)) << unbound
                            << true << "German/Germany";
    QTest::newRow("label") << T::Label << QVariant() << unbound << true << "";
}

void TestParameterSummary::summaryText()
{
    QFETCH(ParameterType, type);
    QFETCH(QVariant, value);
    QFETCH(QStringList, columns);
    QFETCH(bool, header);
    QFETCH(QString, text);

    // The node is declared before the parameter, so it is destroyed after it and the pointer given
    // to setNode stays valid throughout.
    FakeNode node(columns, 0, nodeId);
    if (!header)
        withoutHeader(node);
    Parameter parameter(type, QStringLiteral("Option"), QStringLiteral("option"), value);
    // An empty column list means the parameter stays unbound; the node above is then built but not
    // used.
    if (!columns.isEmpty())
        parameter.setNode(&node);
    QCOMPARE(parameter.summaryText(), text);
}

// While the node needs updating, a pending column cannot be resolved, and the summary says so
// instead of showing that no column is selected.
void TestParameterSummary::pendingColumnsNeedUpdating()
{
    FakeNode node({"A", "B", "C"}, 0, nodeId);
    // Without a header the resolved third column is shown as 3; with one it would be shown as C.
    withoutHeader(node);
    node.setStatus(NodeStatus::NeedsUpdating);
    Parameter single(ParameterType::SingleColumn, QStringLiteral("Column"), QStringLiteral("column"), &node);
    Parameter terms(ParameterType::FilterColumns, QStringLiteral("Terms"), QStringLiteral("terms"), &node);
    single.setPendingText(QStringLiteral("3"), 82);
    // The pending text is empty here, so there are no terms waiting for columns and the summary is
    // a count even before the update.
    terms.setPendingText(QString(), 82);
    QCOMPARE(single.summaryText(), QStringLiteral("Needs updating"));
    QCOMPARE(terms.summaryText(), QStringLiteral("0 term(s)")); // what the document holds

    // The order matters: the node must be up to date before the text is applied, so that "3" can
    // be turned into its third column.
    node.setStatus(NodeStatus::UpToDate);
    single.applyPendingText();
    QCOMPARE(single.summaryText(), QStringLiteral("3"));
}

MORVANE_TEST(TestParameterSummary)
#include "test_parameter_summary.moc"
