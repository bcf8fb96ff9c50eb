#include "fixedwidthreader.h"

#include "core/dataset.h"
#include "core/runcontext.h"
#include "core/textblock.h"
#include "core/textutil.h"
#include "formats/input/delimitedparser.h"
#include "formats/input/inputreader.h"
#include "formats/input/rowbudget.h"
#include "formats/input/textbatch.h"
#include "formats/input/utf8decodingdevice.h"
#include "services/memoryguard.h"

#include <QFile>
#include <QMap>
#include <QTextStream>
#include <QVector>

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>
#include <vector>

namespace {

const int sampleLineLimit = 50;
const int guessLineLimit = 200;
const qint64 characterProgressStep = 10000;
// The characters of rows gathered before they go to the dataset as one block.
const int fixedWidthBlockCharacters = 1 << 18;

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The range of the lines that are not blank from which the widths are guessed: the middle ones,
// at most guessLineLimit of them and fewer than all lines, where there are more than 20.
std::pair<int, int> sampleRange(int nonBlankLines, int lineCount)
{
    if (nonBlankLines <= 20)
        return {0, nonBlankLines};
    const int target = std::min(int(0.9 * lineCount), guessLineLimit);
    // The first goes, then one from the end and one from the start in turn.
    const int removed = std::max(nonBlankLines - 1 - target, 0);
    return {1 + removed / 2, nonBlankLines - (removed + 1) / 2};
}

// The position count characters after from, a surrogate pair counting as one.
int advanceWholeCharacters(QStringView text, int from, int count)
{
    const int size = int(text.size());
    int at = qBound(0, from, size);
    for (; count > 0 && at < size; --count) {
        if (text[at].isHighSurrogate() && at + 1 < size && text[at + 1].isLowSurrogate())
            ++at;
        ++at;
    }
    return at;
}

// Cuts line at widths into a row of block; false, with no row, where empty rows are ignored and
// every cell is empty.
bool cutLine(QStringView line, const QList<int> &widths, bool trim, bool simplify, bool ignoreEmptyRows,
             TextBlock &block, QString &scratch)
{
    bool empty = true;
    // Widths count whole characters.
    int position = 0;
    for (const int width : widths) {
        const int end = advanceWholeCharacters(line, position, width);
        const QStringView cell = DelimitedParser::cleanedCell(line.mid(position, end - position), trim,
                                                              simplify, scratch);
        empty = empty && cell.isEmpty();
        block.appendCell(cell);
        position = end;
        if (position >= line.size())
            break;
    }
    if (ignoreEmptyRows && empty) {
        block.dropOpenRow();
        return false;
    }
    block.endRow();
    return true;
}

// Whole lines of the text, each ended by a line feed but perhaps the last of the text, and what a
// pass over them found.
struct FixedWidthBatch : TextBatch
{
    // Lines not dropped as empty, those dropped, the lines not blank and the longest of them.
    int lines = 0;
    int dropped = 0;
    int nonBlank = 0;
    int lineLength = 0;
    // The rows cut, the lines passed over first as ignored, and the first lines kept as rows.
    TextBlock rows;
    int skipped = 0;
    int rowCount = 0;
    QStringList sample;
    // The share of the lines' characters the cells took, and the cells per character.
    double cellShare = 1.0;
    double cellsPerCharacter = 0.0;

    void clearFound()
    {
        lines = dropped = nonBlank = lineLength = skipped = rowCount = 0;
        sample.clear();
    }
};

// Hands on the lines of text cut at a line feed, without their breaks: a lone CR also ends a
// line, CR LF is one break. A line too long for the memory ceiling ends the read as too big.
template<typename AddLine>
void splitAtReturns(QStringView line, qint64 longest, const AddLine &addLine)
{
    if (line.size() >= longest)
        RowBudget::refuseLongRow();
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    qsizetype from = 0;
    for (;;) {
        const qsizetype end = line.indexOf(QLatin1Char('\r'), from);
        addLine(line.mid(from, end < 0 ? -1 : end - from));
        if (end < 0)
            break;
        from = end + 1;
    }
}

// Hands on each line of text without its break (LF, CR LF or a lone CR).
template<typename AddLine>
void forEachLine(QStringView text, qint64 longest, const AddLine &addLine)
{
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype feed = text.indexOf(QLatin1Char('\n'), start);
        const QStringView line = text.mid(start, (feed < 0 ? text.size() : feed) - start);
        start = feed < 0 ? text.size() : feed + 1;
        splitAtReturns(line, longest, addLine);
    }
}

