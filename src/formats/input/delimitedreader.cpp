#include "delimitedreader.h"

#include "core/batchpipeline.h"
#include "core/dataset.h"
#include "core/enums.h"
#include "core/quoting.h"
#include "core/runcontext.h"
#include "core/taskpool.h"
#include "core/textutil.h"
#include "formats/input/delimitedparser.h"
#include "formats/input/inputreader.h"
#include "formats/input/rowboundaryscanner.h"
#include "formats/input/rowbudget.h"
#include "services/memoryguard.h"

#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const int sampleLength = 4096;
const int chunkLength = 2048;
// The characters of rows gathered before they go to the dataset as one block.
const int blockCharacters = 1 << 18;
const qint64 quotedProgressStep = 50000;
const qint64 unquotedProgressStep = 10000;

const QChar readerCarriageReturn = QLatin1Char('\r');
const char byteOrderMark[] = "\xEF\xBB\xBF";

const Delimiter candidates[] = {Delimiter::Comma, Delimiter::SemiColon, Delimiter::Pipe,
                                Delimiter::Caret, Delimiter::Tab,       Delimiter::UnitSeparator};

// Rows and their widths as the parsers record them.
struct RowCollector
{
    explicit RowCollector(InputReader &owner)
        : reader(owner)
    { }

    InputReader &reader;
    int emptyRows = 0;
    int records = 0;
    QMap<int, DelimitedReader::WidthCount> widthCounts;
    int rowsCounted = 0;
    // Rows mostly have one width: the map is looked up only when it changes.
    int lastWidth = -1;
    DelimitedReader::WidthCount *lastCount = nullptr;

    void countWidth(int width)
    {
        if (width != lastWidth) {
            auto found = widthCounts.find(width);
            if (found == widthCounts.end())
                found = widthCounts.insert(width, {0, rowsCounted});
            lastCount = &found.value();
            lastWidth = width;
        }
        ++lastCount->rows;
        ++rowsCounted;
    }

    // Whether the record being read is kept, not one of the ignored rows at the start.
    bool keepsRecord() const { return records >= reader.options().ignoredRows; }

    // The completed rows of a chunk, handed to the dataset as one block of text: the rows not
    // kept are left out first.
    void addParsedBlock(ParsedRows &parsed)
    {
        const bool ignoreEmpty = reader.options().ignoreEmptyRows;
        const int count = parsed.rowCount();
        std::vector<bool> kept(size_t(count), true);
        int keptCount = 0;
        int recordsKept = 0;
        for (int r = 0; r < count; ++r) {
            if (keepsRecord()) {
                // An empty row left out still counts among the widths, as a row added one by one
                // does.
                countWidth(parsed.width(r));
                ++recordsKept;
                if (ignoreEmpty && rowIsEmpty(parsed, r)) {
                    kept[size_t(r)] = false;
                    ++emptyRows;
                } else {
                    ++keptCount;
                }
            } else {
                kept[size_t(r)] = false;
            }
            ++records;
        }
        reader.probeAllocation(recordsKept);
        Dataset &data = reader.dataset();
        if (keptCount == count) {
            data.appendTextRows(std::move(parsed));
            parsed = ParsedRows();
            return;
        }
        ParsedRows compact;
        for (int r = 0; r < count; ++r) {
            if (!kept[size_t(r)])
                continue;
            for (int c = parsed.firstCell(r); c < parsed.endCell(r); ++c)
                compact.appendCell(parsed.cell(c));
            compact.endRow();
        }
        data.appendTextRows(std::move(compact));
    }

    static bool rowIsEmpty(const ParsedRows &parsed, int r)
    {
        for (int c = parsed.firstCell(r); c < parsed.endCell(r); ++c) {
            if (!parsed.cell(c).isEmpty())
                return false;
        }
        return true;
    }

    void finish(DelimitedReader &delimited)
    {
        reader.reportEmptyRows(emptyRows);
        if (widthCounts.size() > 1)
            delimited.reportRaggedRows(widthCounts);
    }
};

// A chunk of a file that ends where a row ends, or at the end of the file, and its rows. Once
// joined, the rows go to the dataset as they are and the chunk is used again for its bytes.
struct ParsedChunk
{
    QByteArray bytes;
    bool first = false;
    ParsedRows rows;
    bool quoteOpen = false;
    int quoteRow = 0;
    // A chunk ends at a line break, never inside a byte sequence, so the counts of the chunks add
    // up to the file's.
    qint64 invalidUtf8 = 0;
    // What the chunk's last bytes made, to size the lists for the next ones.
    double cellsPerByte = 0;
    double rowsPerByte = 0;
};

