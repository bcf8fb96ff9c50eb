/*
 * Checks the texts that nodes show for values, counts and files, as built by makeSummaryItem(),
 * formatCountShort() and fileItems(). The first two are driven by tables: QtTest runs the _data
 * slot first and then the test slot once per row, and QFETCH finds each column by name and type,
 * so the two slots have to change together. The file tests compare whole key lists, so a new or
 * moved item shows up as a failure.
 */
#include "graph/nodetexts.h"

#include "testregistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestNodeTexts : public QObject
{
    Q_OBJECT

private slots:
    void summaryItem_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QString>("expected");
        QTest::newRow("escaped lines") << "a<b>\n&c" << false << true << "a&lt;b&gt;<br>&amp;c";
        QTest::newRow("as it is") << "<i>x</i>\n" << false << false << "<i>x</i>\n";
        // The span goes around text that is already escaped; in the other order its own brackets
        // would be escaped and the tag shown as text.
        QTest::newRow("red after escaping")
            << "1 < 2" << true << true << "<span style=\"color: red;\">1 &lt; 2</span>";
    }

    void summaryItem()
    {
        QFETCH(QString, value);
        QFETCH(bool, red);
        QFETCH(bool, escape);
        QFETCH(QString, expected);
        const QPair<QString, QString> item = makeSummaryItem("Key", value, red, escape);
        QCOMPARE(item.first, QString("Key"));
        QCOMPARE(item.second, expected);
    }

    void countShort_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << qint64(0) << 1000 << "0";
        QTest::newRow("999") << qint64(999) << 1000 << "999";
        QTest::newRow("1000") << qint64(1000) << 1000 << "1k";
        QTest::newRow("1050") << qint64(1050) << 1000 << "1.1k";
        QTest::newRow("1234") << qint64(1234) << 1000 << "1.2k";
        QTest::newRow("12345") << qint64(12345) << 1000 << "12.3k";
        // From 100 up the decimal is dropped, not rounded: 123.456 gives 123k, and 999.949 gives
        // 999k although 1000 is nearer.
        QTest::newRow("100000 cut at the point") << qint64(100000) << 1000 << "100k";
        QTest::newRow("123456") << qint64(123456) << 1000 << "123k";
        QTest::newRow("1000000") << qint64(1000000) << 1000 << "1m";
        // 999.95 comes to 1000.0 at one decimal, which reaches the base, so the count moves up a
        // unit and reads 1m.
        QTest::newRow("999950 rounds up into millions") << qint64(999950) << 1000 << "1m";
        QTest::newRow("999949") << qint64(999949) << 1000 << "999k";
        QTest::newRow("999950000 rounds up into billions") << qint64(999950000) << 1000 << "1g";
        // 1048525 / 1024 is about 1023.95, which rounds to 1024.0 and so reaches the base of 1024
        // in the same way.
        QTest::newRow("1048525 bytes") << qint64(1048525) << 1024 << "1m";
        QTest::newRow("2.5 billion") << qint64(2500000000) << 1000 << "2.5g";
        QTest::newRow("1536 bytes") << qint64(1536) << 1024 << "1.5k";
        // Below the base the count stays whole and gets a thousands separator.
        QTest::newRow("1023 bytes") << qint64(1023) << 1024 << "1,023";
    }

    void countShort()
    {
        QFETCH(qint64, count);
        QFETCH(int, base);
        QFETCH(QString, expected);
        QCOMPARE(formatCountShort(count, base), expected);
    }

    void fileItemsOfAFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("a<b>.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'x'));
        // Closing flushes the buffered bytes, so fileItems() finds the full 2048 on disk, 2 *
        // 1024.
        file.close();

        const KeyValueList items = fileItems(path, true, false);
        QStringList keys;
        for (const QPair<QString, QString> &item : items)
            keys.append(item.first);
        QCOMPARE(
            keys,
            QStringList({"File location", "File readable", "File size", "File created", "File modified"}));
        QCOMPARE(items.at(0).second, path.toHtmlEscaped());
        QCOMPARE(items.at(1).second, QString("Yes"));
        QCOMPARE(items.at(2).second, QString("2k bytes"));
        // The times differ on each run, so only their presence is checked.
        QVERIFY(!items.at(3).second.isEmpty());
        QVERIFY(!items.at(4).second.isEmpty());
    }

    void fileItemsOfAMissingFile()
    {
        // A missing file has no 'File readable' item, so the list is one shorter than for an
        // existing file.
        const KeyValueList items = fileItems("/nowhere/gone.csv", true, true);
        QCOMPARE(items,
                 KeyValueList({{"File location", "/nowhere/gone.csv"},
                               {"File size", "File not found"},
                               {"File created", "File not found"},
                               {"File modified", "File not found"}}));
    }
};

MORVANE_TEST(TestNodeTexts)
#include "test_nodetexts.moc"