// Counts the lines of batch as the widths are guessed from them.
void countLines(FixedWidthBatch &batch, bool ignoreEmptyRows, qint64 longest)
{
    batch.clearFound();
    forEachLine(batch.text, longest, [&](QStringView line) {
        if (ignoreEmptyRows && line.isEmpty()) {
            ++batch.dropped;
            return;
        }
        ++batch.lines;
        if (!line.trimmed().isEmpty()) {
            ++batch.nonBlank;
            batch.lineLength = std::max(batch.lineLength, int(line.size()));
        }
    });
}

// What the cutting of lines needs besides the lines.
struct FixedWidthCut
{
    QList<int> widths;
    bool trim;
    bool simplify;
    bool ignoreEmptyRows;
    qint64 longest;
};

// Cuts the lines of batch into rows, passing over the first skip lines not dropped as empty, and
// keeps the first rows' lines where sample asks.
void cutLines(FixedWidthBatch &batch, const FixedWidthCut &cut, int skip, bool sample)
{
    batch.clearFound();
    // The cells take no more than the lines, and mostly the share they took in the batch before.
    batch.rows = TextBlock();
    const double lineCharacters = double(batch.text.size());
    batch.rows.reserve(int(std::min(lineCharacters, lineCharacters * batch.cellShare * 1.05 + 64)),
                       size_t(lineCharacters * batch.cellsPerCharacter * 1.05) + 16, 0);
    QString scratch;
    forEachLine(batch.text, cut.longest, [&](QStringView line) {
        if (cut.ignoreEmptyRows && line.isEmpty()) {
            ++batch.dropped;
            return;
        }
        ++batch.lines;
        if (batch.skipped < skip) {
            ++batch.skipped;
            return;
        }
        if (!cutLine(line, cut.widths, cut.trim, cut.simplify, cut.ignoreEmptyRows, batch.rows, scratch))
            return;
        ++batch.rowCount;
        if (sample && batch.sample.size() < sampleLineLimit)
            batch.sample.append(line.toString());
    });
    if (lineCharacters > 0) {
        batch.cellShare = double(batch.rows.textSize()) / lineCharacters;
        batch.cellsPerCharacter = double(batch.rows.cellCount()) / lineCharacters;
    }
    batch.rows.trimSpare();
}

bool isLineFeed(char c)
{
    return c == '\n';
}

bool isLineFeed(QChar c)
{
    return c == QLatin1Char('\n');
}

// The end of the last whole line in pending that the text from from on completes, or -1.
struct LastLineEnd
{
    template<typename Text>
    qsizetype operator()(const Text &pending, qsizetype from) const
    {
        for (qsizetype at = pending.size(); at > from; --at) {
            if (isLineFeed(pending.at(at - 1)))
                return at;
        }
        return -1;
    }
};

// Reads the lines in batches of whole lines: work runs on each batch on the task pool, take on this
// thread, in the order of the text, until it gives false.
void readLineBatches(InputReader &reader, QTextStream &stream, qint64 estimatedCharacters, bool reportProgress,
                     const std::function<void(FixedWidthBatch &)> &work,
                     const std::function<bool(FixedWidthBatch &)> &take, qint64 startOffset = 0)
{
    // The line as read, its row and its cells may be held at once.
    readTextBatches<FixedWidthBatch>(reader, stream, estimatedCharacters, reportProgress, 4.0,
                                     LastLineEnd(), work, take, startOffset);
}

