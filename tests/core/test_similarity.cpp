/*
 * Checks edit distances and similarity percentages for single texts and for lists of texts. Tables
 * hold the chosen cases, and those for single texts are run with the arguments both ways round,
 * since their order must not matter. Random short texts are also compared with a plain full-table
 * computation. That reference compares UTF-16 units while the tested functions count whole
 * characters, so it fits only texts without surrogate pairs, such as the random ones made here.
 */
#include "core/similarity.h"
#include "testregistry.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace {

// The full table, as a reference for the banded computation.
int fullTableDistance(const QString &a, const QString &b)
{
    // Cell d[i][j] holds the distance between the first i units of a and the first j of b, hence
    // one extra row and column for the empty prefix.
    std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
    // Reaching an empty text from i units takes i deletions; the first row counts insertions in
    // the same way.
    for (int i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (int j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        for (int j = 1; j <= b.size(); ++j) {
            // Takes the cheapest of a deletion, an insertion, and a match or substitution. The
            // loops run upwards because those three cells must be filled already. For "ab" and
            // "ba", d[1][1], d[1][2] and d[2][1] are all 1, so d[2][2] is 2: a swap has no price
            // of its own.
            d[i][j] = std::min(
                {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
        }
    }
    return d[a.size()][b.size()];
}

// Gives a text of 0 to maxLength letters, both ends included, since bounded() excludes its limit.
// Only a, b and c are used, so that matches, repeats and shared ends come up often.
QString randomText(QRandomGenerator &random, int maxLength)
{
    const int length = random.bounded(maxLength + 1);
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(QChar(u'a' + random.bounded(3)));
    return text;
}

} // namespace

class TestSimilarity : public QObject
{
    Q_OBJECT

private slots:
    void distance_data();
    void distance();
    void boundedDistance_data();
    void boundedDistance();
    void boundedMatchesFullTable();
    void similarity_data();
    void similarity();
    void listSimilarity_data();
    void listSimilarity();
};

void TestSimilarity::distance_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");

    QTest::newRow("kitten/sitting") << "kitten"
                                    << "sitting" << 3;
    QTest::newRow("empty/abc") << ""
                               << "abc" << 3;
    QTest::newRow("case differs") << "a"
                                  << "A" << 1;
    QTest::newRow("equal") << "same"
                           << "same" << 0;
    QTest::newRow("both empty") << ""
                                << "" << 0;
    QTest::newRow("transposition costs two") << "ab"
                                             << "ba" << 2;
    QTest::newRow("common prefix and suffix") << "xxabcyy"
                                              << "xxadcyy" << 1;
    QTest::newRow("nothing in common") << "abc"
                                       << "xyz" << 3;
    // One character stored as two UTF-16 units; counting units would give 2.
    QTest::newRow("outside the basic plane counts once")
        << QString::fromUtf8("\xF0\x9F\x98\x80") << QString() << 1;
    // Both characters start with the same high unit. Compared by units these texts would be 3
    // apart, by whole characters they are 2.
    QTest::newRow("pairs sharing a high half differ once") << QString::fromUtf8("a\xF0\x9F\x98\x80")
                                                           << QString::fromUtf8("\xF0\x9F\x98\x81"
                                                                                "a")
                                                           << 2;
    QTest::newRow("a lone half is a character of its own")
        << QString(QChar(0xD83D)) << QString::fromUtf8("\xF0\x9F\x98\x80") << 1;
}

void TestSimilarity::distance()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);

    QCOMPARE(levenshteinDistance(a, b), expected);
    QCOMPARE(levenshteinDistance(b, a), expected);
}

void TestSimilarity::boundedDistance_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("expected");

    // The result is the smaller of the distance and max, so a result equal to max means "max or
    // more". The real distance is 3 here.
    QTest::newRow("cut at 2") << "kitten"
                              << "sitting" << 2 << 2;
    QTest::newRow("max 3") << "kitten"
                           << "sitting" << 3 << 3;
    QTest::newRow("max 10") << "kitten"
                            << "sitting" << 10 << 3;
    // With max 0 the answer is 0 even for different texts, so it says nothing about equality.
    QTest::newRow("max 0") << "kitten"
                           << "sitting" << 0 << 0;
    QTest::newRow("equal") << "abc"
                           << "abc" << 5 << 0;
    QTest::newRow("empty/abcdef") << ""
                                  << "abcdef" << 4 << 4;
    // The distance is never below the difference in length, here 6, so the lengths alone already
    // settle the answer as 3.
    QTest::newRow("length gap beyond max") << "ab"
                                           << "abcdefgh" << 3 << 3;
    // Equal lengths give no such hint: the six substitutions have to be found before the bound of
    // 4 applies.
    QTest::newRow("equal lengths all changed") << "abcdef"
                                               << "uvwxyz" << 4 << 4;
}

