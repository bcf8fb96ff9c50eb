#pragma once

#include "core/batchpipeline.h"
#include "core/progressstep.h"
#include "core/runcontext.h"
#include "core/taskpool.h"
#include "formats/input/inputreader.h"
#include "formats/input/rowbudget.h"
#include "formats/input/utf8decodingdevice.h"
#include "services/memoryguard.h"

#include <QByteArray>
#include <QString>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

// A stretch of a text read in batches, up to where a whole record ends: as the UTF-8 bytes of a
// file, which a thread of the pool decodes, or as text from the stream.
struct TextBatch
{
    QByteArray bytes;
    bool utf8 = false;
    bool first = false;
    // Where the batch starts in the input: in its bytes where read as bytes, else in its text.
    qint64 offset = 0;
    QString text;
    // The byte sequences of the bytes that are not valid UTF-8.
    qint64 invalidBytes = 0;

    // Decodes the bytes into the text, where they were read as UTF-8, as the stream over the whole
    // input decodes them; in the text's own storage, kept from batch to batch.
    void decode();
};

// The UTF-16 code units that UTF-8 bytes make, valid ones at least.
qint64 utf16Units(const char *bytes, qsizetype size);
inline qint64 utf16Units(const QChar *, qsizetype size)
{
    return size;
}

// Reads the text of stream in batches cut where cut says a record ends: work runs on each batch
// on the task pool, take on this thread, in the order of the text, until take gives false. cut(pending,
// from) gives the end of the last whole record in pending (QByteArray or QString) that the text from
// from on completes, or -1; it may look back a few characters before from. Text decoded as UTF-8
// from a file is read as its bytes; any other is read through stream. What follows the last record
// may take no more than bytesPerCharacter of the memory ceiling a character, else the read ends as
// too big. A read of the same stream whose batches were read as bytes may start again at the offset
// of one of them, startOffset. A file read whole as bytes tells the reader how many of its byte
// sequences were invalid, which spares it a second reading for them.
template<typename Batch, typename Cut>
void readTextBatches(InputReader &reader, QTextStream &stream, qint64 estimatedCharacters,
                     bool reportProgress, double bytesPerCharacter, const Cut &cut,
                     const std::function<void(Batch &)> &work, const std::function<bool(Batch &)> &take,
                     qint64 startOffset = 0)
{
    const RunContext::ParallelReading &settings = reader.context().parallelReading;
    const int threads = reader.context().threadsFor(ThreadWork::ReadBatches);
    const qsizetype batchSize = std::max(settings.chunkBytes, 1);
    // Read in pieces and cut here: the stream's own line reading rescans what it holds each time it
    // reads more, so a long line took time in the square of its length.
    const qint64 pieceSize = std::min<qint64>(batchSize, 1 << 16);
    constexpr int longLine = 1 << 20;
    constexpr qint64 characterProgressStep = 10000;
    const qint64 longest = RowBudget::longestRow(bytesPerCharacter);

    auto *decoding = dynamic_cast<Utf8DecodingDevice *>(stream.device());
    QIODevice *file = decoding && stream.codec()->name() == Utf8DecodingDevice::textCodecName()
        ? &decoding->source()
        : nullptr;
    if (file && (stream.pos() != 0 || file->isSequential() || !file->seek(startOffset)))
        file = nullptr;
    Q_ASSERT(file || startOffset == 0);

    BatchPipeline<Batch> pipeline(threads);
    // The text or bytes read and not yet handed out, where their last whole record ends, and the
    // characters of what follows it.
    QString pendingText;
    QByteArray pendingBytes;
    qint64 pendingOffset = startOffset;
    qsizetype recordsEnd = 0;
    qint64 openCharacters = 0;
    qint64 consumed = 0;
    qint64 taken = 0;
    const ProgressStep progress(reportProgress ? estimatedCharacters : 0, 0.0, 1.0, characterProgressStep);
    bool atEnd = false;
    bool first = startOffset == 0;
    qint64 invalidBytes = 0;
    const auto dispatch = [&](qsizetype end) {
        std::unique_ptr<Batch> batch = pipeline.spare();
        batch->utf8 = file != nullptr;
        batch->first = first;
        first = false;
        batch->offset = pendingOffset;
        pendingOffset += end;
        // The batch takes what was read up to end; what follows goes on in the batch's old storage.
        const auto moveOut = [end](auto &pending, auto &into) {
            std::swap(into, pending);
            pending.resize(0);
            pending.append(into.constData() + end, int(into.size() - end));
            into.truncate(int(end));
        };
        if (file)
            moveOut(pendingBytes, batch->bytes);
        else
            moveOut(pendingText, batch->text);
        recordsEnd = 0;
        pipeline.start(std::move(batch), [&work](Batch &target) {
            target.decode();
            work(target);
        });
    };
    // Adds the next piece to pending; false at the end.
    const auto readPiece = [&](auto &pending, const auto &piece) {
        if (piece.isEmpty())
            return false;
        MemoryGuard::check();
        const qsizetype from = pending.size();
        consumed += piece.size();
        pending += piece;
        const qsizetype end = cut(pending, from);
        if (end >= 0) {
            recordsEnd = end;
            openCharacters = utf16Units(pending.constData() + end, pending.size() - end);
        } else {
            openCharacters += utf16Units(piece.constData(), piece.size());
            // A record long enough to grow many times is given the room the rest of the input
            // could need, up to the longest one allowed, so it is not copied at each growth.
            if (pending.size() - recordsEnd >= longLine && pending.capacity() < longest)
                pending.reserve(int(std::min<qint64>(
                    longest, pending.size() + std::max<qint64>(estimatedCharacters - consumed, 0))));
        }
        if (openCharacters >= longest)
            RowBudget::refuseLongRow();
        return true;
    };
    for (;;) {
        while (!atEnd && !pipeline.isFull()) {
            const bool more = file ? readPiece(pendingBytes, file->read(pieceSize))
                                   : readPiece(pendingText, stream.read(pieceSize));
            const qsizetype pendingSize = file ? pendingBytes.size() : pendingText.size();
            if (!more) {
                atEnd = true;
                if (pendingSize > 0)
                    dispatch(pendingSize);
            } else if (recordsEnd >= batchSize) {
                dispatch(recordsEnd);
            }
        }
        if (pipeline.isEmpty()) {
            if (file && startOffset == 0)
                reader.setInvalidUtf8Count(invalidBytes);
            return;
        }
        std::unique_ptr<Batch> batch = pipeline.takeFirst();
        invalidBytes += batch->invalidBytes;
        const qint64 before = taken;
        taken += batch->text.size();
        reader.node().reportPassed(progress, before, std::min(taken, estimatedCharacters));
        const bool more = take(*batch);
        pipeline.recycle(std::move(batch));
        if (!more)
            return;
    }
}