// What a survey of the lines found: the lines not dropped as empty, those not blank and the
// longest of them, and where lines start in the bytes with the lines not blank before each.
struct LineSurvey
{
    int lines = 0;
    int nonBlank = 0;
    int lineLength = 0;
    qint64 invalidBytes = 0;
    std::vector<std::pair<qint64, int>> starts;

    // Only a batch read as bytes has a place to start a sample from.
    void add(const FixedWidthBatch &batch)
    {
        if (batch.utf8)
            starts.emplace_back(batch.offset, nonBlank);
        lines += batch.lines;
        nonBlank += batch.nonBlank;
        lineLength = std::max(lineLength, batch.lineLength);
        invalidBytes += batch.invalidBytes;
    }
    // The survey of the bytes after those surveyed so far.
    void add(const LineSurvey &later)
    {
        for (const auto &[offset, nonBlankBefore] : later.starts)
            starts.emplace_back(offset, nonBlank + nonBlankBefore);
        lines += later.lines;
        nonBlank += later.nonBlank;
        lineLength = std::max(lineLength, later.lineLength);
        invalidBytes += later.invalidBytes;
    }
};

// The file that stream reads decoded as UTF-8 from its start, whose ranges of bytes can be read
// on their own; else null.
QFile *rangeReadableFile(QTextStream &stream)
{
    auto *decoding = dynamic_cast<Utf8DecodingDevice *>(stream.device());
    if (!decoding || stream.codec()->name() != Utf8DecodingDevice::textCodecName() || stream.pos() != 0)
        return nullptr;
    auto *file = qobject_cast<QFile *>(&decoding->source());
    if (!file || file->isSequential() || file->fileName().isEmpty())
        return nullptr;
    return file;
}

// The first offset from at on where a line starts: at the start, after a line feed or at the end.
qint64 lineStartFrom(QFile &file, qint64 at, qint64 size)
{
    if (at <= 0 || at >= size || !file.seek(at - 1))
        return at <= 0 ? 0 : size;
    qint64 position = at - 1;
    for (;;) {
        const QByteArray piece = file.read(1 << 16);
        if (piece.isEmpty())
            return size;
        const int feed = piece.indexOf('\n');
        if (feed >= 0)
            return position + feed + 1;
        position += piece.size();
    }
}

// Surveys the lines of the bytes of file from from to end, a line start and the end of a line or
// of the file, in batches of whole lines as the batch reading makes them.
void surveyRange(QFile &file, qint64 from, qint64 end, qsizetype batchSize, bool ignoreEmptyRows, qint64 longest,
                 LineSurvey &survey)
{
    if (from >= end || !file.seek(from))
        return;
    FixedWidthBatch batch;
    QByteArray pending;
    qint64 offset = from;
    qint64 position = from;
    qsizetype linesEnd = 0;
    qint64 openCharacters = 0;
    const auto surveyUpTo = [&](qsizetype cut) {
        batch.bytes = pending.left(int(cut));
        pending.remove(0, int(cut));
        batch.utf8 = true;
        batch.first = offset == 0;
        batch.offset = offset;
        offset += cut;
        linesEnd = 0;
        batch.decode();
        countLines(batch, ignoreEmptyRows, longest);
        survey.add(batch);
    };
    while (position < end) {
        const QByteArray piece = file.read(std::min<qint64>(1 << 16, end - position));
        if (piece.isEmpty())
            break;
        MemoryGuard::check();
        const qsizetype before = pending.size();
        position += piece.size();
        pending += piece;
        const qsizetype cut = LastLineEnd()(pending, before);
        if (cut >= 0) {
            linesEnd = cut;
            openCharacters = utf16Units(pending.constData() + cut, pending.size() - cut);
        } else {
            openCharacters += utf16Units(piece.constData(), piece.size());
        }
        if (openCharacters >= longest)
            RowBudget::refuseLongRow();
        if (linesEnd >= batchSize)
            surveyUpTo(linesEnd);
    }
    if (!pending.isEmpty())
        surveyUpTo(pending.size());
}

