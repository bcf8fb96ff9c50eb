/*
 * Checks that writing rows in batches on several threads cannot be told apart from writing them in
 * one pass. The settings in RunContext::current().parallelWriting decide which way a write goes,
 * so the tests set them just before the call and cleanup() puts the defaults back. One test writes
 * the same awkward table both ways and compares everything a write leaves behind. The others watch
 * the progress calls during a parallel write, to see that bytes reach the device as it goes on and
 * that a stop request ends it.
 */
#include "fixturetable.h"
#include "testregistry.h"
#include "writertesting.h"

#include "core/dataset.h"
#include "core/datasetstorage.h"
#include "core/rowsort.h"
#include "core/runcontext.h"
#include "formats/output/jsonwriter.h"
#include "formats/output/parallelrowwriter.h"
#include "formats/output/xmlwriter.h"
#include "services/runcontrol.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTextStream>
#include <QtTest>

#include <limits>

namespace {

// Cells that quoting, escaping, typing and encoding treat each their own way; one row of empty
// cells, which the JSON writer may leave out.
Dataset awkwardTable(const QStringList &header)
{
    // The two surrogates without a partner cannot be encoded in UTF-8, so the encoder has to
    // replace them, and a batch must do that just as one pass does. Separators, quotes and line
    // breaks are there for the delimited writers, the number-like and boolean cells for JSON
    // types.
    const QStringList pool {"",
                            "plain",
                            "a,b",
                            "q\"uote",
                            "line\nbreak",
                            " 12 ",
                            "1e5",
                            "true",
                            "x",
                            "-0.5",
                            "\t",
                            "\r",
                            "😀",
                            "Tromsø",
                            QString(QChar(0xd800)),
                            QString(QChar(0xdc00)) + "z",
                            "\"lead",
                            "c\x01"};
    // A fixed seed gives the same cells on every run and for every header, so a failing case can
    // be repeated.
    QRandomGenerator random(20261215);
    QList<QStringList> rows;
    // 61 is prime, so the batch sizes between 1 and 61 used below leave a shorter last batch:
    // batches of 7 give eight full ones and one of 5 rows.
    for (int r = 0; r < 61; ++r) {
        QStringList row;
        // Row 17 is the empty one. In batches of one row it can be a batch without any object,
        // across which the JSON commas must still come out right.
        for (int c = 0; c < 4; ++c)
            row.append(r == 17 ? QString() : pool.at(random.bounded(pool.size())));
        rows.append(row);
    }
    return makeDataset(header, rows);
}

// What one write leaves behind, in a form that can be compared field by field. The note is filled
// by the delimited and XML branches, the failures and messages by the JSON one.
struct Output
{
    QByteArray bytes;
    QString note;
    int failures = 0;
    QStringList messages;
    QList<qint64> progress;
};

// Runs the writer chosen by name with settings that make it produce notes or failures where it
// can. Names without a branch of their own go to writerNamed().
Output writeWith(const QString &writer, const Dataset &dataset, bool bom)
{
    Output output;
    RecordingProgress progress;
    output.bytes = writeBytes([&](QTextStream &stream) {
        // Most cells of the pool are neither numbers nor booleans, so typing columns 1 and 2
        // yields many failures. Empty cells are removed, which lets whole rows vanish.
        if (writer == QLatin1String("json"))
            return writeJson(stream, dataset, {{1, JsonType::Number}, {2, JsonType::Boolean}}, bom, "UTF-8",
                             2, true, LineEnding::Unix, &output.failures, &output.messages, &progress);
        if (writer == QLatin1String("xml"))
            return writeXml(stream, dataset, bom, "UTF-8", QString(), QStringLiteral("data.items"), QString(),
                            QStringLiteral("record"), 2, QString(), false, LineEnding::Windows, &output.note,
                            &progress);
        // Takes both "csv" and "csv quoted". The plain one never quotes, although the table has
        // cells with commas, quotes and line breaks.
        if (writer.startsWith(QLatin1String("csv")))
            return writeDelimited(stream, dataset, bom, "UTF-8", Delimiter::Comma, QChar(),
                                  writer == QLatin1String("csv quoted") ? OutputQuoting::Always
                                                                        : OutputQuoting::Never,
                                  LineEnding::Windows, true, &output.note, &progress);
        return writerNamed(writer)(stream, dataset, "UTF-8", LineEnding::Windows, bom, &progress);
    });
    // Copied once the write is over. Only the row counts are kept, in the order the calls came.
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
    void batchesReachTheFileAsTheyAreDone();
    void stopEndsAParallelWrite_data();
    void stopEndsAParallelWrite();
};

// QtTest runs this after each data row, even when a check failed and returned early. A stop
// request left standing would otherwise end the writes of later tests.
void TestParallelRowWriter::cleanup()
{
    setFatalShutdownRequested(false);
    RunContext::current().parallelWriting = RunContext::ParallelWriting();
}

void TestParallelRowWriter::sameAsOnePass_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("batchRows");
    QTest::addColumn<int>("threads");
    QTest::addColumn<qint64>("batchBytes");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<bool>("sortedBlocks");
    QTest::addColumn<bool>("nestedNames");
    // With this bound the byte size never closes a batch, so the row count alone does.
    const qint64 unbounded = std::numeric_limits<qint64>::max();
    QTest::newRow("csv, unquoted, batches of 1") << "csv" << 1 << 3 << unbounded << false << false << false;
    QTest::newRow("csv, quoted, mark, batches of 7")
        << "csv quoted" << 7 << 2 << unbounded << true << false << false;
    // Batches are still used with a single thread, which tests the cutting and joining without
    // concurrency.
    QTest::newRow("csv, one thread") << "csv" << 5 << 1 << unbounded << false << false << false;
    QTest::newRow("csv, sorted blocks of text") << "csv" << 4 << 3 << unbounded << false << true << false;
    // 1000 rows are more than the table has, so only the byte bound can divide it.
    QTest::newRow("csv, batches of 100 bytes")
        << "csv" << 1000 << 3 << qint64(100) << false << false << false;
    QTest::newRow("json, batches of 1") << "json" << 1 << 3 << unbounded << false << false << false;
    QTest::newRow("json, mark, batches of 9") << "json" << 9 << 2 << unbounded << true << false << false;
    // Neither bound is reached, so the whole table becomes one batch.
    QTest::newRow("json, one batch") << "json" << 1000 << 3 << unbounded << false << false << false;
    QTest::newRow("json, sorted blocks of text") << "json" << 6 << 3 << unbounded << false << true << false;
    // A single written object already exceeds the bound, which is the smallest one tried.
    QTest::newRow("json, batches of 1 byte") << "json" << 1000 << 3 << qint64(1) << false << false << false;
    // a.flag and a.more share one object, and the rows come from sorted text blocks, so nesting,
    // storage and the byte bound are tested together.
    QTest::newRow("json, nested names, batches of 300 bytes")
        << "json" << 1000 << 3 << qint64(300) << false << true << true;
    // Every other text writer on the same harness, rows bounded by count and by bytes.
    for (const QString &writer : writerNames()) {
        // The JSON writer already has its own rows above.
        if (writer == QLatin1String("json"))
            continue;
        QTest::newRow(qPrintable(writer + ", batches of 7"))
            << writer << 7 << 3 << unbounded << false << false << false;
        QTest::newRow(qPrintable(writer + ", mark, sorted blocks, batches of 200 bytes"))
            << writer << 1000 << 2 << qint64(200) << true << true << false;
    }
    QTest::newRow("xml, nested names and attributes, batches of 150 bytes")
        << "xml" << 1000 << 3 << qint64(150) << false << true << true;
}

