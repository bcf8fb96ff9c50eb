/*
 * Checks how characters are sorted into classes and how those classes are counted over a dataset.
 * One group of tests looks at single characters, where a list and a bit mask must tell the same
 * story. The other builds small datasets, runs characterClassCounts over a list of rows and reads
 * back counts per column, totals and example rows. Classes such as LeadingSpace and DoubleSpace
 * depend on the position within a value, so they appear only in the counting tests.
 */
#include "core/charclass.h"
#include "core/dataset.h"
#include "testregistry.h"

#include <QtTest>

using ClassCounts = QMap<int, int>;
// Lets the map be used as a test data column. The alias is needed because the comma in QMap<int,
// int> would split the macro's argument.
Q_DECLARE_METATYPE(ClassCounts)

namespace {

// Plain integers can be stored in a test column and are printed by QCOMPARE when two lists differ.
QList<int> ints(const QList<CharClass> &classes)
{
    QList<int> result;
    for (CharClass c : classes)
        result.append(int(c));
    return result;
}

// The column count is set apart from the rows, so a dataset without rows still has its columns,
// which emptyInputCountsNothing relies on.
Dataset datasetOf(int columnCount, const QList<QStringList> &rows)
{
    Dataset data;
    data.setColumnCount(columnCount);
    for (const QStringList &row : rows)
        data.appendRow(row, false);
    return data;
}

// Values pass through unchecked and in order, so tests can give repeated, negative or too large
// rows on purpose.
QList<RowIndex> rowIndexList(const QList<int> &values)
{
    QList<RowIndex> rows;
    for (int v : values)
        rows.append(RowIndex(v));
    return rows;
}

QList<int> rowIndexValues(const QList<RowIndex> &rows)
{
    QList<int> values;
    for (const RowIndex &r : rows)
        values.append(r.value());
    return values;
}

} // namespace

class TestCharClass : public QObject
{
    Q_OBJECT

private slots:
    void classesOfCharacter_data();
    void classesOfCharacter();
    void maskAgreesWithListForEveryCodeUnit();
    void countsOfOneValue_data();
    void countsOfOneValue();
    void exampleRowsAreFirstDistinctRowsInListOrder();
    void totalsSumColumns();
    void emptyInputCountsNothing();
    void unknownKeysAnswerZero();
};