// The survey of the lines of file in ranges of its bytes on the pool, each range from the first
// line that starts in it, the ranges' findings joined in order; false where the file cannot be
// opened again for each range.
bool surveyInRanges(const QFile &source, int ranges, qsizetype batchSize, bool ignoreEmptyRows, qint64 longest,
                    LineSurvey &survey)
{
    const QString path = source.fileName();
    const qint64 size = source.size();
    struct Range
    {
        LineSurvey survey;
        bool opened = false;
        std::exception_ptr failed;
    };
    std::vector<Range> found(size_t(std::max(ranges, 1)));
    const int count = int(found.size());
    TaskPool pool(count);
    pool.runEach(count, [&](int k) {
        Range &range = found[size_t(k)];
        try {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return;
            range.opened = true;
            const qint64 from = lineStartFrom(file, size * k / count, size);
            const qint64 end = lineStartFrom(file, size * (k + 1) / count, size);
            surveyRange(file, from, end, batchSize, ignoreEmptyRows, longest, range.survey);
        } catch (...) {
            range.failed = std::current_exception();
        }
    });
    for (const Range &range : found) {
        if (range.failed)
            std::rethrow_exception(range.failed);
    }
    for (const Range &range : found) {
        if (!range.opened)
            return false;
    }
    for (const Range &range : found)
        survey.add(range.survey);
    return true;
}

// The rows of lines cut at widths, into blocks of text as they come; the first lines kept are the
// sample the options show.
class FixedWidthRows
{
public:
    FixedWidthRows(InputReader &reader, const QList<int> &widths)
        : m_reader(reader)
        , m_options(reader.options())
        , m_widths(widths)
    { }

    // Line number index of the lines kept.
    void add(QStringView view, int index)
    {
        if (index == 0)
            m_reader.dataset().setColumnCount(m_widths.size());
        if (index < m_options.ignoredRows)
            return;
        m_reader.probeAllocation();
        if (!cutLine(view, m_widths, m_options.trimWhitespace, m_options.simplifyWhitespace,
                     m_options.ignoreEmptyRows, m_block, m_scratch))
            return;
        if (m_block.textSize() >= fixedWidthBlockCharacters)
            m_reader.dataset().appendTextRows(m_block.takeAndRenew(fixedWidthBlockCharacters));
        if (m_options.fixedWidthSample.size() < sampleLineLimit)
            m_options.fixedWidthSample.append(view.toString());
        ++m_rowsAdded;
    }

    void finish()
    {
        m_reader.dataset().appendTextRows(std::move(m_block));
        if (m_options.fixedWidthSample.size() < m_rowsAdded)
            m_options.fixedWidthSample.append(
                QStringLiteral("(+%1 more rows)").arg(m_rowsAdded - m_options.fixedWidthSample.size()));
    }

private:
    InputReader &m_reader;
    InputOptions &m_options;
    const QList<int> m_widths;
    TextBlock m_block;
    QString m_scratch;
    int m_rowsAdded = 0;
};

} // namespace

FixedWidthReader::FixedWidthReader(InputReader &reader)
    : m_reader(reader)
{ }