// Rows formatted in batches on several threads give the bytes, notes, failures and progress of
// one pass, whatever the batches, their bound in bytes and the threads.
void TestParallelRowWriter::sameAsOnePass()
{
    QFETCH(QString, writer);
    QFETCH(int, batchRows);
    QFETCH(int, threads);
    QFETCH(qint64, batchBytes);
    QFETCH(bool, bom);
    QFETCH(bool, sortedBlocks);
    QFETCH(bool, nestedNames);
    Dataset dataset = awkwardTable(nestedNames ? QStringList {"_text", "number", "a.flag", "a.more"}
                                               : QStringList {"text", "number", "flag", "more"});
    if (sortedBlocks) {
        // Rows listed out of order into the blocks, read from the threads in place.
        dataset = TransformFixture::inTextBlocks(dataset);
        sortRows(dataset, {-4, 1}, {}, false, RankMethod::Minimum, 0, false, true, true, nullptr);
        // Guards the case itself: if sorting had moved the cells out of the text blocks, the test
        // would pass without reading from them.
        QVERIFY(DatasetStorage::holdsTextBlocks(dataset));
    }

    // No table reaches this minimum, so the first write is the single pass that serves as the
    // reference.
    RunContext::current().parallelWriting.minimumRows = std::numeric_limits<int>::max();
    const Output onePass = writeWith(writer, dataset, bom);
    // A minimum of 0 sends even this small table through the batches. The values follow the order
    // of the struct's fields.
    RunContext::current().parallelWriting = {0, batchRows, threads, batchBytes};
    const Output batched = writeWith(writer, dataset, bom);

    // Two empty outputs would compare equal, so the reference must have content.
    QVERIFY(!onePass.bytes.isEmpty());
    QCOMPARE(batched.bytes, onePass.bytes);
    QCOMPARE(batched.note, onePass.note);
    QCOMPARE(batched.failures, onePass.failures);
    QCOMPARE(batched.messages, onePass.messages);
    QCOMPARE(batched.progress, onePass.progress);
    // Makes sure the awkward cells had their effect. More than five failures pass the limit on
    // JSON messages, so the batches must agree with one pass on which five are reported, however
    // the threads finish.
    if (writer == QLatin1String("json"))
        QVERIFY(onePass.failures > 5);
    else if (writer == QLatin1String("csv") || writer == QLatin1String("xml"))
        QVERIFY(!onePass.note.isEmpty());
}