// Runs on a thread of the pool: touches nothing but the chunk.
void parseChunk(ParsedChunk &chunk, QChar delimiter, bool ignoreRepeatedDelimiters, bool trim, bool simplify)
{
    // With its size: the QByteArray form would stop at a NUL byte, which the one-piece read keeps.
    QString text = QString::fromUtf8(chunk.bytes.constData(), chunk.bytes.size());
    chunk.invalidUtf8 = invalidUtf8Count(chunk.bytes.constData(), chunk.bytes.size());
    // The decoder drops a byte-order mark at the start of any chunk; only the file's own is no text.
    if (!chunk.first && chunk.bytes.startsWith(byteOrderMark))
        text.prepend(QChar(0xfeff));
    DelimitedParser parser(delimiter, ignoreRepeatedDelimiters, trim, simplify);
    ParsedRows &rows = parser.rows();
    rows = std::move(chunk.rows);
    rows.clear();
    // The cells take at most the characters of the chunk, as a rule, and the rows of one file are
    // much alike: the lists are sized once instead of grown.
    const double bytes = double(chunk.bytes.size());
    rows.reserve(text.size(), size_t(bytes * chunk.cellsPerByte * 1.05) + 16,
                 size_t(bytes * chunk.rowsPerByte * 1.05) + 16);
    parser.parse(text.constData(), text.size());
    parser.finish();
    if (bytes > 0) {
        chunk.cellsPerByte = double(rows.cellCount()) / bytes;
        chunk.rowsPerByte = double(rows.rowCount()) / bytes;
    }
    chunk.rows = std::move(rows);
    chunk.quoteOpen = parser.quoteOpen();
    chunk.quoteRow = parser.quoteRow();
}

} // namespace

DelimitedReader::DelimitedReader(InputReader &reader)
    : m_reader(reader)
{ }

void DelimitedReader::read(QTextStream &stream, qint64 estimatedCharacters, QIODevice *utf8File)
{
    const InputSource &source = m_reader.source();
    QChar delimiter;
    if (source.delimiter == Delimiter::Automatic) {
        QString note;
        delimiter = guessDelimiter(stream, note);
        m_reader.addInfo(note);
    } else {
        const QString problem = delimiterProblem(source.delimiter, source.customDelimiter);
        if (!problem.isEmpty()) {
            m_reader.node().setStatus(NodeStatus::Error, true);
            m_reader.addWarning(problem);
            return;
        }
        delimiter = delimiterChar(source.delimiter, source.customDelimiter);
    }
    parseDelimited(stream, estimatedCharacters, delimiter, m_reader.options().ignoreRepeatedDelimiters,
                   utf8File);
}

QChar DelimitedReader::guessDelimiter(QTextStream &stream, QString &note)
{
    stream.seek(0);
    const QString sample = stream.read(sampleLength);
    int counts[std::size(candidates)];
    int best = 0;
    for (size_t i = 0; i < std::size(candidates); ++i) {
        counts[i] = sample.count(delimiterChar(candidates[i], QChar()));
        if (counts[i] > counts[best])
            best = int(i);
    }
    QStringList found;
    for (size_t i = 0; i < std::size(candidates); ++i)
        found.append(QStringLiteral("%1 %2").arg(counts[i]).arg(delimiterName(candidates[i])));
    note = QStringLiteral("Delimiter=Automatic guesses '%1'. Set 'Delimiter' option to change.\n")
               .arg(delimiterName(candidates[best]))
        + QStringLiteral("First %1 characters contain: %2\n")
              .arg(sample.size())
              .arg(found.join(QStringLiteral(", ")));
    return delimiterChar(candidates[best], QChar());
}

void DelimitedReader::parseDelimited(QTextStream &stream, qint64 estimatedCharacters, QChar delimiter,
                                     bool ignoreRepeatedDelimiters, QIODevice *utf8File)
{
    bool quoted = true;
    switch (m_reader.options().quoting) {
    case Quoting::Quoted:
        break;
    case Quoting::Unquoted:
        quoted = false;
        break;
    default:
        quoted = delimiter != QLatin1Char('\t');
        m_reader.addInfo(QStringLiteral("Quoting=Automatic guesses '%1'. Set 'Quoting' option to change.\n")
                             .arg(quotingName(quoted ? Quoting::Quoted : Quoting::Unquoted)));
        break;
    }
    // The chunks are cut at bytes that stand for the delimiter, the quote or a line break.
    const bool parallel = utf8File && delimiter.unicode() < 0x80
        && m_reader.context().sharesOut(ThreadWork::ReadBatches, utf8File->size());
    if (quoted && parallel)
        parseDelimitedParallel(*utf8File, estimatedCharacters, delimiter, ignoreRepeatedDelimiters);
    else if (quoted)
        parseDelimitedQuoted(stream, estimatedCharacters, delimiter, ignoreRepeatedDelimiters);
    else
        parseDelimitedUnquoted(stream, estimatedCharacters, delimiter, ignoreRepeatedDelimiters);
    m_reader.node().setStatus(NodeStatus::UpToDate, false);
}