void FixedWidthReader::readFixedWidth(QTextStream &stream, qint64 estimatedCharacters)
{
    InputOptions &options = m_reader.options();
    const bool ignoreEmptyRows = options.ignoreEmptyRows;
    options.fixedWidthSample.clear();
    // The lines are read in place, as often as needed, and never held all at once: once for
    // their number and length and up to the sample where the widths are guessed, then once to
    // cut them. Each time they are counted or cut in batches on the pool.
    const qint64 start = stream.pos();
    const qint64 longest = RowBudget::longestRow(4.0);
    int lineCount = 0;
    const bool guessed = options.autoFixedWidths == ColumnWidthsMode::Automatic || options.fixedWidths.isEmpty();
    const auto count = [ignoreEmptyRows, longest](FixedWidthBatch &batch) {
        countLines(batch, ignoreEmptyRows, longest);
    };
    if (guessed) {
        // Where each batch read as bytes starts, and the lines not blank before it: the sample is
        // read from the batch it starts in, not from the start.
        LineSurvey survey;
        const RunContext::ParallelReading &settings = m_reader.context().parallelReading;
        const int threads = m_reader.context().threadsFor(ThreadWork::ReadBatches);
        QFile *file = rangeReadableFile(stream);
        // A file of one batch or so is surveyed in one pass: the pool would cost more than it saves.
        const qsizetype batchBytes = std::max<qsizetype>(settings.chunkBytes, 1);
        const int ranges = file ? int(std::min<qint64>(threads, (file->size() + batchBytes - 1) / batchBytes)) : 0;
        if (ranges > 1 && surveyInRanges(*file, ranges, batchBytes, ignoreEmptyRows, longest, survey)) {
            m_reader.setInvalidUtf8Count(survey.invalidBytes);
        } else {
            survey = LineSurvey();
            readLineBatches(m_reader, stream, estimatedCharacters, false, count, [&](FixedWidthBatch &batch) {
                survey.add(batch);
                return true;
            });
        }
        lineCount = survey.lines;
        const int nonBlank = survey.nonBlank;
        const int lineLength = survey.lineLength;
        const std::vector<std::pair<qint64, int>> &batchStarts = survey.starts;
        if (lineCount > 0) {
            const auto [first, end] = sampleRange(nonBlank, lineCount);
            QStringList sample;
            const auto from = std::upper_bound(
                batchStarts.begin(), batchStarts.end(), first,
                [](int line, const std::pair<qint64, int> &batchStart) { return line < batchStart.second; });
            const qint64 startOffset = from == batchStarts.begin() ? 0 : std::prev(from)->first;
            int index = from == batchStarts.begin() ? 0 : std::prev(from)->second;
            stream.seek(start);
            readLineBatches(m_reader, stream, estimatedCharacters, false, count, [&](FixedWidthBatch &batch) {
                if (index + batch.nonBlank > first) {
                    forEachLine(batch.text, longest, [&](QStringView line) {
                        if ((ignoreEmptyRows && line.isEmpty()) || line.trimmed().isEmpty())
                            return;
                        if (index >= first && index < end)
                            sample.append(line.toString());
                        ++index;
                    });
                } else {
                    index += batch.nonBlank;
                }
                return index < end;
            }, startOffset);
            setGuessedWidths(widthsOfSample(sample, lineLength));
            stream.seek(start);
        }
    }
    int dropped = 0;
    if (!guessed || lineCount > 0) {
        const FixedWidthCut cut {options.fixedWidths, options.trimWhitespace, options.simplifyWhitespace,
                                 ignoreEmptyRows, longest};
        const int ignoredRows = options.ignoredRows;
        const ProgressStep progress(lineCount);
        int index = 0;
        int rowsAdded = 0;
        readLineBatches(
            m_reader, stream, estimatedCharacters, !guessed,
            [&cut, ignoredRows](FixedWidthBatch &batch) {
                cutLines(batch, cut, batch.first ? ignoredRows : 0, batch.first);
            },
            [&](FixedWidthBatch &batch) {
                // Lines to ignore beyond the first batch are passed over here.
                const int owed = std::min(std::max(ignoredRows - index, 0), batch.lines);
                // So are the lines of the sample beyond the first batch.
                const bool sampled = options.fixedWidthSample.size() < sampleLineLimit;
                if (batch.skipped != owed || (sampled && !batch.first))
                    cutLines(batch, cut, owed, sampled);
                if (index == 0 && batch.lines > 0)
                    m_reader.dataset().setColumnCount(cut.widths.size());
                if (guessed) {
                    for (int i = 0; i < batch.lines; ++i)
                        m_reader.node().reportStep(progress, index + i);
                }
                index += batch.lines;
                dropped += batch.dropped;
                m_reader.probeAllocation(batch.lines - batch.skipped);
                m_reader.dataset().appendTextRows(std::move(batch.rows));
                for (int i = 0; i < batch.sample.size() && options.fixedWidthSample.size() < sampleLineLimit; ++i)
                    options.fixedWidthSample.append(batch.sample.at(i));
                rowsAdded += batch.rowCount;
                return true;
            });
        if (options.fixedWidthSample.size() < rowsAdded)
            options.fixedWidthSample.append(
                QStringLiteral("(+%1 more rows)").arg(rowsAdded - options.fixedWidthSample.size()));
    }
    m_reader.reportEmptyRows(dropped);
    m_reader.node().setStatus(NodeStatus::UpToDate, false);
}