void TestSimilarity::boundedDistance()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, max);
    QFETCH(int, expected);

    QCOMPARE(boundedLevenshtein(a, b, max), expected);
    QCOMPARE(boundedLevenshtein(b, a, max), expected);
}

void TestSimilarity::boundedMatchesFullTable()
{
    // A fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(20261214);
    for (int round = 0; round < 3000; ++round) {
        const QString a = randomText(random, 12);
        const QString b = randomText(random, 12);
        // Runs from 0 to 13 while texts have at most 12 letters, so the bound falls below, at and
        // above the real distance.
        const int max = random.bounded(14);
        const int full = fullTableDistance(a, b);
        QCOMPARE(levenshteinDistance(a, b), full);
        const int within = boundedLevenshtein(a, b, max);
        // Fails by hand so that the message carries both texts and the bound, which a comparison
        // of two numbers would not show.
        if (within != std::min(full, max))
            QFAIL(qPrintable(QStringLiteral("%1 / %2 max %3: %4").arg(a, b).arg(max).arg(within)));
    }
}

void TestSimilarity::similarity_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("expected");

    // The expected values are the unchanged share of the longer text, rounded down, or -1 when
    // that falls below the threshold. One edit in five leaves 80, refused at 90; one in ten leaves
    // 90, which just passes; one in three leaves 66. Two empty texts count as 100, with no length
    // to divide by.
    QTest::newRow("both empty") << ""
                                << "" << 90 << 100;
    QTest::newRow("one edit in five at 90") << "abcde"
                                            << "abcdf" << 90 << -1;
    QTest::newRow("one edit in ten at 90") << "abcdefghij"
                                           << "abcdefghix" << 90 << 90;
    QTest::newRow("identical") << "abcdefghij"
                               << "abcdefghij" << 90 << 100;
    QTest::newRow("rounded up distance") << "abcd"
                                         << "abce" << 50 << 75;
    // Nothing matches, but 0 is not below a threshold of 0, so the result is 0 and not -1.
    QTest::newRow("threshold 0 never refuses") << "abc"
                                               << "xyz" << 0 << 0;
    QTest::newRow("threshold 100 equal") << "abc"
                                         << "abc" << 100 << 100;
    QTest::newRow("threshold 100 one edit") << "abcdefghij"
                                            << "abcdefghix" << 100 << -1;
    QTest::newRow("one third") << "abc"
                               << "abd" << 50 << 66;
    QTest::newRow("against empty") << "abc"
                                   << "" << 0 << 0;
    QTest::newRow("case differs") << "ab"
                                  << "AB" << 0 << 0;
    // One of two whole characters differs, hence 50. Counted in UTF-16 units it would be one of
    // three, or 66.
    QTest::newRow("whole characters")
        << QString::fromUtf8("\xF0\x9F\x98\x80x") << QString::fromUtf8("\xF0\x9F\x98\x81x") << 0 << 50;
}

void TestSimilarity::similarity()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, threshold);
    QFETCH(int, expected);

    QCOMPARE(similarityPercent(a, b, threshold), expected);
    QCOMPARE(similarityPercent(b, a, threshold), expected);
}

void TestSimilarity::listSimilarity_data()
{
    QTest::addColumn<QStringList>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("expected");

    // Edits and lengths are summed over the whole list: one edit in six characters gives 83.
    // Averaging the elements' 75 and 100 would give 87.
    QTest::newRow("shared budget") << QStringList {"abcd", "xy"} << QStringList {"abce", "xy"} << 50 << 83;
    // Lists of different sizes give 0, not -1, even though the threshold is 50.
    QTest::newRow("different sizes") << QStringList {"ab"} << QStringList {"ab", "c"} << 50 << 0;
    QTest::newRow("two empty lists") << QStringList {} << QStringList {} << 80 << 100;
    QTest::newRow("empty texts") << QStringList {"", ""} << QStringList {"", ""} << 80 << 100;
    // Two edits in eight characters overrun the shared budget of one.
    QTest::newRow("budget exhausted across elements")
        << QStringList {"abcd", "wxyz"} << QStringList {"abce", "wxya"} << 80 << -1;
    // The first element alone would score 0, but one edit in ten characters overall leaves 90,
    // which meets the threshold.
    QTest::newRow("short element fails alone but shares the budget")
        << QStringList {"a", "abcdefghi"} << QStringList {"b", "abcdefghi"} << 90 << 90;
}

void TestSimilarity::listSimilarity()
{
    QFETCH(QStringList, a);
    QFETCH(QStringList, b);
    QFETCH(int, threshold);
    QFETCH(int, expected);

    QCOMPARE(listSimilarityPercent(a, b, threshold), expected);
}

MORVANE_TEST(TestSimilarity)
#include "test_similarity.moc"