// The file receives each batch once it is formatted and the rows before it were written: rows far
// larger than the byte bound are never held all at once, even in a batch of many rows.
void TestParallelRowWriter::batchesReachTheFileAsTheyAreDone()
{
    constexpr int rowCount = 40;
    constexpr int cellSize = 20000;
    const QList<QStringList> rows
        = QVector<QStringList>(rowCount, {QString(cellSize, QLatin1Char('x'))}).toList();
    const Dataset dataset = makeDataset({"v"}, rows);
    // By count all 40 rows would fit one batch of 4096, but each row is nearly five times the 4096
    // byte bound.
    RunContext::current().parallelWriting = {0, 4096, 2, 4096};

    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QTextStream stream(&buffer);
    RecordingProgress progress;
    // What the writer may hold back: the rows being formatted and the sink's own buffer.
    constexpr int heldRows = 12;
    qint64 shortest = std::numeric_limits<qint64>::max();
    // bytes is the buffer's own array, so its size shows what has arrived. At done = 20, at least
    // (20 - 12) * 20000 = 160000 bytes must be there; up to 12 the demand is zero or less. The
    // smallest margin over all calls is kept.
    progress.onCall = [&](qint64 done) {
        shortest = std::min(shortest, qint64(bytes.size()) - (done - heldRows) * cellSize);
    };
    // Written without the header line, so the final size can be worked out from the rows alone.
    QVERIFY(writeDelimited(stream, dataset, false, "UTF-8", Delimiter::Comma, QChar(),
                           OutputQuoting::AsNeeded, LineEnding::Unix, false, nullptr, &progress));
    QCOMPARE(progress.calls.size(), rowCount);
    QVERIFY2(shortest >= 0, qPrintable(QString::number(shortest)));
    // Each row is its cell and one line feed: 40 * 20001 = 800040 bytes. The stream still exists
    // here, so the writer itself must have flushed it.
    QCOMPARE(bytes.size(), rowCount * (cellSize + 1));
}

void TestParallelRowWriter::stopEndsAParallelWrite_data()
{
    QTest::addColumn<QString>("writer");
    for (const QString &writer : writerNames())
        QTest::newRow(qPrintable(writer)) << writer;
}

// A stop requested while batches are being formatted ends the write at the next check, as in one
// pass: no row after it is handed on.
void TestParallelRowWriter::stopEndsAParallelWrite()
{
    QFETCH(QString, writer);
    const QList<QStringList> rows = QVector<QStringList>(2500, {"a", "b"}).toList();
    const Dataset dataset = makeDataset({"x", "y"}, rows);
    // Both bounds are far below the 2500 rows, so many batches are still to come when the stop is
    // requested.
    RunContext::current().parallelWriting = {0, 64, 3, 1024};
    RecordingProgress progress;
    // The request is made from inside the write, at a count that is not where the writer looks for
    // it.
    progress.onCall = [](qint64 done) {
        if (done == 500)
            setFatalShutdownRequested(true);
    };
    WriteResult result;
    writeBytes(writer, dataset, "UTF-8", LineEnding::Unix, false, &progress, &result);
    QVERIFY(!result);
    QCOMPARE(result.reason, QStringLiteral("Writing was stopped."));
    // Rows are still handed on after the request at 500, up to 999, where the check takes effect.
    // A batched write must not stop earlier or later than that, and without the stop it would run
    // on towards 2500.
    QCOMPARE(progress.calls.constLast().done, qint64(999));
}

MORVANE_TEST(TestParallelRowWriter)
#include "test_parallelrowwriter.moc"
