#include "testregistry.h"

#include "core/textblock.h"
#include "core/textnumbers.h"

#include <QtTest>

#include <deque>

class TestTextNumbers : public QObject
{
    Q_OBJECT

private slots:
    void numbersInOrderFirstMet_data();
    void numbersInOrderFirstMet();
    void keptTextsOutliveTheirSource();
    void equalTextsOfDifferentStorage();
    void copiedTextsOutliveTheirSource();
    void givesUpPastItsPolicy_data();
    void givesUpPastItsPolicy();
    void rangesTakenInOrderNumberAsOnePass();
    void shardsOnThreadsNumberAsOnePass_data();
    void shardsOnThreadsNumberAsOnePass();
};

void TestTextNumbers::numbersInOrderFirstMet_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QStringList>("distinct");

    QTest::newRow("none") << QStringList() << QList<int>() << QStringList();
    QTest::newRow("repeats") << QStringList {"b", "a", "b", "c", "a"} << QList<int> {0, 1, 0, 2, 1}
                             << QStringList {"b", "a", "c"};
    QTest::newRow("empty and null are one text")
        << QStringList {QString(), "", "x"} << QList<int> {0, 0, 1} << QStringList {QString(), "x"};
    QTest::newRow("case counts") << QStringList {"A", "a", "A"} << QList<int> {0, 1, 0}
                                 << QStringList {"A", "a"};
    QTest::newRow("pairs and CR LF") << QStringList {"\U0001F600", "\r\n", "\U0001F600", "\n"}
                                     << QList<int> {0, 1, 0, 2} << QStringList {"\U0001F600", "\r\n", "\n"};
}

void TestTextNumbers::numbersInOrderFirstMet()
{
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, numbers);
    QFETCH(QStringList, distinct);

    TextNumbers textNumbers;
    QList<int> given;
    for (const QString &text : qAsConst(texts))
        given.append(textNumbers.add(text));
    QCOMPARE(given, numbers);
    QCOMPARE(textNumbers.count(), distinct.size());
    for (int i = 0; i < distinct.size(); ++i) {
        QCOMPARE(textNumbers.text(i), QStringView(distinct.at(i)));
        QCOMPARE(textNumbers.find(distinct.at(i)), i);
    }
    QCOMPARE(textNumbers.find(QStringLiteral("never met")), -1);
    textNumbers.clear();
    QCOMPARE(textNumbers.count(), 0);
    QCOMPARE(textNumbers.find(texts.value(0, QStringLiteral("x"))), -1);
}

// A text read from a scratch that changes is kept once, when it is new, and found by its copy.
void TestTextNumbers::keptTextsOutliveTheirSource()
{
    TextNumbers numbers;
    std::deque<QString> kept;
    const auto keep = [&kept](QStringView text) {
        kept.push_back(text.toString());
        return QStringView(kept.back());
    };
    QString scratch;
    QList<int> given;
    for (const char *text : {"one", "two", "one", "three", "two"}) {
        scratch = QString::fromLatin1(text);
        given.append(numbers.add(scratch, keep));
    }
    scratch = QStringLiteral("changed");
    QCOMPARE(given, (QList<int> {0, 1, 0, 2, 1}));
    QCOMPARE(int(kept.size()), 3);
    QCOMPARE(numbers.text(1), QStringView(u"two"));
    QCOMPARE(numbers.find(QStringLiteral("three")), 2);
}