void DelimitedReader::parseDelimitedQuoted(QTextStream &stream, qint64 estimatedCharacters, QChar delimiter,
                                           bool ignoreRepeatedDelimiters)
{
    m_reader.dataset().clear();
    stream.seek(0);
    const InputOptions &options = m_reader.options();
    RowCollector rows {m_reader};
    DelimitedParser parser(delimiter, ignoreRepeatedDelimiters, options.trimWhitespace,
                           options.simplifyWhitespace);
    const ProgressStep progress(estimatedCharacters, 0.0, 1.0, quotedProgressStep);
    // The stream's text and the cells parsed from it.
    const qint64 longest = RowBudget::longestRow(4.0);
    qint64 consumed = 0;
    for (;;) {
        QString chunk = stream.read(chunkLength);
        if (chunk.isEmpty())
            break;
        // Never split a CR LF pair between two chunks.
        while (chunk.endsWith(readerCarriageReturn) && !stream.atEnd())
            chunk += stream.read(1);
        parser.parse(chunk.constData(), chunk.size());
        // Taking rows copies the row under way, so only once one ended.
        if (parser.rows().textSize() >= blockCharacters && parser.rows().rowCount() > 0) {
            ParsedRows completed = parser.takeCompletedRows();
            rows.addParsedBlock(completed);
        }
        if (parser.rows().textSize() + parser.fieldLength() >= longest)
            RowBudget::refuseLongRow();
        MemoryGuard::check();
        m_reader.node().reportPassed(progress, consumed, consumed + chunk.size());
        consumed += chunk.size();
    }
    parser.finish();
    rows.addParsedBlock(parser.rows());
    warnOfOpenQuote(parser.quoteOpen(), parser.quoteRow());
    rows.finish(*this);
}

void DelimitedReader::parseDelimitedParallel(QIODevice &file, qint64 estimatedCharacters, QChar delimiter,
                                             bool ignoreRepeatedDelimiters)
{
    m_reader.dataset().clear();
    const RunContext::ParallelReading &settings = m_reader.context().parallelReading;
    const int threads = m_reader.context().threadsFor(ThreadWork::ReadBatches);
    const int chunkBytes = std::max(settings.chunkBytes, 1);
    const InputOptions &options = m_reader.options();
    const bool trim = options.trimWhitespace;
    const bool simplify = options.simplifyWhitespace;
    RowCollector rows {m_reader};
    const ProgressStep progress(estimatedCharacters, 0.0, 1.0, quotedProgressStep);
    RowBoundaryScanner scanner(char(delimiter.unicode()));

    BatchPipeline<ParsedChunk> parsing(threads);

    bool first = true;
    // The chunk takes the bytes read as they are, up to end; what follows goes on in the
    // chunk's old buffer.
    auto dispatch = [&](QByteArray &pending, qsizetype end) {
        std::unique_ptr<ParsedChunk> chunk = parsing.spare();
        std::swap(chunk->bytes, pending);
        const qsizetype rest = chunk->bytes.size() - end;
        pending.resize(rest);
        if (rest > 0)
            std::memcpy(pending.data(), chunk->bytes.constData() + end, size_t(rest));
        chunk->bytes.resize(end);
        chunk->first = first;
        first = false;
        parsing.start(std::move(chunk),
                      [delimiter, ignoreRepeatedDelimiters, trim, simplify](ParsedChunk &target) {
                          parseChunk(target, delimiter, ignoreRepeatedDelimiters, trim, simplify);
                      });
    };

    file.seek(0);
    QByteArray pending;
    bool atEnd = false;
    qint64 read = 0;
    bool quoteOpen = false;
    int quoteRow = 0;
    qint64 invalidUtf8 = 0;
    // A row's bytes, its decoded text and its parsed cells are held at once.
    const qint64 longest = RowBudget::longestRow(5.0);
    for (;;) {
        while (!atEnd && !parsing.isFull()) {
            const qsizetype kept = pending.size();
            pending.resize(kept + chunkBytes);
            const qint64 got = file.read(pending.data() + kept, chunkBytes);
            pending.resize(kept + qsizetype(std::max<qint64>(got, 0)));
            if (got <= 0) {
                atEnd = true;
                if (!pending.isEmpty())
                    dispatch(pending, pending.size());
                break;
            }
            MemoryGuard::check();
            m_reader.node().reportPassed(progress, read, read + got);
            read += got;
            const qsizetype end = scanner.scan(pending);
            if (end > 0) {
                dispatch(pending, end);
                scanner.dropped(end);
            } else if (pending.size() >= longest) {
                RowBudget::refuseLongRow();
            }
        }
        if (parsing.isEmpty())
            break;
        ParsedChunk &chunk = parsing.first();
        if (chunk.quoteOpen) {
            quoteOpen = true;
            quoteRow = rows.records + chunk.quoteRow;
        }
        invalidUtf8 += chunk.invalidUtf8;
        rows.addParsedBlock(chunk.rows);
        parsing.dropFirst(true);
    }
    warnOfOpenQuote(quoteOpen, quoteRow);
    rows.finish(*this);
    m_reader.setInvalidUtf8Count(invalidUtf8);
}

