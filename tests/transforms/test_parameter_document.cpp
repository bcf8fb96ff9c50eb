#include "core/textutil.h"
#include "fakenode.h"
#include "parameterfixture.h"
#include "testregistry.h"
#include "transformmetatypes.h"
#include "transforms/parameter.h"
#include "transforms/parameter_values.h"

#include <QtTest>

#include <limits>
#include <memory>

namespace {

using namespace ParameterFixture;

// Stands between the items of a stored list. Within an item the same character is written as %1F,
// so a split on it cannot cut an item in two.
const QChar us(0x1F);

// The widest limits, so that a number reads back as it was written.
void unlimited(Parameter &parameter)
{
    parameter.setMinimumInt(std::numeric_limits<int>::min());
    parameter.setMaximumInt(std::numeric_limits<int>::max());
    // For a double, min() is the smallest positive normal number and not the most negative one, so
    // the lower limit has to be the negated max().
    parameter.setMinimumReal(-std::numeric_limits<double>::max());
    parameter.setMaximumReal(std::numeric_limits<double>::max());
}

// Builds a list value from serials on the fixture's node and keeps their order. Serial 0 gives the
// null id, and an empty list gives the value that stands for no columns chosen.
QVariant colsOrNull(const QList<int> &serials)
{
    QList<ColumnId> ids;
    for (const int serial : serials)
        ids.append(serial == 0 ? ColumnId::null() : ColumnId(nodeId, uint(serial)));
    return ColumnId::listToVariant(ids);
}

// A column known only by its stored number.
ColumnId numbered(int number)
{
    return Parameter::numberedColumn(number);
}

// Joins the items as they are, without encoding them. A row must spell an encoded item itself,
// such as "a%5Eb" for a^b. An empty last item stays visible as a trailing separator.
QString items(const QStringList &list)
{
    return list.join(us);
}

// The two flags come first in the stored text, keep before matchAny, so filterValue(false, true,
// ...) is stored with "0", "1" ahead of its conditions.
QVariant filterValue(bool keep, bool matchAny, const QList<ColumnCondition> &conditions)
{
    FilterTerms terms;
    terms.keep = keep;
    terms.matchAny = matchAny;
    terms.conditions = conditions;
    return filterTermsToVariant(terms);
}

// Serial 0 gives a condition on the null id, which means any column and is stored as "0".
ColumnCondition serialCondition(int serial, ValueOperator op, const QString &operand)
{
    return ColumnCondition(serial == 0 ? ColumnId::null() : ColumnId(nodeId, uint(serial)), op, operand);
}

QVariant ifValue(const QList<IfBranch> &branches, const QString &elseValue)
{
    IfConditions chain;
    chain.branches = branches;
    chain.elseValue = elseValue;
    return ifConditionsToVariant(chain);
}

// One dataset rule and three rules on column 2 whose operands are a number, a text holding both
// list separators, and a date. A round trip must bring back each operand with its type, not just
// its digits or letters.
QVariant verifyValue()
{
    VerifyRules rules;
    rules.setDatasetRule(1, 5, 2, true);
    rules.setColumnRuleValueType(ColumnId(nodeId, 2), 2);
    rules.setColumnRule(ColumnId(nodeId, 2), 9, 1234567.89, 0, true);
    rules.setColumnRule(ColumnId(nodeId, 2), 0, QStringLiteral("x\x1fy^z"), 1, true);
    rules.setColumnRule(ColumnId(nodeId, 2), 13, QDate(2024, 2, 29), 1, false);
    return verifyRulesToVariant(rules);
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name plus _data first to
// fill its rows. The two names must stay in step: without its _data slot a test has no rows to
// fetch from.
class TestParameterDocument : public QObject
{
    Q_OBJECT

private slots:
    void writeThenRead_data();
    void writeThenRead();
    void read_data();
    void read();
    void storedNumbersHeldToTheirLimits_data();
    void storedNumbersHeldToTheirLimits();
    void singleItemsHoldingSeparatorsComeBackWhole();
    void pendingTextIsWrittenBackUntilResolved();
    void unboundColumnValuesStayPending();
    void unboundVerifyRulesKeepWhatWasRead();
    void missingInputKeepsColumnChoices_data();
    void missingInputKeepsColumnChoices();
    // Runs over the same rows as missingInputKeepsColumnChoices. That test also uses the two
    // "changed" columns, which are not fetched here.
    void keptTextFollowsTheItemItWasReadFor_data() { missingInputKeepsColumnChoices_data(); }
    void keptTextFollowsTheItemItWasReadFor();
    void missingConditionColumnsStayMissing_data();
    void missingConditionColumnsStayMissing();
    void storedColumnsOutliveTheirInput_data();
    void storedColumnsOutliveTheirInput();
};

// Each value is written on a three-column node (A, B, C) and read back through the
// pending text, as a document save and load do.
void TestParameterDocument::writeThenRead_data()
{
    QTest::addColumn<ParameterType>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("choices");
    // A null QString() here skips the comparison of the text, while "" demands that the text is
    // empty.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("readBack"); // invalid: the value itself

    using T = ParameterType;
    // An invalid variant as readBack makes writeThenRead compare with the written value itself. A
    // row whose value should come back invalid must therefore also be written from an invalid
    // value, as "single column none" is.
    const QVariant same;
    const QVariant noChoices;
    IfBranch branch;
    branch.conditions = {serialCondition(1, ValueOperator::EqualTo, QStringLiteral("x"))};
    branch.value = QStringLiteral("A");
    IfBranch anyColumn;
    // The first condition is on any column and has the caret in its operand. The second takes no
    // operand, so its empty item must still be written to keep the items in groups of three.
    anyColumn.conditions = {serialCondition(0, ValueOperator::Contains, QStringLiteral("a^b")),
                            serialCondition(3, ValueOperator::IsEmpty, QString())};
    anyColumn.value = QStringLiteral("$(B) \x1f");

    // The number is the column's position counted from 1, which leaves 0 free for no column.
    QTest::newRow("single column") << T::SingleColumn << col(2) << noChoices << "2" << same;
    QTest::newRow("single column none") << T::SingleColumn << QVariant() << noChoices << "0" << same;
    QTest::newRow("columns") << T::Columns << colsOrNull({3, 1}) << noChoices << items({"3", "1"}) << same;
    // ColumnId(99, 1) belongs to another node and has never had a position here, so there is no
    // number to write for it. It is left out, and the list becomes "2" alone.
    QTest::newRow("columns drop missing")
        << T::Columns << ColumnId::listToVariant({ColumnId(99, 1), ColumnId(7, 2)}) << noChoices << "2"
        << colsOrNull({2});
    QTest::newRow("reorder columns") << T::ReorderColumns << colsOrNull({2, 3, 1}) << noChoices
                                     << items({"2", "3", "1"}) << same;
    QTest::newRow("all columns empty") << T::ColumnsAll << colsOrNull({}) << noChoices << "" << same;
    // The sign carries the direction: column 3 with true is "3", column 1 with false is "-1". The
    // column of node 99 is dropped, as in a plain column list.
    QTest::newRow("sort columns") << T::SortColumns
                                  << sortColumnsToVariant({{ColumnId(nodeId, 3), true},
                                                           {ColumnId(99, 1), true},
                                                           {ColumnId(nodeId, 1), false}})
                                  << noChoices << items({"3", "-1"})
                                  << sortColumnsToVariant(
                                         {{ColumnId(nodeId, 3), true}, {ColumnId(nodeId, 1), false}});
    QTest::newRow("pivot columns") << T::PivotColumns << sortColumnsToVariant({{ColumnId(nodeId, 2), false}})
                                   << noChoices << "-2" << same;
    // After the two flags come groups of column, operator and operand: "2", "4", "a%5Eb%1Fc", then
    // "0", "19", "". The operand literal is split before its c because a C++ hex escape takes in
    // every hex digit that follows, so "\x1fc" would be one character.
    QTest::newRow("filter columns") << T::FilterColumns
                                    << filterValue(false, true,
                                                   {serialCondition(2, ValueOperator::GreaterThan,
                                                                    QStringLiteral("a^b\x1f"
                                                                                   "c")),
                                                    serialCondition(0, ValueOperator::IsEmpty, QString())})
                                    << noChoices << items({"0", "1", "2", "4", "a%5Eb%1Fc", "0", "19", ""})
                                    << same;
    QTest::newRow("filter columns default")
        << T::FilterColumns << filterTermsToVariant(FilterTerms::defaultValue()) << noChoices
        << items({"1", "1", "0", "0", ""}) << same;
    QTest::newRow("bool true") << T::Bool << QVariant(true) << noChoices << "1" << same;
    QTest::newRow("bool false") << T::Bool << QVariant(false) << noChoices << "0" << same;
    // A selection is stored by its text and not by its index among the choices, so reordering the
    // choices leaves stored documents valid.
    QTest::newRow("selection") << T::Selection << QVariant("B b") << QVariant(QStringList {"A", "B b"})
                               << "B%20b" << same;
    // A value outside the choices is written as the first choice, so "Z" becomes "A" already on
    // writing and the reader never sees it.
    QTest::newRow("selection not a choice")
        << T::Selection << QVariant("Z") << QVariant(QStringList {"A", "B"}) << "A" << QVariant("A");
    // The asterisk is encoded as %2A as well as the space. Plain asterisks mark items such as
    // *StartIf* in the list formats.
    QTest::newRow("text") << T::Text << QVariant("a b*c") << noChoices << "a%20b%2Ac" << same;
    QTest::newRow("text with separators")
        << T::Text << QVariant("x\x1fy^z") << noChoices << "x%1Fy%5Ez" << same;
    QTest::newRow("int") << T::Int << QVariant(-42) << noChoices << "-42" << same;
    QTest::newRow("char tab") << T::Char << QVariant(QChar('\t')) << noChoices << "%09" << same;
    QTest::newRow("char caret") << T::Char << QVariant(QChar('^')) << noChoices << "%5E" << same;
    // No character is a null QChar and gives empty text, which reads back as no character.
    QTest::newRow("char none") << T::Char << QVariant(QChar()) << noChoices << "" << same;
    // This character takes two QChars, so the value has to be a QString. It is written as its four
    // UTF-8 bytes, F0 9F 98 80.
    QTest::newRow("char beyond the basic plane")
        << T::Char << QVariant(QString::fromUtf8("\xF0\x9F\x98\x80")) << noChoices << "%F0%9F%98%80" << same;
    // The cut to one character counts whole characters and not QChars: both halves of the
    // surrogate pair stay and the x goes. A cut after the first QChar would leave half a
    // character.
    QTest::newRow("char, the first of two")
        << T::Char << QVariant(QString::fromUtf8("\xF0\x9F\x98\x80x")) << noChoices << "%F0%9F%98%80"
        << QVariant(QString::fromUtf8("\xF0\x9F\x98\x80"));
    // A branch is *StartIf*, its groups of column, operator and operand, *EndIf*, then the
    // branch's value. The very last item is the else value, here "B". The markers are written
    // plain while operands and values are encoded.
    QTest::newRow("if conditions") << T::IfConditions << ifValue({branch}, QStringLiteral("B")) << noChoices
                                   << items({"*StartIf*", "1", "1", "x", "*EndIf*", "A", "B"}) << same;
    // The second branch holds two groups, "0", "0", "a%5Eb" and "3", "19", "", with nothing
    // between them; *EndIf* tells the reader where the groups stop and the branch value begins.
    QTest::newRow("if conditions any column")
        << T::IfConditions << ifValue({branch, anyColumn}, QStringLiteral("^")) << noChoices
        << items({"*StartIf*", "1", "1", "x", "*EndIf*", "A", "*StartIf*", "0", "0", "a%5Eb", "3", "19", "",
                  "*EndIf*", "%24%28B%29%20%1F", "%5E"})
        << same;
    QTest::newRow("if conditions no branch")
        << T::IfConditions << ifValue({}, QStringLiteral("a^b")) << noChoices << "a%5Eb" << same;
    QTest::newRow("script") << T::Script << QVariant("x = 1") << noChoices << "x%20%3D%201" << same;
    // One item is written for each column of the node in order, with the encoded *NORENAME* marker
    // for a column that keeps its name. Column 2 is listed twice and the later name wins, so "Old"
    // leaves no trace and the value reads back with one entry.
    QTest::newRow("rename columns") << T::RenameColumns
                                    << renameColumnsToVariant(
                                           {{ColumnId(nodeId, 2), "Old"}, {ColumnId(nodeId, 2), "Total"}})
                                    << noChoices << items({"%2ANORENAME%2A", "Total", "%2ANORENAME%2A"})
                                    << renameColumnsToVariant({{ColumnId(nodeId, 2), "Total"}});
    // Always six items: three numbers, then column, operator and operand. Here 2, 3, 2, column 2,
    // operator 1 and "a b" with its space encoded.
    QTest::newRow("split rows") << T::SplitRows
                                << splitRowsToVariant(
                                       {2, 3, 2, ColumnId(nodeId, 2), ValueOperator::EqualTo, "a b"})
                                << noChoices << items({"2", "3", "2", "2", "1", "a%20b"}) << same;
    QTest::newRow("split rows default") << T::SplitRows << splitRowsToVariant({}) << noChoices
                                        << items({"0", "1", "1", "0", "1", ""}) << same;
    // One aggregation number is written per column, by position. Column 2 is not in the value and
    // is written as "1", KeepFirst, so it reads back as an entry of its own; that is why the value
    // read differs from the one written.
    QTest::newRow("unique columns") << T::UniqueColumns
                                    << uniqueOptionsToVariant({{ColumnId(nodeId, 1), Aggregation::KeepUnique},
                                                               {ColumnId(nodeId, 3), Aggregation::Sum}})
                                    << noChoices << items({"0", "1", "3"})
                                    << uniqueOptionsToVariant({{ColumnId(nodeId, 1), Aggregation::KeepUnique},
                                                               {ColumnId(nodeId, 2), Aggregation::KeepFirst},
                                                               {ColumnId(nodeId, 3), Aggregation::Sum}});
    // Groups of three: the type, the text to find and its replacement. The empty replacement of
    // the second term still takes up an item.
    QTest::newRow("replace terms") << T::ReplaceTerms
                                   << replaceTermsToVariant({{ReplaceTermType::ExactText, "a", "b c"},
                                                             {ReplaceTermType::Text, "^", ""}})
                                   << noChoices << items({"1", "a", "b%20c", "0", "%5E", ""}) << same;
    // The digits must be enough to give back the same double, so 1234567.89 is written in full and
    // not as 1.23457e+06. In the next row 0.1 must still come out short.
    QTest::newRow("real") << T::Real << QVariant(1234567.89) << noChoices << "1234567.89" << same;
    QTest::newRow("real fraction") << T::Real << QVariant(0.1) << noChoices << "0.1" << same;
    QTest::newRow("real small") << T::Real << QVariant(-1.5e-300) << noChoices << "-1.5e-300" << same;
    QTest::newRow("long text") << T::LongText << QVariant("one\ntwo") << noChoices << "one%0Atwo" << same;
    // The null text leaves the written form unchecked here. The row relies on the value coming
    // back equal and on the second writing matching the first.
    QTest::newRow("verify rules") << T::VerifyRules << verifyValue() << noChoices << QString() << same;
    // The first "6" counts the dataset rules. Each rule then starts with the count of its own
    // fields, "4", followed by its id, operand, a number and the on flag: "4", "2", "999", "1",
    // "0" is rule 2 with 999, switched off. No column part follows when no column has rules.
    QTest::newRow("verify rules default")
        << T::VerifyRules << verifyRulesToVariant(VerifyRules()) << noChoices
        << items({"6", "4", "0", "",  "1", "0", "4", "1",      "1", "1", "0", "4", "2", "999", "1", "0",
                  "4", "3", "1", "1", "0", "4", "4", "999999", "1", "0", "4", "5", "",  "1",   "0"})
        << same;
    QTest::newRow("label") << T::Label << QVariant() << noChoices << "" << same;
    QTest::newRow("date") << T::Date << QVariant(QDate(2024, 2, 29)) << noChoices << "2024-02-29" << same;
    // An invalid date has no text of its own, so 2000-01-01 is written and comes back as a real
    // date.
    QTest::newRow("date invalid") << T::Date << QVariant(QDate()) << noChoices << "2000-01-01"
                                  << QVariant(QDate(2000, 1, 1));
    QTest::newRow("locale") << T::Locale << QVariant(QLocale(QLocale::German, QLocale::Switzerland))
                            << noChoices << "de-CH" << same;
}

void TestParameterDocument::writeThenRead()
{
    QFETCH(ParameterType, type);
    QFETCH(QVariant, value);
    QFETCH(QVariant, choices);
    QFETCH(QString, text);
    QFETCH(QVariant, readBack);

    FakeNode node({"A", "B", "C"}, 2, nodeId);
    Parameter written(type, QStringLiteral("Option"), QStringLiteral("option"), value, choices);
    written.setNode(&node);
    const QString stored = written.toDocumentText();
    // Rows that pass QString() as text have no expected form to compare with.
    if (!text.isNull())
        QCOMPARE(stored, text);

    // Starts without a value, so an equal value at the end can only come from the text. The
    // choices must be given again, because the document text holds the chosen item and not the
    // list.
    Parameter read(type, QStringLiteral("Option"), QStringLiteral("option"), QVariant(), choices);
    unlimited(read);
    read.setNode(&node);
    read.setPendingText(stored, 82);
    read.applyPendingText();
    // The node has its columns, so nothing should keep the text waiting.
    QVERIFY(!read.isPending());
    QCOMPARE(read.value(), readBack.isValid() ? readBack : value);
    // What was read writes the same text again.
    QCOMPARE(read.toDocumentText(), stored);
}

// Texts of older documents and texts that do not read as a value.
void TestParameterDocument::read_data()
{
    QTest::addColumn<ParameterType>("type");
    // The value held when the text is read. Where a row expects it again, the text was refused as
    // a whole; most rows for lists instead keep the items that can be read.
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QString>("text");
    // The document version the text comes from. It matters to conditions, where the same operator
    // number reads differently in older texts.
    QTest::addColumn<int>("version");
    QTest::addColumn<QVariant>("after");

    using T = ParameterType;
    const QString us1 = us;

    // Zero is a valid text that clears the choice, unlike "x" below, which leaves the value before
    // in place.
    QTest::newRow("single column zero") << T::SingleColumn << col(1) << "0" << 82 << QVariant();
    // Column 4 does not exist on this three-column node. It is not dropped but becomes an id that
    // remembers just the number, so that it can be written again as "4".
    QTest::newRow("single column out of range kept by number")
        << T::SingleColumn << col(1) << "4" << 82 << numbered(4).toVariant();
    QTest::newRow("single column unreadable") << T::SingleColumn << col(1) << "x" << 82 << col(1);
    // Older texts separate the items with a caret, which is still accepted as long as the items
    // are plain.
    QTest::newRow("columns caret") << T::Columns << colsOrNull({2}) << "1^3" << 82 << colsOrNull({1, 3});
    // "x" and "0" name no column and are skipped. "9" could be a column that the input lacks at
    // the moment, so it stays by number.
    QTest::newRow("columns skip unreadable")
        << T::Columns << colsOrNull({2}) << items({"x", "3", "9", "0"}) << 82
        << ColumnId::listToVariant({ColumnId(nodeId, 3), numbered(9)});
    // Empty text is a valid empty list and replaces the column held before.
    QTest::newRow("columns empty") << T::ReorderColumns << colsOrNull({2}) << "" << 82 << colsOrNull({});
    QTest::newRow("sort skips 0 and x")
        << T::SortColumns << QVariant() << items({"0", "x", "-2", "4"}) << 82
        << sortColumnsToVariant({{ColumnId(nodeId, 2), false}, {numbered(4), true}});
    // -2147483648 has no positive counterpart in an int, so dropping its sign to get a column
    // number would overflow. It is skipped, while 2147483647 is still a usable number.
    QTest::newRow("sort skips the smallest int")
        << T::SortColumns << QVariant() << items({"-2147483648", "2147483647", "-1"}) << 82
        << sortColumnsToVariant({{numbered(2147483647), true}, {ColumnId(nodeId, 1), false}});
    // In this version 50 text operator number 15 reads as IsNotEmpty. The next row has the same
    // items at version 82, where 15 is Fuzzy80, so the version must reach the condition reader.
    QTest::newRow("filter operator 15 before 57")
        << T::FilterColumns << QVariant() << items({"1", "0", "2", "15", ""}) << 50
        << filterValue(true, false, {serialCondition(2, ValueOperator::IsNotEmpty, QString())});
    QTest::newRow("filter operator 15 at 82")
        << T::FilterColumns << QVariant() << items({"1", "0", "2", "15", ""}) << 82
        << filterValue(true, false, {serialCondition(2, ValueOperator::Fuzzy80, QString())});
    // Operator 21 is not known, so its whole group "2", "21", "x" goes. The reader must still move
    // on by three items, or the group "1", "1", "y" would be read out of step.
    QTest::newRow("filter operator 21 dropped")
        << T::FilterColumns << QVariant() << items({"0", "1", "2", "21", "x", "1", "1", "y"}) << 82
        << filterValue(false, true, {serialCondition(1, ValueOperator::EqualTo, QStringLiteral("y"))});
    // One flag without the other is not enough for a filter. The result has both flags set and no
    // conditions.
    QTest::newRow("filter too few items")
        << T::FilterColumns << QVariant() << "1" << 82 << filterValue(true, true, {});
    QTest::newRow("if one item") << T::IfConditions << QVariant() << "B" << 82
                                 << ifValue({}, QStringLiteral("B"));
    QTest::newRow("if operator 14 before 57")
        << T::IfConditions << QVariant() << items({"*StartIf*", "1", "14", "", "*EndIf*", "A", "B"}) << 56
        << ifValue({IfBranch {{serialCondition(1, ValueOperator::IsEmpty, QString())}, QStringLiteral("A")}},
                   QStringLiteral("B"));
    // No *EndIf* follows, so there is no telling where the conditions stop and the branch is
    // dropped. The last item still counts as the else value "B".
    QTest::newRow("if unclosed branch dropped")
        << T::IfConditions << QVariant() << items({"*StartIf*", "1", "1", "x", "y", "B"}) << 82
        << ifValue({}, QStringLiteral("B"));
    // The fourth number has no column on this node and is kept under number 4, so it is there
    // again if the input regains that column.
    QTest::newRow("unique extra items")
        << T::UniqueColumns << QVariant() << items({"0", "1", "2", "4"}) << 82
        << uniqueOptionsToVariant({{ColumnId(nodeId, 1), Aggregation::KeepUnique},
                                   {ColumnId(nodeId, 2), Aggregation::KeepFirst},
                                   {ColumnId(nodeId, 3), Aggregation::KeepLast},
                                   {numbered(4), Aggregation::Maximum}});
    // The marker is accepted unencoded too. It skips column 2 but still counts as a position, so
    // "b" goes to column 3 and "c" to the missing column 4.
    QTest::newRow("rename beyond columns")
        << T::RenameColumns << QVariant() << items({"a", "*NORENAME*", "b", "c"}) << 82
        << renameColumnsToVariant(
               {{ColumnId(nodeId, 1), "a"}, {ColumnId(nodeId, 3), "b"}, {numbered(4), "c"}});
    // Five of the six items are not read in part: the whole value falls back to the default.
    QTest::newRow("split rows five items")
        << T::SplitRows << QVariant() << items({"2", "3", "2", "2", "1"}) << 82 << splitRowsToVariant({});
    // The unknown type 11 becomes Text, so the term itself is kept. The lone "1" at the end cannot
    // fill a group of three and is dropped.
    QTest::newRow("replace unknown type") << T::ReplaceTerms << QVariant() << items({"11", "a", "b", "1"})
                                          << 82 << replaceTermsToVariant({{ReplaceTermType::Text, "a", "b"}});
    QTest::newRow("bool unreadable") << T::Bool << QVariant(true) << "yes" << 82 << QVariant(true);
    // Choices are compared with their case, so "b" does not match "B" and the value before stays.
    QTest::newRow("selection not a choice") << T::Selection << QVariant("B") << "b" << 82 << QVariant("B");
    QTest::newRow("int unreadable") << T::Int << QVariant(5) << "5.5" << 82 << QVariant(5);
    // Empty text means no character and replaces the x; it does not count as unreadable. The row
    // after it shows that an encoded NUL is taken the same way.
    QTest::newRow("char empty") << T::Char << QVariant(QChar('x')) << "" << 82 << QVariant(QChar());
    QTest::newRow("char NUL of older documents")
        << T::Char << QVariant(QChar('x')) << "%00" << 82 << QVariant(QChar());
    QTest::newRow("real six digits") << T::Real << QVariant(1.0) << "1.23457e+06" << 82
                                     << QVariant(1234570.0);
    // No comparison with a limit holds for NaN, so holding the number to its range would not stop
    // it. The text counts as unreadable and 1.0 stays.
    QTest::newRow("real nan") << T::Real << QVariant(1.0) << "nan" << 82 << QVariant(1.0);
    QTest::newRow("date unreadable") << T::Date << QVariant(QDate(2020, 5, 1)) << "2024-13-01" << 82
                                     << QVariant(QDate(2020, 5, 1));
    QTest::newRow("locale") << T::Locale << QVariant() << "de-DE" << 82
                            << QVariant(QLocale(QLocale::German, QLocale::Germany));
    // Empty text reads as US English and not as the locale of the machine, which would make the
    // result depend on where the document is opened.
    QTest::newRow("locale empty") << T::Locale << QVariant() << "" << 82
                                  << QVariant(QLocale(QLocale::English, QLocale::UnitedStates));
    // The text announces six rules. The first, "4", "1", "7", "2", "1", is whole; the second
    // announces four fields but ends after "2", "9". The whole rule is kept, the cut one is not,
    // and the other rules stay at their defaults.
    VerifyRules truncated;
    truncated.setDatasetRule(1, 7, 2, true);
    QTest::newRow("verify truncated")
        << T::VerifyRules << QVariant() << items({"6", "4", "1", "7", "2", "1", "4", "2", "9"}) << 82
        << verifyRulesToVariant(truncated);
    // Three rules are whole and the fourth ends after "3", "7", so rules 0 to 2 are set and rule 3
    // keeps its default. The empty operand of rule 0 reads as no value.
    VerifyRules threeRead;
    threeRead.setDatasetRule(0, QVariant(), 2, true);
    threeRead.setDatasetRule(1, 3, 0, true);
    threeRead.setDatasetRule(2, 5, 1, true);
    QTest::newRow("verify fourth rule short") << T::VerifyRules << QVariant()
                                              << items({"6", "4", "0", "", "2", "1", "4", "1", "3", "0", "1",
                                                        "4", "2", "5", "1", "1", "4", "3", "7"})
                                              << 82 << verifyRulesToVariant(threeRead);
    // With no dataset rules, the text goes on by column: position, value type, rule count, then
    // the rules with their field counts. Column 0 becomes the null id and column 4 an id known by
    // number. Of the two rules on column 4, id 54 is unknown and skipped by its field count, so
    // rule 7 after it is still read.
    VerifyRules unknownColumns;
    unknownColumns.setColumnRuleValueType(ColumnId::null(), 1);
    unknownColumns.setColumnRuleValueType(numbered(4), 1);
    unknownColumns.setColumnRuleValueType(ColumnId(nodeId, 2), 0);
    unknownColumns.setColumnRule(ColumnId::null(), 17, QStringLiteral("a,b"), 2, true);
    unknownColumns.setColumnRule(numbered(4), 7, QVariant(), 1, true);
    unknownColumns.setColumnRule(ColumnId(nodeId, 2), 30, QVariant(), 0, true);
    QTest::newRow("verify column 0, and beyond by number, unknown ids skipped")
        << T::VerifyRules << QVariant()
        << items({"0", "0", "1", "1", "4", "17", "a%2Cb", "2", "1", "4", "1", "2",  "4", "54", "x",
                  "1", "1", "4", "7", "",  "1",  "1",     "2", "0", "1", "4", "30", "",  "0",  "1"})
        << 82 << verifyRulesToVariant(unknownColumns);
    // Empty text resets the rules to their defaults instead of keeping the value before. Without a
    // readable count, as in the next row, no later item can be placed, and the result is the same.
    QTest::newRow("verify empty text")
        << T::VerifyRules << verifyValue() << "" << 82 << verifyRulesToVariant(VerifyRules());
    QTest::newRow("verify count unreadable")
        << T::VerifyRules << verifyValue() << items({"x", "4", "1", "7", "2", "1"}) << 82
        << verifyRulesToVariant(VerifyRules());
    // The field count lets a reader pass over fields it does not know. The dataset rule has five,
    // the fifth being "extra"; the column rule has six, ending in "x", "y". Only the first four of
    // each are used, and the column part is still found at the right item.
    VerifyRules laterFields;
    laterFields.setDatasetRule(3, 10, 0, true);
    laterFields.setColumnRuleValueType(ColumnId(nodeId, 3), 4);
    laterFields.setColumnRule(ColumnId(nodeId, 3), 13, QDate(2020, 1, 2), 2, true);
    QTest::newRow("verify later fields skipped") << T::VerifyRules << QVariant()
                                                 << items({"1", "5", "3", "10", "0", "1", "extra", "3", "4",
                                                           "1", "6", "13", "2020-01-02", "2", "1", "x", "y"})
                                                 << 82 << verifyRulesToVariant(laterFields);
}

void TestParameterDocument::read()
{
    QFETCH(ParameterType, type);
    QFETCH(QVariant, before);
    QFETCH(QString, text);
    QFETCH(int, version);
    QFETCH(QVariant, after);

    FakeNode node({"A", "B", "C"}, 0, nodeId);
    // The choices A and B are given to each type, although just the selection row depends on them.
    Parameter parameter(type, QStringLiteral("Option"), QStringLiteral("option"), before,
                        QStringList {"A", "B"});
    unlimited(parameter);
    parameter.setNode(&node);
    // Reads at once instead of holding the text as pending. This works here because the node
    // already has its columns.
    parameter.fromDocumentText(text, version);
    QCOMPARE(parameter.value(), after);
}

void TestParameterDocument::storedNumbersHeldToTheirLimits_data()
{
    QTest::addColumn<ParameterType>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("after");

    // The limits are -10 to 10 for both kinds.
    QTest::newRow("real above") << ParameterType::Real << "1e308" << QVariant(10.0);
    QTest::newRow("real below") << ParameterType::Real << "-1e308" << QVariant(-10.0);
    QTest::newRow("real within") << ParameterType::Real << "-2.5" << QVariant(-2.5);
}

void TestParameterDocument::storedNumbersHeldToTheirLimits()
{
    QFETCH(ParameterType, type);
    QFETCH(QString, text);
    QFETCH(QVariant, after);

    // No node is set, since a number does not depend on columns. The limits have to be set before
    // the text is read, as they are applied on reading.
    Parameter parameter(type, QStringLiteral("Option"), QStringLiteral("option"), QVariant());
    parameter.setMinimumInt(-10);
    parameter.setMaximumInt(10);
    parameter.setMinimumReal(-10);
    parameter.setMaximumReal(10);
    // A readable number beyond a limit is moved to that limit and not refused: 1e308 becomes 10
    // and -1e308 becomes -10.
    parameter.fromDocumentText(text, 82);
    QCOMPARE(parameter.value(), after);
}

void TestParameterDocument::singleItemsHoldingSeparatorsComeBackWhole()
{
    // A list of one item contains no separator, so it looks like a text of the older caret form.
    // Had the name been written as A^B, it could be read as two names; as A%5EB it cannot.
    FakeNode single({"A"}, 0, nodeId);
    Parameter rename(ParameterType::RenameColumns, QStringLiteral("Names"), QStringLiteral("names"),
                     renameColumnsToVariant({{ColumnId(nodeId, 1), QStringLiteral("A^B")}}));
    rename.setNode(&single);
    const QString text = rename.toDocumentText();
    QCOMPARE(text, QStringLiteral("A%5EB"));

    Parameter read(ParameterType::RenameColumns, QStringLiteral("Names"), QStringLiteral("names"), &single);
    read.setPendingText(text, 82);
    read.applyPendingText();
    QCOMPARE(read.renameColumnsValue(), QStringList {"A^B"});
}

void TestParameterDocument::pendingTextIsWrittenBackUntilResolved()
{
    FakeNode node({"A", "B", "C"}, 0, nodeId);
    // The node has columns, but they may be out of date, so positions must not be turned into ids
    // yet. The status alone has to hold the text back.
    node.setStatus(NodeStatus::NeedsUpdating);
    Parameter parameter(ParameterType::Columns, QStringLiteral("Columns"), QStringLiteral("columns"), &node);
    // Not the canonical form: the old separator and a leading zero.
    const QString stored = QStringLiteral("1^03");
    parameter.setPendingText(stored, 82);
    parameter.applyPendingText();

    QVERIFY(parameter.isPending());
    QCOMPARE(parameter.toDocumentText(), stored);
    QCOMPARE(parameter.summaryText(), QStringLiteral("Needs updating"));
    // The clone must carry the unresolved text too, since it has no value yet to write in its
    // place. The raw pointer belongs to the caller, hence the delete.
    Parameter *clone = parameter.clone();
    QCOMPARE(clone->toDocumentText(), stored);
    delete clone;

    node.setStatus(NodeStatus::UpToDate);
    // The second attempt succeeds because the node is up to date. From here on the text is made
    // from the value, so "1^03" comes out as 1 and 3 with the present separator and no leading
    // zero.
    parameter.applyPendingText();
    QVERIFY(!parameter.isPending());
    QCOMPARE(parameter.value(), colsOrNull({1, 3}));
    QCOMPARE(parameter.toDocumentText(), items({"1", "3"}));
}

// Rules name columns by their position in the bound item's dataset. Without one, rules of
// some item cannot be written, while rules read from a document keep their positions and are
// written back, also after an edit.
void TestParameterDocument::unboundVerifyRulesKeepWhatWasRead()
{
    Parameter parameter(ParameterType::VerifyRules, QStringLiteral("Rules"), QStringLiteral("rules"),
                        verifyValue());
    // The rules belong to a column of a node, but without a binding there is no dataset to find
    // its position in. The result is empty text and not a text with a wrong number.
    QCOMPARE(parameter.toDocumentText(), QString());
    // One dataset rule, id 1 with 7, then column 2 with value type 0 and one rule, id 0 with the
    // operand x.
    parameter.setPendingText(items({"1", "4", "1", "7", "2", "1", "2", "0", "1", "4", "0", "x", "1", "1"}),
                             82);
    VerifyRules edited = parameter.verifyRulesValue();
    // Although still pending, the rules can already be read; their column is the id that holds
    // number 2, so the rule is found under numberedColumn(2).
    QCOMPARE(edited.ruleLines(Parameter::numberedColumn(2)).size(), 1);
    edited.setDatasetRule(0, QVariant(), 1, true);
    parameter.setValue(verifyRulesToVariant(edited));

    // Setting an edited value does not end the pending state, because its columns are still just
    // numbers that need a dataset.
    QVERIFY(parameter.isPending());
    // A second unbound Parameter reads what the edited one writes. Equality proves that both the
    // column rule from the document and the new dataset rule are in the text.
    Parameter read(ParameterType::VerifyRules, QStringLiteral("Rules"), QStringLiteral("rules"), nullptr);
    read.setPendingText(parameter.toDocumentText(), 82);
    QCOMPARE(read.value(), verifyRulesToVariant(edited));
}

void TestParameterDocument::unboundColumnValuesStayPending()
{
    Parameter columns(ParameterType::SingleColumn, QStringLiteral("Column"), QStringLiteral("column"),
                      nullptr);
    // A bool needs no dataset, so it serves as the contrast: the same calls without a node must
    // resolve it and leave the column waiting.
    Parameter flag(ParameterType::Bool, QStringLiteral("Disable"), QStringLiteral("disable"), false);
    columns.setPendingText(QStringLiteral("2"), 82);
    flag.setPendingText(QStringLiteral("1"), 82);
    columns.applyPendingText();
    flag.applyPendingText();

    QVERIFY(!flag.isPending());
    QCOMPARE(flag.boolValue(), true);
    QVERIFY(columns.isPending());
    QCOMPARE(columns.toDocumentText(), QStringLiteral("2"));

    FakeNode node({"A", "B", "C"}, 0, nodeId);
    columns.setNode(&node);
    // Now there is a dataset, so "2" becomes the second column's id on this node.
    columns.applyPendingText();
    QVERIFY(!columns.isPending());
    QCOMPARE(columns.columnIdValue(), ColumnId(nodeId, 2));
}

// A column value resolved or written while its input had columns is written the same
// while the input has none (missing file, failed read), until the value changes.
void TestParameterDocument::missingInputKeepsColumnChoices_data()
{
    QTest::addColumn<ParameterType>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("changed");
    // Written after a change while the input has no columns: a column by the number it last had.
    QTest::addColumn<QString>("changedText");

    using T = ParameterType;
    // Resolving "2" gave a number to column 2 but not to column 1, so the change to column 1 is
    // written as "0". In the next row column 1 was among those read, and its number is still
    // known.
    QTest::newRow("single column") << T::SingleColumn << "2" << col(1) << "0";
    QTest::newRow("columns") << T::Columns << items({"3", "1"}) << colsOrNull({1}) << "1";
    QTest::newRow("sort columns") << T::SortColumns << items({"3", "-1"}) << QVariant() << "";
    QTest::newRow("filter columns") << T::FilterColumns << items({"1", "0", "2", "1", "x"})
                                    << filterValue(true, true, {}) << items({"1", "1"});
    QTest::newRow("if conditions") << T::IfConditions
                                   << items({"*StartIf*", "3", "1", "x", "*EndIf*", "A", "B"})
                                   << ifValue({}, QStringLiteral("B")) << "B";
    QTest::newRow("rename columns") << T::RenameColumns
                                    << items({"%2ANORENAME%2A", "Total", "%2ANORENAME%2A"}) << QVariant()
                                    << "";
    QTest::newRow("unique columns") << T::UniqueColumns << items({"0", "1", "2"}) << QVariant() << "";
    QTest::newRow("split rows") << T::SplitRows << items({"2", "3", "2", "2", "1", "a"})
                                << splitRowsToVariant(
                                       {2, 3, 2, ColumnId(nodeId, 1), ValueOperator::EqualTo, "a"})
                                << items({"2", "3", "2", "0", "1", "a"});
}

void TestParameterDocument::missingInputKeepsColumnChoices()
{
    QFETCH(ParameterType, type);
    QFETCH(QString, text);
    QFETCH(QVariant, changed);
    QFETCH(QString, changedText);

    FakeNode node({"A", "B", "C"}, 1, nodeId);
    // Kept so that the same columns, with the same ids, can be put back after clearData.
    const Dataset data = node.dataset();
    Parameter parameter(type, QStringLiteral("Option"), QStringLiteral("option"), &node);
    parameter.setPendingText(text, 82);
    parameter.applyPendingText();
    const QVariant resolved = parameter.value();

    node.clearData();
    // Without columns no position can be worked out from the ids, so the text must come from what
    // was kept when the value was resolved.
    QCOMPARE(parameter.toDocumentText(), text);
    node.setDataset(data);
    QCOMPARE(parameter.value(), resolved);
    QCOMPARE(parameter.toDocumentText(), text);

    // Written with columns present, then the input goes missing again.
    Parameter written(type, QStringLiteral("Option"), QStringLiteral("option"), resolved);
    written.setNode(&node);
    // This first writing happens while the columns are there. It has to come before clearData, as
    // this Parameter got its value directly and has read no text it could fall back on.
    QCOMPARE(written.toDocumentText(), text);
    node.clearData();
    QCOMPARE(written.toDocumentText(), text);

    // A value changed since then is written as it stands.
    written.setValue(changed);
    QCOMPARE(written.toDocumentText(), changedText);
}

void TestParameterDocument::keptTextFollowsTheItemItWasReadFor()
{
    QFETCH(ParameterType, type);
    QFETCH(QString, text);

    FakeNode node({"A", "B", "C"}, 1, nodeId);
    // Has no columns, and its id differs from the first node's, so neither a dataset nor a
    // matching id can explain the old positions.
    FakeNode other({}, 0, nodeId + 1);
    Parameter parameter(type, QStringLiteral("Option"), QStringLiteral("option"), &node);
    parameter.setPendingText(text, 82);
    parameter.applyPendingText();
    const QVariant resolved = parameter.value();

    // Its arrow removed: the text it was read from is saved, nothing typed is lost.
    parameter.clearNode();
    QCOMPARE(parameter.toDocumentText(), text);

    // Bound to another item whose data is not there yet: the old column numbers would name
    // that item's columns, which nobody chose.
    parameter.setNode(&other);
    // Holds the same value but has never had a text, so what it writes on the other node is the
    // proper result for parameter there. The check after it makes sure that this differs from the
    // old text.
    Parameter fresh(type, QStringLiteral("Option"), QStringLiteral("option"), resolved);
    fresh.setNode(&other);
    QCOMPARE(parameter.toDocumentText(), fresh.toDocumentText());
    QVERIFY(parameter.toDocumentText() != text);

    // A value set while bound and never saved is what an unbound option then saves.
    Parameter held(type, QStringLiteral("Option"), QStringLiteral("option"), resolved);
    // Bound and unbound with no writing in between, so the positions must be noted by the binding
    // itself; afterwards there is no dataset to look them up in.
    held.setNode(&node);
    held.clearNode();
    QCOMPARE(held.toDocumentText(), text);

    // A copy bound to a copy of the item (branch duplication) keeps the text too.
    std::unique_ptr<Parameter> copy(parameter.clone());
    // The clone was made while parameter was bound to the other node. Back on the first node its
    // ids have positions again, and the full text returns.
    copy->setNode(&node);
    QCOMPARE(copy->toDocumentText(), text);
    node.clearData();
    FakeNode copiedNode({}, 0, nodeId + 2);
    // The ids have to move from nodeId to nodeId + 2 before setNode, so that they already belong
    // to the new node when it is bound. That node has no columns, so the text must be the kept
    // one.
    copy->remapColumns({{nodeId, nodeId + 2}});
    copy->setNode(&copiedNode);
    QCOMPARE(copy->toDocumentText(), text);
}

// A condition on a column that the input no longer has reads back as a column the input does not
// have, never as any column, and is stored by its number again; one whose number is not known is
// stored as -1. Older documents wrote such a column as 0, which still reads as any column.
void TestParameterDocument::missingConditionColumnsStayMissing_data()
{
    QTest::addColumn<ParameterType>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<QString>("unnumbered"); // written for a column gone before its number was known

    using T = ParameterType;
    // What follows the column in the if rows: operator 1, operand a, the branch value "yes" and
    // the else value "no".
    const QStringList ifEnd {"1", "a", "*EndIf*", "yes", "no"};
    const QString ifGone = items(QStringList {"*StartIf*", "-1"} + ifEnd);
    const QString ifAny = items(QStringList {"*StartIf*", "0"} + ifEnd);
    // Column 7 on a three-column node is missing but has a number, so "7" is written again.
    // Replaced by a column without a number, the same condition is written with "-1".
    QTest::newRow("if beyond the columns") << T::IfConditions << items(QStringList {"*StartIf*", "7"} + ifEnd)
                                           << items(QStringList {"*StartIf*", "7"} + ifEnd) << true << ifGone;
    QTest::newRow("if negative") << T::IfConditions << ifGone << ifGone << true << ifGone;
    QTest::newRow("if 0 is any column") << T::IfConditions << ifAny << ifAny << false << ifAny;
    QTest::newRow("filter beyond the columns")
        << T::FilterColumns << items({"1", "0", "4", "1", "x"}) << items({"1", "0", "4", "1", "x"}) << true
        << items({"1", "0", "-1", "1", "x"});
    QTest::newRow("filter 0 is any column")
        << T::FilterColumns << items({"1", "0", "0", "1", "x"}) << items({"1", "0", "0", "1", "x"}) << false
        << items({"1", "0", "0", "1", "x"});
}

void TestParameterDocument::missingConditionColumnsStayMissing()
{
    QFETCH(ParameterType, type);
    QFETCH(QString, text);
    QFETCH(QString, written);
    QFETCH(bool, missing);
    QFETCH(QString, unnumbered);

    FakeNode node({"A", "B", "C"}, 1, nodeId);
    Parameter parameter(type, QStringLiteral("Option"), QStringLiteral("option"), QVariant());
    parameter.setNode(&node);
    parameter.fromDocumentText(text, 82);
    // value(0) gives an empty branch when none was read, so a failed read shows up as a wrong
    // count in the next check and not as an index out of range.
    const QList<ColumnCondition> conditions = type == ParameterType::IfConditions
        ? parameter.ifConditionsValue().branches.value(0).conditions
        : parameter.filterTermsValue().conditions;
    QCOMPARE(conditions.size(), 1);
    const ColumnId column = conditions.first().column;
    // The null id means any column. A missing column must have an id that is not null, or the
    // condition would quietly apply to every column.
    QCOMPARE(column.isNull(), !missing);
    QVERIFY(!node.dataset().columnIndex(column).isValid());
    QCOMPARE(parameter.toDocumentText(), written);

    // A column gone before its number was known.
    Parameter gone(type, QStringLiteral("Option"), QStringLiteral("option"), QVariant());
    gone.setNode(&node);
    gone.fromDocumentText(text, 82);
    QList<ColumnCondition> moved = conditions;
    // An id of another node has never had a position on this one, so there is no number to store.
    // For the rows on any column the null id is put back, which must still be written as "0".
    moved.first().column = missing ? ColumnId(99, 1) : ColumnId::null();
    if (type == ParameterType::IfConditions) {
        IfConditions chain = gone.ifConditionsValue();
        chain.branches.first().conditions = moved;
        gone.setValue(ifConditionsToVariant(chain));
    } else {
        FilterTerms terms = gone.filterTermsValue();
        terms.conditions = moved;
        gone.setValue(filterTermsToVariant(terms));
    }
    QCOMPARE(gone.toDocumentText(), unnumbered);
}

// Chosen on an input of five columns, saved while the input reads one (another file type), read
// again with that one column and saved once more, then given its five columns back: the columns
// chosen beyond the first are never lost on the way.
void TestParameterDocument::storedColumnsOutliveTheirInput_data()
{
    QTest::addColumn<ParameterType>("type");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text"); // saved while the input has one column; null: not compared

    using T = ParameterType;
    // The marker in its encoded form, as it is written for a column that keeps its name.
    const QString no = QStringLiteral("%2ANORENAME%2A");
    QTest::newRow("single column") << T::SingleColumn << col(4) << "4";
    QTest::newRow("columns") << T::Columns << colsOrNull({5, 1, 3}) << items({"5", "1", "3"});
    QTest::newRow("sort columns") << T::SortColumns
                                  << sortColumnsToVariant({{ColumnId(nodeId, 1), true},
                                                           {ColumnId(nodeId, 4), true},
                                                           {ColumnId(nodeId, 5), false}})
                                  << items({"1", "4", "-5"});
    QTest::newRow("pivot columns") << T::PivotColumns << sortColumnsToVariant({{ColumnId(nodeId, 3), false}})
                                   << "-3";
    QTest::newRow("filter columns") << T::FilterColumns
                                    << filterValue(
                                           false, true,
                                           {serialCondition(5, ValueOperator::EqualTo, QStringLiteral("x")),
                                            serialCondition(0, ValueOperator::IsEmpty, QString()),
                                            serialCondition(1, ValueOperator::Contains, QStringLiteral("y"))})
                                    << items({"0", "1", "5", "1", "x", "0", "19", "", "1", "0", "y"});
    QTest::newRow("if conditions") << T::IfConditions
                                   << ifValue({IfBranch {{serialCondition(4, ValueOperator::EqualTo,
                                                                          QStringLiteral("x"))},
                                                         QStringLiteral("A")}},
                                              QStringLiteral("B"))
                                   << items({"*StartIf*", "4", "1", "x", "*EndIf*", "A", "B"});
    // The input has one column when this is written, yet the list runs on to column 4 so that
    // "Four" stands in fourth place. Column 5 has no new name and needs no marker after it.
    QTest::newRow("rename columns") << T::RenameColumns
                                    << renameColumnsToVariant({{ColumnId(nodeId, 4), "Four"}})
                                    << items({no, no, no, "Four"});
    // All five columns are listed because reading gives each stored number an entry of its own; a
    // shorter value would not compare equal at the end.
    QTest::newRow("unique columns") << T::UniqueColumns
                                    << uniqueOptionsToVariant({{ColumnId(nodeId, 1), Aggregation::KeepFirst},
                                                               {ColumnId(nodeId, 2), Aggregation::KeepFirst},
                                                               {ColumnId(nodeId, 3), Aggregation::KeepUnique},
                                                               {ColumnId(nodeId, 4), Aggregation::Sum},
                                                               {ColumnId(nodeId, 5), Aggregation::KeepFirst}})
                                    << items({"1", "1", "0", "3", "1"});
    QTest::newRow("split rows") << T::SplitRows
                                << splitRowsToVariant(
                                       {2, 3, 2, ColumnId(nodeId, 4), ValueOperator::EqualTo, "a"})
                                << items({"2", "3", "2", "4", "1", "a"});
    VerifyRules rules;
    rules.setColumnRuleValueType(ColumnId(nodeId, 5), 2);
    rules.setColumnRule(ColumnId(nodeId, 5), 9, 12.5, 0, true);
    QTest::newRow("verify rules") << T::VerifyRules << verifyRulesToVariant(rules) << QString();
}

void TestParameterDocument::storedColumnsOutliveTheirInput()
{
    QFETCH(ParameterType, type);
    QFETCH(QVariant, value);
    QFETCH(QString, text);

    FakeNode node({"A", "B", "C", "D", "E"}, 1, nodeId);
    const Dataset wide = node.dataset();
    Parameter chosen(type, QStringLiteral("Option"), QStringLiteral("option"), &node);
    // Set while the node has five columns, so that their positions are known before the input
    // shrinks.
    chosen.setValue(value);
    // The input is not empty now but has a single column, so it counts as readable. Columns 2 to 5
    // must be written from their remembered positions.
    node.setDataset(FakeNode::makeDataset({"A"}, 1));
    const QString saved = chosen.toDocumentText();
    if (!text.isNull())
        QCOMPARE(saved, text);
    // A copy without any node must still save the same text, so the positions have to travel with
    // the clone.
    std::unique_ptr<Parameter> disconnected(chosen.clone());
    disconnected->clearNode();
    QCOMPARE(disconnected->toDocumentText(), saved);

    Parameter reopened(type, QStringLiteral("Option"), QStringLiteral("option"), &node);
    reopened.setPendingText(saved, 82);
    reopened.applyPendingText();
    // The one column is enough to resolve the text. Those beyond it become ids known by number,
    // the warnings name something missing, and saving again gives the same text.
    QVERIFY(!reopened.isPending());
    QCOMPARE(reopened.toDocumentText(), saved);
    QVERIFY(!reopened.missingColumnWarnings().isEmpty());

    node.setDataset(wide);
    // Nothing is pending any more, but this call is also where ids known by number are matched
    // with the columns that have come back. Afterwards the value equals the one first chosen, and
    // no warning is left.
    reopened.applyPendingText();
    QCOMPARE(reopened.value(), value);
    QVERIFY(reopened.missingColumnWarnings().isEmpty());
    chosen.applyPendingText();
    QCOMPARE(chosen.value(), value);
}

// The class with Q_OBJECT is defined in a source file and not in a header, so the moc output has
// to be included after it; without that include its meta-object code would be missing at link
// time.
MORVANE_TEST(TestParameterDocument)
#include "test_parameter_document.moc"
