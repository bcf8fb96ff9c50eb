/*
 * Checks how two key columns are scored, when a guessed pair is accepted, and how problem keys are
 * reported to the user. Most tests are table-driven: a _data slot declares typed columns and fills
 * rows, and the slot of the same name fetches the cells and compares them with the result of one
 * call. The guess tests build on the score and threshold tables, because their outcomes follow
 * from setting one against the other. The report tests give a fresh PassThroughTransform a single
 * call and compare whole message lists, so headings, order and the closing empty line all count.
 */
#include "transforms/keycolumns.h"

#include "core/dataset.h"
#include "fakenode.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"

#include <QtTest>

#include <memory>

namespace {

// One column named name (no header when empty) holding values.
Dataset column(const QString &name, const QStringList &values)
{
    Dataset dataset;
    dataset.setColumnCount(1);
    if (!name.isEmpty())
        dataset.setHeader({name});
    for (const QString &value : values)
        dataset.appendRow({value}, true);
    return dataset;
}

// prefix + 1 .. prefix + count, zero-padded to three digits.
QStringList numbered(const QString &prefix, int from, int count)
{
    // Runs from prefix + from to prefix + (from + count - 1): numbered("k", 191, 100) gives k191
    // to k290. The padding makes string order equal to numeric order, which the row about the 200
    // smallest values depends on; unpadded, k1000-style lengths aside, "k10" would sort before
    // "k2".
    QStringList values;
    for (int i = from; i < from + count; ++i)
        values.append(prefix + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
    return values;
}

// A null node gives an unbound parameter. The caller owns the result: guess() hands it to a
// transform, guessNeedsBoundColumnParameters() keeps it in a unique_ptr.
Parameter *keyParameter(const QString &name, UpstreamNode *node)
{
    return new Parameter(ParameterType::SingleColumn, name, name, node);
}

} // namespace

// QtTest pairs a slot with its table by the _data suffix and finds both as private slots, so
// renaming one of them alone would leave the test without its rows.
class TestKeyColumns : public QObject
{
    Q_OBJECT

private slots:
    void score_data();
    void score();
    void threshold_data();
    void threshold();
    void guess_data();
    void guess();
    void guessNeedsBoundColumnParameters();
    void duplicateKeys_data();
    void duplicateKeys();
    void keysWithWhitespace_data();
    void keysWithWhitespace();
    void unmatchedKeys_data();
    void unmatchedKeys();
};

// The values alone score one point per shared distinct value, and related column names raise the
// result. In the row with 300 top values, the kept k001 to k200 meet the bottom's k191 to k290 in
// k191 to k200, hence 10 and not 100.
void TestKeyColumns::score_data()
{
    QTest::addColumn<QString>("topName");
    QTest::addColumn<QStringList>("topValues");
    QTest::addColumn<QString>("bottomName");
    QTest::addColumn<QStringList>("bottomValues");
    QTest::addColumn<double>("score");

    const QStringList ids = numbered("k", 1, 100);
    // The 100 shared values score 100 without a header, so the equal names account for the other
    // 53.
    QTest::newRow("identical ids") << "id" << ids << "id" << ids << 153.0;
    QTest::newRow("names equal ignoring case") << "ID" << ids << "id" << ids << 153.0;
    // Two missing names must not pass for equal names, or this row would also score 153.
    QTest::newRow("no header") << "" << ids << "" << ids << 100.0;
    // Ten shared values score 13.75 here, so finding "code" inside "zipcode" adds 3.75. In the
    // next row "id" inside "customer_id" adds nothing and the score stays at 10.
    QTest::newRow("contained name") << "code" << numbered("k", 1, 10) << "zipcode" << numbered("k", 1, 10)
                                    << 13.75;
    QTest::newRow("short name inside a longer")
        << "customer_id" << numbered("k", 1, 10) << "id" << numbered("k", 1, 10) << 10.0;
    // Both sides share 48 empty strings besides "x" and "y". The expected 2 shows that blanks are
    // left out, since counting them even once would give 3.
    QStringList mostlyEmpty;
    for (int i = 0; i < 50; ++i)
        mostlyEmpty.append(QString());
    mostlyEmpty[7] = QStringLiteral("x");
    mostlyEmpty[9] = QStringLiteral("y");
    QTest::newRow("empty values never overlap") << "a" << mostlyEmpty << "b" << mostlyEmpty << 2.0;
    QTest::newRow("each distinct value once")
        << "a" << QStringList {"x", "x", "y"} << "b" << QStringList {"x", "y", "y"} << 2.0;
    // The top column keeps only its 200 smallest values, k001..k200.
    QTest::newRow("200 smallest values")
        << "a" << numbered("k", 1, 300) << "b" << numbered("k", 191, 100) << 10.0;
    // The 50 keys that would match start at row 1001, behind 1000 rows of "z". Nothing within the
    // rows looked at is shared, so the score is 0 although the whole column contains the complete
    // bottom column.
    QStringList late;
    for (int i = 0; i < 1000; ++i)
        late.append(QStringLiteral("z"));
    late += numbered("k", 1, 50);
    QTest::newRow("first 1000 rows only") << "a" << late << "b" << numbered("k", 1, 50) << 0.0;
}

void TestKeyColumns::score()
{
    QFETCH(QString, topName);
    QFETCH(QStringList, topValues);
    QFETCH(QString, bottomName);
    QFETCH(QStringList, bottomValues);
    QFETCH(double, score);

    const Dataset top = column(topName, topValues);
    const Dataset bottom = column(bottomName, bottomValues);
    // ColumnIndex counts from 0, unlike the numbers Parameter uses, where the first column is 1
    // and 0 means none.
    QCOMPARE(keyGuessScore(top, ColumnIndex(0), bottom, ColumnIndex(0)), score);
}

// Without scaling the threshold is a flat 5. With scaling the expected values fit 30000 divided by
// the longer row count, with a floor of 10: 1000 rows give 30, 100 rows give 300, and 10000 rows
// would give 3 but are held at 10.
void TestKeyColumns::threshold_data()
{
    QTest::addColumn<int>("topRows");
    QTest::addColumn<int>("bottomRows");
    QTest::addColumn<bool>("scale");
    QTest::addColumn<double>("threshold");

    QTest::newRow("fixed") << 100 << 100 << false << 5.0;
    QTest::newRow("10000 rows") << 10000 << 10000 << true << 10.0;
    QTest::newRow("1000 rows") << 1000 << 1000 << true << 30.0;
    QTest::newRow("100 rows") << 100 << 100 << true << 300.0;
    QTest::newRow("the longer input decides") << 100 << 1000 << true << 30.0;
    QTest::newRow("never below 10") << 10000 << 5000 << true << 10.0;
    // The longer side has 100 rows, so the empty one neither lowers the threshold nor ends up as a
    // divisor.
    QTest::newRow("an empty input") << 0 << 100 << true << 300.0;
}

void TestKeyColumns::threshold()
{
    QFETCH(int, topRows);
    QFETCH(int, bottomRows);
    QFETCH(bool, scale);
    QFETCH(double, threshold);

    QCOMPARE(keyGuessThreshold(topRows, bottomRows, scale), threshold);
}

// Short inputs with a scaled threshold are refused because 153 stays below the 300 that 100 rows
// demand.
void TestKeyColumns::guess_data()
{
    QTest::addColumn<int>("topRows");
    QTest::addColumn<bool>("scaleThreshold");
    QTest::addColumn<bool>("guessed");

    // Key columns named id on both sides (second column), 100 shared values: a score of 153.
    QTest::newRow("join falls back") << 100 << true << false;
    // Same data as the row above, but the flat threshold of 5 is easily passed by 153.
    QTest::newRow("intersect takes the pair") << 100 << false << true;
    // At 2000 rows the scaled threshold has fallen to about 15, so the same score of 153 is now
    // enough.
    QTest::newRow("join with long inputs") << 2000 << true << true;
    // Refused in spite of the flat threshold, so the row count is a limit of its own and not an
    // effect of scaling.
    QTest::newRow("too many rows") << 10001 << false << false;
}

void TestKeyColumns::guess()
{
    QFETCH(int, topRows);
    QFETCH(bool, scaleThreshold);
    QFETCH(bool, guessed);

    // Keys repeat after 100 rows, so a longer input still has the same 100 distinct values, k0 to
    // k99, and the score does not move with the row count. The first column differs between the
    // sides in name and values, and "note" shares a single value, which leaves "id" as the best
    // pair.
    const auto makeNode = [](int rows, const QString &otherName) {
        Dataset dataset;
        dataset.setColumnCount(3);
        dataset.setHeader({otherName, QStringLiteral("id"), QStringLiteral("note")});
        for (int r = 0; r < rows; ++r) {
            const QString key = QStringLiteral("k%1").arg(r % 100);
            dataset.appendRow({otherName + QString::number(r), key, QStringLiteral("n")}, true);
        }
        auto node = std::make_unique<FakeNode>();
        node->setDataset(dataset);
        return node;
    };
    // Declared before the transform, so the nodes are destroyed after it and the parameters never
    // point to a deleted node.
    const std::unique_ptr<FakeNode> top = makeNode(topRows, "left");
    const std::unique_ptr<FakeNode> bottom = makeNode(100, "right");

    PassThroughTransform transform(TransformType::Join);
    Parameter *key1 = keyParameter("Column_1", top.get());
    Parameter *key2 = keyParameter("Column_2", bottom.get());
    transform.addParameter(key1);
    transform.addParameter(key2);
    // Both keys start on the third column, which is not the right answer, so a successful guess
    // shows as a change to 2 and a refused one as an untouched 3.
    key1->setValue(key1->columnVariant(3));
    key2->setValue(key2->columnVariant(3));

    QCOMPARE(transform.guessKeyColumns(key1, key2, scaleThreshold), guessed);
    QCOMPARE(key1->columnIndexValue(), guessed ? 2 : 3);
    QCOMPARE(key2->columnIndexValue(), guessed ? 2 : 3);
}

// The first call succeeds with two bound single-column parameters, which proves that the data is
// good enough. The refusals after it can then be put down to the second parameter alone: unbound,
// null, or of a type that holds several columns.
void TestKeyColumns::guessNeedsBoundColumnParameters()
{
    FakeNode top(QStringList {"id"}, 20);
    FakeNode bottom(QStringList {"id"}, 20);
    PassThroughTransform transform(TransformType::Intersect);
    std::unique_ptr<Parameter> key1(keyParameter("Column_1", &top));
    std::unique_ptr<Parameter> key2(keyParameter("Column_2", &bottom));
    QVERIFY(transform.guessKeyColumns(key1.get(), key2.get(), false));

    std::unique_ptr<Parameter> unbound(keyParameter("Column_2", nullptr));
    QVERIFY(!transform.guessKeyColumns(key1.get(), unbound.get(), false));
    QVERIFY(!transform.guessKeyColumns(key1.get(), nullptr, false));
    std::unique_ptr<Parameter> columns(new Parameter(ParameterType::Columns, "Columns", "Columns", &bottom));
    QVERIFY(!transform.guessKeyColumns(key1.get(), columns.get(), false));
}

// The expected list is a heading with the number of distinct duplicated keys, up to five keys with
// their counts, a line for the rest and an empty line. Ignoring case, "ABC", "abc" and "Abc"
// become one key, shown in lower case with a count of 3.
void TestKeyColumns::duplicateKeys_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("letter case ignored")
        << QStringList {"ABC", "x", "abc", "Abc"} << false
        << QStringList {"1 duplicated key in the Top key column:", "'abc' occurs 3 times (case insensitive)",
                        ""};
    QTest::newRow("letter case counts") << QStringList {"ABC", "abc", "Abc"} << true << QStringList();
    // Upper case letters have lower code units than lower case ones, so 'B' comes before 'a'. A
    // locale-aware sort would break this order.
    QTest::newRow("code unit order") << QStringList {"b", "B", "a", "b", "B", "a"} << true
                                     << QStringList {
                                            "3 duplicated keys in the Top key column:", "'B' occurs 2 times",
                                            "'a' occurs 2 times", "'b' occurs 2 times", ""};
    // seven holds the keys a to g twice over. Dropping its first two entries removes "a" and
    // leaves the six keys b to g.
    QStringList seven;
    QStringList six;
    for (const char *key : {"a", "b", "c", "d", "e", "f", "g"})
        seven << key << key;
    six = QStringList(seven.mid(2));
    // Starts at 'b' to serve the "six" row as it is; "seven" puts 'a' in front and takes the first
    // four, which again makes five listed keys. The rest is 2 for seven and 1 for six, covering
    // plural and singular.
    const QStringList firstFive {"'b' occurs 2 times", "'c' occurs 2 times", "'d' occurs 2 times",
                                 "'e' occurs 2 times", "'f' occurs 2 times"};
    QTest::newRow("seven") << seven << true
                           << QStringList {"7 duplicated keys in the Top key column:", "'a' occurs 2 times"}
            + firstFive.mid(0, 4) + QStringList {"+ 2 other duplicates", ""};
    QTest::newRow("six") << six << true
                         << QStringList {"6 duplicated keys in the Top key column:"} + firstFive
            + QStringList {"+ 1 other duplicate", ""};
    // Chained QString::arg calls would replace a %2 or %3 that came in with a key, so keys must
    // reach the message without being treated as a pattern.
    QTest::newRow("placeholders verbatim")
        << QStringList {"x%2y%3", "x%2y%3"} << false
        << QStringList {
               "1 duplicated key in the Top key column:", "'x%2y%3' occurs 2 times (case insensitive)", ""};
    // Nothing to report means an empty list, without even a heading or the closing empty line.
    QTest::newRow("none") << QStringList {"a", "b"} << false << QStringList();
}