// A text is one text wherever its characters lie: in a string of its own, inside a longer one, in
// a block of cells or in a literal; texts that differ in their last characters only, or past the
// eight bytes a hash step reads, are two.
void TestTextNumbers::equalTextsOfDifferentStorage()
{
    const QString own = QStringLiteral("Bordeaux, France");
    const QString longer = QStringLiteral("xxBordeaux, Francexx");
    TextBlock block;
    block.appendCell(u"Bordeaux, France");
    block.appendCell(u"Bordeaux, Francf");
    block.appendCell(u"");
    TextNumbers numbers;
    QCOMPARE(numbers.add(own), 0);
    QCOMPARE(numbers.add(QStringView(longer).mid(2, own.size())), 0);
    QCOMPARE(numbers.add(block.cell(0)), 0);
    QCOMPARE(numbers.add(u"Bordeaux, France"), 0);
    QCOMPARE(numbers.add(block.cell(1)), 1);
    QCOMPARE(numbers.add(QStringView(own).left(15)), 2);
    QCOMPARE(numbers.add(block.cell(2)), 3);
    QCOMPARE(numbers.add(QStringView(longer).mid(3, 0)), 3);
    QCOMPARE(numbers.add(QString()), 3);
    QCOMPARE(TextNumbers::hashOf(block.cell(0)), TextNumbers::hashOf(QStringView(longer).mid(2, own.size())));
    // A hash chained over cells tells apart cells that split one text differently.
    QVERIFY(TextNumbers::hashOf(u"bc", TextNumbers::hashOf(u"a"))
            != TextNumbers::hashOf(u"c", TextNumbers::hashOf(u"ab")));
}

// A text copied into the table is found after the one it was read from changed; the likely number
// is taken only where its text is the one looked up.
void TestTextNumbers::copiedTextsOutliveTheirSource()
{
    TextNumbers numbers;
    QString scratch;
    QList<int> given;
    // More characters than one share of the copies holds.
    const QString longName(5000, QLatin1Char('n'));
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), longName, QStringLiteral("a"),
                                QStringLiteral("c"), longName}) {
        scratch = name;
        given.append(numbers.addCopied(scratch, given.isEmpty() ? -1 : given.last()));
        scratch.fill(QLatin1Char('?'));
    }
    QCOMPARE(given, (QList<int> {0, 1, 2, 0, 3, 2}));
    QCOMPARE(numbers.text(0), QStringView(u"a"));
    QCOMPARE(numbers.text(2), QStringView(longName));
    QCOMPARE(numbers.text(3), QStringView(u"c"));
    QCOMPARE(numbers.addCopied(u"c", 3), 3);
    QCOMPARE(numbers.addCopied(u"d", 0), 4);
}

void TestTextNumbers::givesUpPastItsPolicy_data()
{
    QTest::addColumn<int>("most");
    QTest::addColumn<int>("judgedFrom");
    QTest::addColumn<QString>("cells");
    // Each cell's number, -1 from the cell it gives up at on.
    QTest::addColumn<QList<int>>("numbers");

    QTest::newRow("at most, repeats go on") << 2 << 1000 << "abab" << QList<int> {0, 1, 0, 1};
    QTest::newRow("one past most") << 2 << 1000 << "abca" << QList<int> {0, 1, -1, -1};
    QTest::newRow("none allowed") << 0 << 1000 << "aa" << QList<int> {-1, -1};
    // From four cells seen on, no more texts than half of them.
    QTest::newRow("repeated enough") << 100 << 4 << "abcabcab" << QList<int> {0, 1, 2, 0, 1, 2, 0, 1};
    QTest::newRow("half at the edge") << 100 << 4 << "abababcd" << QList<int> {0, 1, 0, 1, 0, 1, 2, 3};
    QTest::newRow("more than half") << 100 << 4 << "abcdeaaa" << QList<int> {0, 1, 2, 3, -1, -1, -1, -1};
}