void TestCharClass::classesOfCharacter_data()
{
    QTest::addColumn<QChar>("character");
    QTest::addColumn<QList<int>>("expected");

    // The lists are compared element by element, so the classes of a row must be written in the
    // order in which charClassesOf returns them, with AllCharacters last.
    auto row = [](const char *name, QChar c, QList<CharClass> classes) {
        QTest::newRow(name) << c << ints(classes);
    };
    row("lower a", QLatin1Char('a'), {CharClass::Lowercase, AllCharacters});
    row("upper Q", QLatin1Char('Q'), {CharClass::Uppercase, AllCharacters});
    row("digit", QLatin1Char('7'), {CharClass::Digit, AllCharacters});
    // NonAscii leaves out Latin-1 as well: U+00E9 lacks it, while U+017E in the next row has it.
    row("e acute is Latin-1", QChar(0xE9), {CharClass::Lowercase, AllCharacters});
    row("z caron is non-ASCII", QChar(0x17E), {CharClass::Lowercase, CharClass::NonAscii, AllCharacters});
    // Currency comes on top of Symbol rather than replacing it, as Dash, Quote and the like do for
    // Punctuation.
    row("dollar", QLatin1Char('$'), {CharClass::Symbol, CharClass::Currency, AllCharacters});
    row("euro", QChar(0x20AC), {CharClass::Symbol, CharClass::Currency, CharClass::NonAscii, AllCharacters});
    row("plus", QLatin1Char('+'), {CharClass::Symbol, AllCharacters});
    row("hyphen", QLatin1Char('-'), {CharClass::Punctuation, CharClass::Dash, AllCharacters});
    row("open paren", QLatin1Char('('), {CharClass::Punctuation, AllCharacters});
    row("underscore", QLatin1Char('_'), {CharClass::Punctuation, AllCharacters});
    row("double quote", QLatin1Char('"'), {CharClass::Punctuation, CharClass::Quote, AllCharacters});
    row("curly quote", QChar(0x201C),
        {CharClass::Punctuation, CharClass::Quote, CharClass::NonAscii, AllCharacters});
    row("apostrophe", QLatin1Char('\''), {CharClass::Punctuation, CharClass::Apostrophe, AllCharacters});
    row("comma", QLatin1Char(','), {CharClass::Punctuation, CharClass::Comma, AllCharacters});
    row("dot", QLatin1Char('.'), {CharClass::Punctuation, CharClass::Dot, AllCharacters});
    row("slash", QLatin1Char('/'), {CharClass::Punctuation, CharClass::ForwardSlash, AllCharacters});
    row("backslash", QLatin1Char('\\'), {CharClass::Punctuation, CharClass::BackSlash, AllCharacters});
    row("colon", QLatin1Char(':'), {CharClass::Punctuation, CharClass::Colon, AllCharacters});
    row("semicolon", QLatin1Char(';'), {CharClass::Punctuation, CharClass::Semicolon, AllCharacters});
    row("exclamation", QLatin1Char('!'), {CharClass::Punctuation, AllCharacters});
    row("space", QLatin1Char(' '), {CharClass::Whitespace, CharClass::Space, AllCharacters});
    // Space covers more than U+0020: the no-break and ideographic spaces have it too, whereas the
    // line separator, tab and line breaks are only Whitespace besides their own classes.
    row("no-break space", QChar(0xA0), {CharClass::Whitespace, CharClass::Space, AllCharacters});
    row("ideographic space", QChar(0x3000),
        {CharClass::Whitespace, CharClass::Space, CharClass::NonAscii, AllCharacters});
    row("line separator", QChar(0x2028), {CharClass::Whitespace, CharClass::NonAscii, AllCharacters});
    row("tab", QLatin1Char('\t'), {CharClass::Whitespace, CharClass::Tab, AllCharacters});
    row("line feed", QLatin1Char('\n'), {CharClass::Whitespace, CharClass::LineFeed, AllCharacters});
    row("carriage return", QLatin1Char('\r'),
        {CharClass::Whitespace, CharClass::CarriageReturn, AllCharacters});
    // Has no class of its own, so only the general one applies.
    row("vertical tab", QLatin1Char('\v'), {CharClass::Whitespace, AllCharacters});
    row("null", QChar(0), {CharClass::Other, CharClass::Null, AllCharacters});
    row("bell", QChar(7), {CharClass::Other, AllCharacters});
    row("combining accent", QChar(0x301), {CharClass::Other, CharClass::NonAscii, AllCharacters});
    // Each half of a surrogate pair is classed by itself, which is why a character outside the
    // basic plane is counted twice further down.
    row("high surrogate", QChar(0xD83D), {CharClass::Other, CharClass::NonAscii, AllCharacters});
}

void TestCharClass::classesOfCharacter()
{
    QFETCH(QChar, character);
    QFETCH(QList<int>, expected);
    QCOMPARE(ints(charClassesOf(character)), expected);
}

void TestCharClass::maskAgreesWithListForEveryCodeUnit()
{
    // The counter is an int because a 16-bit one could never pass 0xFFFF and the loop would not
    // end.
    for (int code = 0; code <= 0xFFFF; ++code) {
        quint32 expected = 0;
        // Bit n of the mask stands for the class whose number is n, so every class number must
        // stay below 32.
        for (CharClass c : charClassesOf(QChar(code)))
            expected |= quint32(1) << int(c);
        if (charClassMask(QChar(code)) != expected)
            QFAIL(qPrintable(QStringLiteral("mask differs for U+%1").arg(code, 4, 16, QLatin1Char('0'))));
    }
}