void TestKeyColumns::duplicateKeys()
{
    QFETCH(QStringList, values);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, warnings);

    PassThroughTransform transform;
    transform.reportDuplicateKeys("Top key column", column("key", values), ColumnIndex(0), caseSensitive);
    QCOMPARE(transform.warningMessages(), warnings);
    QVERIFY(!transform.hasInfoMessages());
}

// Row numbers count from 1 and include the clean rows, so "a " after "a" is at row 2.
void TestKeyColumns::keysWithWhitespace_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("info");

    QTest::newRow("a lone blank")
        << QStringList {" ", "a"}
        << QStringList {"1 values with leading or trailing whitespace in the Top key column:", "' ' at row 1",
                        "(keys are whitespace and case sensitive)", ""};
    QTest::newRow("trailing and tab")
        << QStringList {"a", "a ", "\tb", "c"}
        << QStringList {"2 values with leading or trailing whitespace in the Top key column:",
                        "'a ' at row 2", "'\tb' at row 3", "(keys are whitespace and case sensitive)", ""};
    // An empty value has no whitespace to trim and is left out, as is a blank between two letters.
    QTest::newRow("inner blanks do not count") << QStringList {"a b", "", "x"} << QStringList();
    // Five values are listed and the rest summed up: 7 - 5 gives "+ 2 others", 6 - 5 gives "+ 1
    // other".
    const QStringList padded {" 1", " 2", " 3", " 4", " 5", " 6", " 7"};
    QTest::newRow("seven") << padded
                           << QStringList {
                                  "7 values with leading or trailing whitespace in the Top key column:",
                                  "' 1' at row 1",
                                  "' 2' at row 2",
                                  "' 3' at row 3",
                                  "' 4' at row 4",
                                  "' 5' at row 5",
                                  "+ 2 others with whitespace",
                                  "(keys are whitespace and case sensitive)",
                                  ""};
    QTest::newRow("six") << QStringList(padded.mid(0, 6))
                         << QStringList {
                                "6 values with leading or trailing whitespace in the Top key column:",
                                "' 1' at row 1",
                                "' 2' at row 2",
                                "' 3' at row 3",
                                "' 4' at row 4",
                                "' 5' at row 5",
                                "+ 1 other with whitespace",
                                "(keys are whitespace and case sensitive)",
                                ""};
}