// A table gives up at the first new text its policy refuses, numbers nothing after, and holds no
// text; cleared, it numbers again.
void TestTextNumbers::givesUpPastItsPolicy()
{
    QFETCH(int, most);
    QFETCH(int, judgedFrom);
    QFETCH(QString, cells);
    QFETCH(QList<int>, numbers);

    TextNumbers table({most, judgedFrom});
    QList<int> given;
    for (int i = 0; i < cells.size(); ++i)
        given.append(table.addCounted(QStringView(cells).mid(i, 1), i));
    QCOMPARE(given, numbers);
    const bool gaveUp = numbers.contains(-1);
    QCOMPARE(table.gaveUp(), gaveUp);
    if (gaveUp) {
        QCOMPARE(table.count(), 0);
        QCOMPARE(table.find(cells.left(1)), -1);
        QCOMPARE(table.add(cells.left(1)), -1);
        table.clear();
        QCOMPARE(table.add(u"z"), most > 0 ? 0 : -1);
    }
}

// Texts numbered in ranges of every size, the ranges' numbers taken in order, give one pass's
// numbers; a range's new texts are kept as copies when asked.
void TestTextNumbers::rangesTakenInOrderNumberAsOnePass()
{
    const QStringList texts {"b", "a", "", "b", "\U0001F600", "c", "a", "\r\n", "", "c", "d", "b"};
    TextNumbers whole;
    QList<int> onePass;
    for (const QString &text : texts)
        onePass.append(whole.add(text));
    for (int rangeSize = 1; rangeSize <= texts.size(); ++rangeSize) {
        for (const bool keeping : {false, true}) {
            TextNumbers taken;
            std::deque<QString> kept;
            const auto keep = [&](QStringView text) {
                if (!keeping)
                    return text;
                kept.push_back(text.toString());
                return QStringView(kept.back());
            };
            QList<int> given;
            for (int first = 0; first < texts.size(); first += rangeSize) {
                TextNumbers range;
                QList<int> local;
                for (int i = first; i < std::min(first + rangeSize, int(texts.size())); ++i)
                    local.append(range.add(texts.at(i)));
                const std::vector<int> numbers = taken.addAll(range, keep);
                QCOMPARE(int(numbers.size()), range.count());
                for (const int number : local)
                    given.append(numbers[size_t(number)]);
            }
            QCOMPARE(given, onePass);
            QCOMPARE(taken.texts(), whole.texts());
            QCOMPARE(int(kept.size()), keeping ? whole.count() : 0);
        }
    }
}

void TestTextNumbers::shardsOnThreadsNumberAsOnePass_data()
{
    QTest::addColumn<bool>("oneHash");
    QTest::addColumn<int>("threads");

    QTest::newRow("hashes of the texts, one thread") << false << 1;
    QTest::newRow("hashes of the texts, three threads") << false << 3;
    // Every row in one shard, told apart by the texts alone.
    QTest::newRow("one hash for all, three threads") << true << 3;
}

// Rows dealt to shards by hash and numbered there on threads get the numbers of one pass, and
// the first row of each.
void TestTextNumbers::shardsOnThreadsNumberAsOnePass()
{
    QFETCH(bool, oneHash);
    QFETCH(int, threads);

    QStringList texts {"b", "a", "", "b", "\U0001F600", "\r\n", "a", "\n", QString()};
    for (int i = 0; i < 500; ++i)
        texts.append(QString::number(i * 7 % 301));
    TextNumbers whole;
    std::vector<int> onePass;
    std::vector<int> firstOnePass;
    std::vector<uint> hashes;
    for (int r = 0; r < texts.size(); ++r) {
        onePass.push_back(whole.add(texts.at(r)));
        if (onePass.back() == int(firstOnePass.size()))
            firstOnePass.push_back(r);
        hashes.push_back(oneHash ? 7u : TextNumbers::shortHashOf(texts.at(r)));
    }
    std::vector<int> firstRows {42};
    const std::vector<int> numbers = TextNumbers::numberRows(
        hashes, [&](int a, int b) { return texts.at(a) == texts.at(b); }, threads, firstRows);
    QCOMPARE(numbers, onePass);
    QCOMPARE(firstRows, firstOnePass);
}

MORVANE_TEST(TestTextNumbers)
#include "test_textnumbers.moc"