void TestCharClass::countsOfOneValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<ClassCounts>("expected");

    // Classes that are not listed are absent from the map and read back as 0, so a row names only
    // what it expects to find.
    auto counts = [](std::initializer_list<std::pair<CharClass, int>> items) {
        ClassCounts result;
        for (const auto &item : items)
            result.insert(int(item.first), item.second);
        return result;
    };
    // TrailingSpace counts the value once, not each of its spaces. DoubleSpace is 1 because only
    // the second space follows another.
    QTest::newRow("letter then two spaces") << QStringLiteral("a  ")
                                            << counts({{CharClass::Lowercase, 1},
                                                       {CharClass::Whitespace, 2},
                                                       {CharClass::Space, 2},
                                                       {CharClass::TrailingSpace, 1},
                                                       {CharClass::DoubleSpace, 1},
                                                       {AllCharacters, 3}});
    // A value that is nothing but one space counts as leading and not as trailing as well.
    QTest::newRow("one space is leading only") << QStringLiteral(" ")
                                               << counts({{CharClass::Whitespace, 1},
                                                          {CharClass::Space, 1},
                                                          {CharClass::LeadingSpace, 1},
                                                          {AllCharacters, 1}});
    QTest::newRow("two leading spaces") << QStringLiteral("  a")
                                        << counts({{CharClass::Lowercase, 1},
                                                   {CharClass::Whitespace, 2},
                                                   {CharClass::Space, 2},
                                                   {CharClass::LeadingSpace, 1},
                                                   {CharClass::DoubleSpace, 1},
                                                   {AllCharacters, 3}});
    QTest::newRow("inner space") << QStringLiteral("a b")
                                 << counts({{CharClass::Lowercase, 2},
                                            {CharClass::Whitespace, 1},
                                            {CharClass::Space, 1},
                                            {AllCharacters, 3}});
    // The tab separates the space from the letter, but only a space directly after another space
    // makes a double one.
    QTest::newRow("space after a tab is not double") << QStringLiteral("a\t b")
                                                     << counts({{CharClass::Lowercase, 2},
                                                                {CharClass::Whitespace, 2},
                                                                {CharClass::Tab, 1},
                                                                {CharClass::Space, 1},
                                                                {AllCharacters, 4}});
    // No-break spaces count as trailing and double just like plain ones.
    QTest::newRow("no-break spaces at the end") << QStringLiteral("a\u00A0\u00A0")
                                                << counts({{CharClass::Lowercase, 1},
                                                           {CharClass::Whitespace, 2},
                                                           {CharClass::Space, 2},
                                                           {CharClass::TrailingSpace, 1},
                                                           {CharClass::DoubleSpace, 1},
                                                           {AllCharacters, 3}});
    QTest::newRow("line break pair") << QStringLiteral("x\r\ny")
                                     << counts({{CharClass::Lowercase, 2},
                                                {CharClass::Whitespace, 2},
                                                {CharClass::CarriageReturn, 1},
                                                {CharClass::LineFeed, 1},
                                                {AllCharacters, 4}});
    // The four UTF-8 bytes become two QChars, and each is counted, so one visible character gives
    // 2 in all three classes.
    QTest::newRow("character outside the basic plane counts twice")
        << QString::fromUtf8("\xF0\x9F\x98\x80")
        << counts({{CharClass::Other, 2}, {CharClass::NonAscii, 2}, {AllCharacters, 2}});
    QTest::newRow("empty value") << QString() << ClassCounts();
}

void TestCharClass::countsOfOneValue()
{
    QFETCH(QString, value);
    QFETCH(ClassCounts, expected);

    const Dataset data = datasetOf(1, {{value}});
    const CharClassCounts counts = characterClassCounts(data, data.allRows());
    QCOMPARE(counts.columnCount(), 1);
    // Goes through every key rather than the listed ones, so a class counted by mistake fails too.
    for (int key = 0; key < CharClassCounts::KeyCount; ++key) {
        const CharClass charClass = static_cast<CharClass>(key);
        QCOMPARE(counts.count(0, charClass), expected.value(key));
        // With a single column, the total has to equal that column's count.
        QCOMPARE(counts.total(charClass), expected.value(key));
        // Example rows must exist exactly when something was counted.
        QCOMPARE(counts.rowsWith(0, charClass).isEmpty(), expected.value(key) == 0);
    }
}

void TestCharClass::exampleRowsAreFirstDistinctRowsInListOrder()
{
    const Dataset data = datasetOf(2, {{"a", "1"}, {"b", "2"}, {"cc", "X"}, {"d", "3"}, {"e", "4"}});
    // The order is shuffled and row 2 is given twice, to tell list order from row order and to
    // show how repeats are treated.
    const CharClassCounts counts = characterClassCounts(data, rowIndexList({4, 2, 2, 0, 1, 3}));

    // Row 2 is listed once, and rows 1 and 3 are left out although they match: examples stop at
    // three distinct rows.
    QCOMPARE(rowIndexValues(counts.rowsWith(0, CharClass::Lowercase)), QList<int>({4, 2, 0}));
    QCOMPARE(rowIndexValues(counts.rowsWith(1, CharClass::Uppercase)), QList<int>({2}));
    // Row 2 holds "X" and is passed over without using up a place, so row 1 still gets in.
    QCOMPARE(rowIndexValues(counts.rowsWith(1, CharClass::Digit)), QList<int>({4, 0, 1}));
    // Repeated rows in the list are counted each time they are given.
    QCOMPARE(counts.count(0, CharClass::Lowercase), 8);
    // The single "X" counts twice because its row was given twice.
    QCOMPARE(counts.count(1, CharClass::Uppercase), 2);
}