// These findings are information, not warnings, the reverse of what duplicateKeys() expects.
void TestKeyColumns::keysWithWhitespace()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, info);

    PassThroughTransform transform;
    transform.reportKeysWithWhitespace("Top key column", column("key", values), ColumnIndex(0));
    QCOMPARE(transform.infoMessages(), info);
    QVERIFY(!transform.hasWarningMessages());
}

// Misses are counted by row, not by distinct key. When case is ignored the matched set may hold
// any letter case: "A" covers "a" and "b" covers "B", which leaves "c" at row 3.
void TestKeyColumns::unmatchedKeys_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("matched");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("info");

    QTest::newRow("letter case ignored")
        << QStringList {"a", "B", "c"} << QStringList {"A", "b"} << false
        << QStringList {"1 miss in the Bottom key column:", "'c' at row 3", ""};
    QTest::newRow("letter case counts")
        << QStringList {"a", "B", "b"} << QStringList {"A", "b"} << true
        << QStringList {"2 misses in the Bottom key column:", "'a' at row 1", "'B' at row 2", ""};
    // With no matched keys both rows holding "a" are misses, each with its own row number.
    QTest::newRow("empty matched set")
        << QStringList {"a", "a"} << QStringList() << false
        << QStringList {"2 misses in the Bottom key column:", "'a' at row 1", "'a' at row 2", ""};
    QTest::newRow("placeholders verbatim")
        << QStringList {"%2", "%1%2"} << QStringList {"x"} << true
        << QStringList {"2 misses in the Bottom key column:", "'%2' at row 1", "'%1%2' at row 2", ""};
    QTest::newRow("seven") << numbered("k", 1, 7) << QStringList {"x"} << true
                           << QStringList {"7 misses in the Bottom key column:",
                                           "'k001' at row 1",
                                           "'k002' at row 2",
                                           "'k003' at row 3",
                                           "'k004' at row 4",
                                           "'k005' at row 5",
                                           "+ 2 other misses",
                                           ""};
    QTest::newRow("six") << numbered("k", 1, 6) << QStringList {"x"} << true
                         << QStringList {"6 misses in the Bottom key column:",
                                         "'k001' at row 1",
                                         "'k002' at row 2",
                                         "'k003' at row 3",
                                         "'k004' at row 4",
                                         "'k005' at row 5",
                                         "+ 1 other miss",
                                         ""};
    QTest::newRow("all matched") << QStringList {"a"} << QStringList {"a"} << true << QStringList();
}

void TestKeyColumns::unmatchedKeys()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, matched);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, info);

    PassThroughTransform transform;
    const int misses
        = transform.reportUnmatchedKeys("Bottom key column", column("key", values), ColumnIndex(0),
                                        QSet<QString>(matched.cbegin(), matched.cend()), caseSensitive);
    QCOMPARE(transform.infoMessages(), info);
    // The returned count must agree with the heading, whose first word is that number: "7 misses
    // in the ..." gives 7. Without misses there is no heading to parse, so 0 is expected.
    QCOMPARE(misses, info.isEmpty() ? 0 : info.first().section(QLatin1Char(' '), 0, 0).toInt());
}

// The class with Q_OBJECT is defined in a .cpp, so the output of moc has to be included below it
// for the slots to be found and linked.
MORVANE_TEST(TestKeyColumns)
#include "test_keycolumns.moc"
