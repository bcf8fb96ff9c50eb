#include "fixturetable.h"
#include "testregistry.h"
#include "writertesting.h"

#include "core/dataset.h"
#include "formats/output/jsonwriter.h"
#include "formats/output/parallelrowwriter.h"

#include <QRandomGenerator>
#include <QtTest>

#include <limits>

namespace {

// Cells that quoting, escaping, typing and encoding treat each their own way; one row of empty
// cells, which the JSON writer may leave out.
Dataset awkwardTable()
{
    const QStringList pool {"",           "plain",         "a,b",  "q\"uote", "line\nbreak", " 12 ", "1e5",
                            "true",       "x",             "-0.5", "\t",      "\r",          "😀",   "Tromsø",
                            QString(QChar(0xd800)), QString(QChar(0xdc00)) + "z"};
    QRandomGenerator random(20261215);
    QList<QStringList> rows;
    for (int r = 0; r < 61; ++r) {
        QStringList row;
        for (int c = 0; c < 4; ++c)
            row.append(r == 17 ? QString() : pool.at(random.bounded(pool.size())));
        rows.append(row);
    }
    return makeDataset({"text", "number", "flag", "more"}, rows);
}

struct Output
{
    QByteArray bytes;
    QString note;
    int failures = 0;
    QStringList messages;
    QList<qint64> progress;
};

Output writeWith(const QString &writer, const Dataset &dataset, bool bom)
{
    Output output;
    RecordingProgress progress;
    output.bytes = writeBytes([&](QTextStream &stream) {
        if (writer == QLatin1String("json"))
            return writeJson(stream, dataset, {{1, JsonType::Number}, {2, JsonType::Boolean}}, bom, "UTF-8", 2,
                             true, LineEnding::Unix, &output.failures, &output.messages, &progress);
        return writeDelimited(stream, dataset, bom, "UTF-8", Delimiter::Comma, QChar(),
                              writer == QLatin1String("csv quoted") ? OutputQuoting::Always
                                                                   : OutputQuoting::Never,
                              LineEnding::Windows, true, &output.note, &progress);
    });
    for (const RecordingProgress::Call &call : qAsConst(progress.calls))
        output.progress.append(call.done);
    return output;
}

} // namespace

class TestParallelRowWriter : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void sameAsOnePass_data();
    void sameAsOnePass();
};

void TestParallelRowWriter::cleanup()
{
    ParallelRowWriter::settings() = ParallelRowWriter::Settings();
}

void TestParallelRowWriter::sameAsOnePass_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("batchRows");
    QTest::addColumn<int>("threads");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<bool>("sortedBlocks");
    QTest::newRow("csv, unquoted, batches of 1") << "csv" << 1 << 3 << false << false;
    QTest::newRow("csv, quoted, mark, batches of 7") << "csv quoted" << 7 << 2 << true << false;
    QTest::newRow("csv, one thread") << "csv" << 5 << 1 << false << false;
    QTest::newRow("csv, sorted blocks of text") << "csv" << 4 << 3 << false << true;
    QTest::newRow("json, batches of 1") << "json" << 1 << 3 << false << false;
    QTest::newRow("json, mark, batches of 9") << "json" << 9 << 2 << true << false;
    QTest::newRow("json, one batch") << "json" << 1000 << 3 << false << false;
    QTest::newRow("json, sorted blocks of text") << "json" << 6 << 3 << false << true;
}

// Rows formatted in batches on several threads give the bytes, notes, failures and progress of
// one pass, whatever the batches and threads.
void TestParallelRowWriter::sameAsOnePass()
{
    QFETCH(QString, writer);
    QFETCH(int, batchRows);
    QFETCH(int, threads);
    QFETCH(bool, bom);
    QFETCH(bool, sortedBlocks);
    Dataset dataset = awkwardTable();
    if (sortedBlocks) {
        // Rows listed out of order into the blocks, read from the threads in place.
        dataset = TransformFixture::inTextBlocks(dataset);
        dataset.sortRows({-4, 1}, {}, false, RankMethod::Minimum, 0, false, true, true, nullptr);
        QVERIFY(dataset.holdsTextBlocks());
    }

    ParallelRowWriter::settings().minimumRows = std::numeric_limits<int>::max();
    const Output onePass = writeWith(writer, dataset, bom);
    ParallelRowWriter::settings() = {0, batchRows, threads};
    const Output batched = writeWith(writer, dataset, bom);

    QVERIFY(!onePass.bytes.isEmpty());
    QCOMPARE(batched.bytes, onePass.bytes);
    QCOMPARE(batched.note, onePass.note);
    QCOMPARE(batched.failures, onePass.failures);
    QCOMPARE(batched.messages, onePass.messages);
    QCOMPARE(batched.progress, onePass.progress);
    if (writer == QLatin1String("json"))
        QVERIFY(onePass.failures > 5);
    else if (writer == QLatin1String("csv"))
        QVERIFY(!onePass.note.isEmpty());
}

MORVANE_TEST(TestParallelRowWriter)
#include "test_parallelrowwriter.moc"