void FixedWidthReader::setGuessedWidths(const QList<int> &widths)
{
    InputOptions &options = m_reader.options();
    options.fixedWidths = widths;
    if (options.autoFixedWidths == ColumnWidthsMode::Automatic)
        m_reader.addInfo(
            QStringLiteral("Columns=Automatic guesses %1 columns. Set 'Columns' option to '%2' to change.\n")
                .arg(options.fixedWidths.size())
                .arg(columnWidthsModeName(ColumnWidthsMode::Manual)));
}

void FixedWidthReader::parseFixedWidth(const QStringList &lines)
{
    InputOptions &options = m_reader.options();
    options.fixedWidthSample.clear();
    if (lines.isEmpty())
        return;
    if (options.autoFixedWidths == ColumnWidthsMode::Automatic || options.fixedWidths.isEmpty())
        setGuessedWidths(guessFixedWidthColumns(lines));
    FixedWidthRows rows(m_reader, options.fixedWidths);
    const ProgressStep progress(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        m_reader.node().reportStep(progress, i);
        rows.add(lines.at(i), i);
    }
    rows.finish();
}

QList<int> FixedWidthReader::guessFixedWidthColumns(const QStringList &lines)
{
    if (lines.isEmpty())
        return {};
    QStringList nonBlank;
    // Every line that is not blank sets the width of the last column, not only those of the
    // sample, so that no longer line outside the sample loses its tail.
    int lineLength = 0;
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty()) {
            nonBlank.append(line);
            lineLength = std::max(lineLength, int(line.size()));
        }
    }
    const auto [first, end] = sampleRange(nonBlank.size(), lines.size());
    return widthsOfSample(nonBlank.mid(first, end - first), lineLength);
}

QList<int> FixedWidthReader::widthsOfSample(const QStringList &sample, int lineLength)
{
    const int groupSize = sample.size() <= 10 ? 2 : sample.size() <= 50 ? 5 : 10;
    const QList<QStringList> groups = splitIntoGroups(sample, groupSize);
    QList<QList<int>> groupStarts;
    QMap<int, int> groupsByStartCount;
    for (const QStringList &group : groups) {
        groupStarts.append(columnStartsOfGroup(group, lineLength));
        ++groupsByStartCount[groupStarts.last().size()];
    }
    int highest = 0;
    for (const int count : groupsByStartCount)
        highest = std::max(highest, count);

    // Among the groups of the most frequent start count, the first of the most frequent lists.
    QList<int> starts;
    int bestCount = 0;
    for (const QList<int> &candidate : groupStarts) {
        if (groupsByStartCount.value(candidate.size()) != highest)
            continue;
        int count = 0;
        for (const QList<int> &other : groupStarts) {
            if (groupsByStartCount.value(other.size()) == highest && other == candidate)
                ++count;
        }
        if (count > bestCount) {
            bestCount = count;
            starts = candidate;
        }
    }

    QList<int> widths;
    if (starts.isEmpty()) {
        widths.append(lineLength);
        return widths;
    }
    for (int i = 0; i + 1 < starts.size(); ++i)
        widths.append(starts.at(i + 1) - starts.at(i));
    widths.append(lineLength - starts.last());
    return widths;
}