void TestCharClass::totalsSumColumns()
{
    const Dataset data = datasetOf(3, {{"ab", "C", "d1"}, {"", "e", "ff"}});
    const CharClassCounts counts = characterClassCounts(data, data.allRows());

    QCOMPARE(counts.columnCount(), 3);
    QCOMPARE(counts.count(0, CharClass::Lowercase), 2);
    QCOMPARE(counts.count(1, CharClass::Lowercase), 1);
    QCOMPARE(counts.count(2, CharClass::Lowercase), 3);
    // The sum of the three columns: 2 from "ab", 1 from "e" and 3 from "d1" and "ff".
    QCOMPARE(counts.total(CharClass::Lowercase), 6);
    QCOMPARE(counts.total(CharClass::Uppercase), 1);
    // Counts every character, digits and capitals included: 2 + 1 + 2 in the first row and 0 + 1 +
    // 2 in the second.
    QCOMPARE(counts.total(AllCharacters), 8);
}

void TestCharClass::emptyInputCountsNothing()
{
    // Three ways to have nothing to count: columns without rows, rows that are not asked for, and
    // no columns at all.
    const Dataset noRows = datasetOf(2, {});
    const Dataset someRows = datasetOf(2, {{"a", "b"}});
    const Dataset none;

    const CharClassCounts fromNoRows = characterClassCounts(noRows, noRows.allRows());
    const CharClassCounts fromEmptyList = characterClassCounts(someRows, {});
    const CharClassCounts fromNothing = characterClassCounts(none, {});
    // The column count follows the dataset even when nothing is counted, so callers can still ask
    // for each column.
    QCOMPARE(fromNoRows.columnCount(), 2);
    QCOMPARE(fromEmptyList.columnCount(), 2);
    QCOMPARE(fromNothing.columnCount(), 0);
    for (int key = 0; key < CharClassCounts::KeyCount; ++key) {
        const CharClass charClass = static_cast<CharClass>(key);
        QCOMPARE(fromNoRows.total(charClass), 0);
        QCOMPARE(fromEmptyList.total(charClass), 0);
        QCOMPARE(fromNothing.total(charClass), 0);
    }
}

void TestCharClass::unknownKeysAnswerZero()
{
    // Two columns, so 0 and 1 are the valid ones.
    CharClassCounts counts(2, 3);
    counts.add(RowIndex(0), 1, CharClass::Digit);
    // This and the next two calls name a column or class that does not exist, and must be ignored
    // rather than stored somewhere else.
    counts.add(RowIndex(0), 2, CharClass::Digit);
    counts.add(RowIndex(0), -1, CharClass::Digit);
    counts.add(RowIndex(0), 0, static_cast<CharClass>(40));

    QCOMPARE(counts.count(1, CharClass::Digit), 1);
    // Still 1, so the ignored calls did not slip into the totals either.
    QCOMPARE(counts.total(CharClass::Digit), 1);
    QCOMPARE(counts.count(2, CharClass::Digit), 0);
    QCOMPARE(counts.count(0, static_cast<CharClass>(40)), 0);
    // Reading is as lenient as adding: an unknown class or column answers 0 or an empty list.
    QCOMPARE(counts.total(static_cast<CharClass>(-1)), 0);
    QVERIFY(counts.rowsWith(5, CharClass::Digit).isEmpty());

    // Rows beyond the dataset are skipped rather than read.
    const Dataset data = datasetOf(1, {{"a"}});
    // Only row 0 exists, so its one character is all that is counted; -1 and 7 lie on either side
    // of the range.
    const CharClassCounts fromBadRows = characterClassCounts(data, rowIndexList({-1, 0, 7}));
    QCOMPARE(fromBadRows.total(AllCharacters), 1);
}

MORVANE_TEST(TestCharClass)
#include "test_charclass.moc"