void DelimitedReader::parseDelimitedUnquoted(QTextStream &stream, qint64 estimatedCharacters, QChar delimiter,
                                             bool ignoreRepeatedDelimiters)
{
    m_reader.dataset().clear();
    stream.seek(0);
    const InputOptions &options = m_reader.options();
    RowCollector rows {m_reader};
    ParsedRows block;
    QString scratch;
    qint64 consumed = 0;
    const ProgressStep progress(estimatedCharacters, 0.0, 1.0, unquotedProgressStep);
    // The line as read and its cells.
    const qint64 longest = RowBudget::longestRow(4.0);
    QString line;
    while (stream.readLineInto(&line, longest)) {
        if (line.size() >= longest)
            RowBudget::refuseLongRow();
        if (ignoreRepeatedDelimiters) {
            // Every run of delimiters becomes one, also at the start and the end.
            int out = 0;
            QChar *chars = line.data();
            for (int i = 0; i < line.size(); ++i) {
                if (chars[i] == delimiter && out > 0 && chars[out - 1] == delimiter)
                    continue;
                chars[out++] = chars[i];
            }
            line.truncate(out);
        }
        const QVector<QStringRef> parts = line.splitRef(readerCarriageReturn);
        for (const QStringRef &part : parts) {
            const QStringView row(part);
            qsizetype start = 0;
            for (;;) {
                const qsizetype end = row.indexOf(delimiter, start);
                const QStringView cell = row.mid(start, (end < 0 ? row.size() : end) - start);
                block.appendCell(DelimitedParser::cleanedCell(cell, options.trimWhitespace,
                                                              options.simplifyWhitespace, scratch));
                if (end < 0)
                    break;
                start = end + 1;
            }
            block.endRow();
            if (block.textSize() >= blockCharacters) {
                rows.addParsedBlock(block);
                block = ParsedRows();
            }
            const qint64 before = consumed;
            consumed = std::min(consumed + part.size() + 2, estimatedCharacters);
            m_reader.node().reportPassed(progress, before, consumed);
        }
    }
    rows.addParsedBlock(block);
    rows.finish(*this);
}

void DelimitedReader::warnOfOpenQuote(bool quoteOpen, int quoteRow)
{
    // A quote that never closed took the rest of the input into one value.
    if (quoteOpen)
        m_reader.addWarning(QStringLiteral("The quote opened in input row %1 is not closed: the rest of the "
                                           "input was read into one value.")
                                .arg(quoteRow + 1));
}

void DelimitedReader::reportRaggedRows(const QMap<int, WidthCount> &widthCounts)
{
    m_reader.addWarning(QStringLiteral("Number of values per row vary:"));
    for (auto it = widthCounts.cbegin(); it != widthCounts.cend(); ++it) {
        const int width = it.key();
        const int count = it.value().rows;
        m_reader.addWarning(QStringLiteral("%1 input %2 %3 %4")
                                .arg(count)
                                .arg(count == 1 ? QStringLiteral("row has") : QStringLiteral("rows have"))
                                .arg(width)
                                .arg(width == 1 ? QStringLiteral("value") : QStringLiteral("values"))
                            + QStringLiteral(": E.g. input row %1")
                                  .arg(m_reader.options().ignoredRows + 1 + it.value().firstRow));
    }
}