QList<QStringList> FixedWidthReader::splitIntoGroups(const QStringList &lines, int size)
{
    QList<QStringList> groups;
    if (size <= 0)
        return groups;
    for (int start = 0; start < lines.size(); start += size)
        groups.append(lines.mid(start, size));
    if (groups.size() > 1 && groups.last().size() < size)
        groups.removeLast();
    return groups;
}

QList<int> FixedWidthReader::columnStartsOfGroup(const QStringList &group, int lineLength)
{
    QVector<bool> blank(std::max(lineLength, 0), true);
    for (const QString &line : group) {
        const int end = std::min(lineLength, int(line.size()));
        for (int p = 0; p < end; ++p) {
            if (!isBlank(line.at(p)))
                blank[p] = false;
        }
    }
    QList<int> starts;
    bool previousBlank = true;
    for (int p = 0; p < blank.size(); ++p) {
        if (previousBlank && !blank.at(p))
            starts.append(p);
        previousBlank = blank.at(p);
    }
    if (!starts.isEmpty() && starts.first() != 0)
        starts.first() = 0;
    return starts;
}

void FixedWidthReader::readPlainText(QTextStream &stream, qint64 estimatedCharacters)
{
    m_reader.dataset().clear();
    stream.seek(0);
    const int ignoredRows = m_reader.options().ignoredRows;
    int emptyRows = 0;
    int count = 0;
    readLines(stream, estimatedCharacters, true, [&](QStringView line) {
        if (count++ >= ignoredRows) {
            QStringList row {line.toString()};
            m_reader.addRow(row, emptyRows);
        }
    });
    m_reader.reportEmptyRows(emptyRows);
    m_reader.node().setStatus(NodeStatus::UpToDate, false);
}

void FixedWidthReader::readLines(QTextStream &stream, qint64 estimatedCharacters, bool reportProgress,
                                 const std::function<void(QStringView)> &addLine)
{
    qint64 consumed = 0;
    const ProgressStep progress(reportProgress ? estimatedCharacters : 0, 0.0, 1.0, characterProgressStep);
    // The line as read, its row and its cells may be held at once.
    const qint64 longest = RowBudget::longestRow(4.0);
    const auto splitLine = [&](QStringView line) { splitAtReturns(line, longest, addLine); };
    // Read in pieces and cut at line feeds here: the stream's own line reading rescans what it
    // holds each time it reads more, so a long line took time in the square of its length.
    constexpr qint64 pieceCharacters = 1 << 16;
    constexpr int longLine = 1 << 20;
    QString line;
    bool lineOpen = false;
    while (!stream.atEnd()) {
        const QString piece = stream.read(pieceCharacters);
        if (piece.isEmpty())
            break;
        MemoryGuard::check();
        const QStringView rest(piece);
        qsizetype start = 0;
        for (qsizetype feed = rest.indexOf(QLatin1Char('\n')); feed >= 0;
             feed = rest.indexOf(QLatin1Char('\n'), start)) {
            if (lineOpen) {
                line.append(rest.data() + start, int(feed - start));
                splitLine(line);
                line.clear();
                lineOpen = false;
            } else {
                splitLine(rest.mid(start, feed - start));
            }
            start = feed + 1;
        }
        if (start < rest.size()) {
            // A line long enough to grow many times is given the room the rest of the input could
            // need, up to the longest one allowed, so it is not copied at each growth.
            if (line.size() >= longLine && line.capacity() < longest)
                line.reserve(int(
                    std::min(longest, line.size() + std::max<qint64>(estimatedCharacters - consumed, 0))));
            line.append(rest.data() + start, int(rest.size() - start));
            lineOpen = true;
            if (line.size() >= longest)
                RowBudget::refuseLongRow();
        }
        const qint64 before = consumed;
        consumed += piece.size();
        m_reader.node().reportPassed(progress, before, std::min(consumed, estimatedCharacters));
    }
    if (lineOpen)
        splitLine(line);
}
