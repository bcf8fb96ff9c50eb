#include "delimitedreader.h"

#include "core/dataset.h"
#include "core/enums.h"
#include "formats/input/inputreader.h"

#include <QStringList>
#include <QTextStream>

#include <algorithm>

namespace {

const int sampleLength = 4096;
const int chunkLength = 2048;
const int fieldReserve = 256;
const qint64 quotedProgressStep = 50000;
const qint64 unquotedProgressStep = 10000;

const QChar quote = QLatin1Char('"');
const QChar lineFeed = QLatin1Char('\n');
const QChar carriageReturn = QLatin1Char('\r');

const Delimiter candidates[] = {Delimiter::Comma, Delimiter::SemiColon, Delimiter::Pipe,
                                Delimiter::Caret, Delimiter::Tab,       Delimiter::UnitSeparator};

enum State {
    Start = 0,
    Unquoted = 1,
    QuoteOpened = 2,
    Quoted = 3,
    QuoteSeen = 4,
    FieldEnded = 5,
    RowEnded = 6
};
enum InputClass { DelimiterClass = 0, QuoteClass = 1, LineBreakClass = 2, OtherClass = 3 };

// New state by current state and character class.
const State transitions[7][4] = {
    {FieldEnded, QuoteOpened, RowEnded, Unquoted}, // Start
    {FieldEnded, Unquoted, RowEnded, Unquoted}, // Unquoted
    {Quoted, QuoteSeen, Quoted, Quoted}, // QuoteOpened
    {Quoted, QuoteSeen, Quoted, Quoted}, // Quoted
    {FieldEnded, Quoted, RowEnded, Quoted}, // QuoteSeen
    {FieldEnded, QuoteOpened, RowEnded, Unquoted}, // FieldEnded
    {FieldEnded, QuoteOpened, RowEnded, Unquoted}, // RowEnded
};

// Rows and their widths as the parsers record them. With pooled, the cells came from
// InputReader::pooledCellText.
struct RowCollector
{
    RowCollector(InputReader &owner, bool pooledCells)
        : reader(owner)
        , pooled(pooledCells)
    { }

    InputReader &reader;
    const bool pooled;
    int emptyRows = 0;
    int records = 0;
    QList<int> widths;
    QMap<int, int> widthCounts;

    // Whether the record being read is kept, not one of the ignored rows at the start.
    bool keepsRecord() const { return records >= reader.options().ignoredRows; }

    void addRecord(QStringList &row)
    {
        if (keepsRecord()) {
            const int width = row.size();
            if (pooled)
                reader.addPooledRow(row, emptyRows);
            else
                reader.addRow(row, emptyRows);
            widths.append(width);
            ++widthCounts[width];
        }
        ++records;
    }
};

} // namespace

DelimitedReader::DelimitedReader(InputReader &reader)
    : m_reader(reader)
{ }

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
                                     bool ignoreRepeatedDelimiters)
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
    if (quoted)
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
    InputNodeContext &node = m_reader.node();
    RowCollector rows {m_reader, true};
    State state = Start;
    QString field;
    field.reserve(fieldReserve);
    QStringList row;
    int lastWidth = 0;
    int quoteRecord = 0;
    qint64 consumed = 0;
    qint64 nextReport = quotedProgressStep;
    // Inside quotes only a quote can end the field, unless the quote is the delimiter.
    const bool quoteEndsQuoted = delimiter != quote;
    // Outside quotes, characters above the delimiter and the line breaks never end a field.
    const ushort aboveFieldEnds = std::max(delimiter.unicode(), carriageReturn.unicode());

    // The cell is cleaned and pooled straight from the buffer, which keeps its reserve.
    auto endField = [&] {
        if (rows.keepsRecord())
            row.append(m_reader.pooledCellText(ColumnIndex(row.size()), field));
        else
            row.append(QString());
        field.resize(0);
    };
    auto endRow = [&] {
        lastWidth = row.size();
        rows.addRecord(row);
        row = QStringList();
        row.reserve(lastWidth);
    };
    auto reportProgress = [&] {
        while (consumed >= nextReport) {
            node.reportProgress(std::min(nextReport, estimatedCharacters), estimatedCharacters,
                                quotedProgressStep, 0.0, 1.0);
            nextReport += quotedProgressStep;
        }
    };

    for (;;) {
        QString chunk = stream.read(chunkLength);
        if (chunk.isEmpty())
            break;
        // Never split a CR LF pair between two chunks.
        while (chunk.endsWith(carriageReturn) && !stream.atEnd())
            chunk += stream.read(1);

        const QChar *chars = chunk.constData();
        const int length = chunk.size();
        int i = 0;
        while (i < length) {
            // Inside a field, a run of characters that leave the state as it is is copied at once.
            if (state == Unquoted || state == Quoted) {
                const int start = i;
                if (state == Unquoted) {
                    while (
                        i < length
                        && (chars[i].unicode() > aboveFieldEnds
                            || (chars[i] != delimiter && chars[i] != lineFeed && chars[i] != carriageReturn)))
                        ++i;
                } else {
                    while (i < length && (chars[i] != quote || !quoteEndsQuoted))
                        ++i;
                }
                field.append(chars + start, i - start);
                consumed += i - start;
                reportProgress();
                if (i == length)
                    break;
            }

            const QChar c = chars[i++];
            ++consumed;
            InputClass charClass;
            if (c == delimiter) {
                charClass = DelimiterClass;
            } else if (c == quote) {
                charClass = QuoteClass;
            } else if (c == lineFeed) {
                charClass = LineBreakClass;
            } else if (c == carriageReturn) {
                if (state == QuoteOpened || state == Quoted) {
                    charClass = LineBreakClass;
                } else if (i < length && chars[i] == lineFeed) {
                    // The LF that follows ends the row.
                    reportProgress();
                    continue;
                } else {
                    charClass = LineBreakClass;
                }
            } else {
                charClass = OtherClass;
            }

            state = transitions[state][charClass];
            switch (state) {
            case Unquoted:
            case Quoted:
                field.append(c);
                break;
            case QuoteOpened:
                field.resize(0);
                quoteRecord = rows.records;
                break;
            case FieldEnded:
                if (!(field.isEmpty() && ignoreRepeatedDelimiters))
                    endField();
                break;
            case RowEnded:
                endField();
                endRow();
                break;
            default:
                break;
            }
            reportProgress();
        }
    }

    // A quote that never closed took the rest of the input into one value.
    if (state == QuoteOpened || state == Quoted)
        m_reader.addWarning(QStringLiteral("The quote opened in input row %1 is not closed: the rest of the "
                                           "input was read into one value.")
                                .arg(quoteRecord + 1));
    if (!field.isEmpty() || !row.isEmpty()) {
        endField();
        rows.addRecord(row);
    }
    m_reader.reportEmptyRows(rows.emptyRows);
    if (rows.widthCounts.size() > 1)
        reportRaggedRows(rows.widthCounts, rows.widths);
}

void DelimitedReader::parseDelimitedUnquoted(QTextStream &stream, qint64 estimatedCharacters, QChar delimiter,
                                             bool ignoreRepeatedDelimiters)
{
    m_reader.dataset().clear();
    stream.seek(0);
    RowCollector rows {m_reader, false};
    qint64 consumed = 0;
    QString line;
    while (stream.readLineInto(&line)) {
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
        const QVector<QStringRef> parts = line.splitRef(carriageReturn);
        for (const QStringRef &part : parts) {
            if (rows.records >= m_reader.options().ignoredRows) {
                QStringList cells;
                for (const QStringRef &cell : part.split(delimiter))
                    cells.append(cell.toString());
                rows.addRecord(cells);
            } else {
                ++rows.records;
            }
            const qint64 before = consumed;
            consumed = std::min(consumed + part.size() + 2, estimatedCharacters);
            m_reader.reportPassedStep(before, consumed, estimatedCharacters, unquotedProgressStep);
        }
    }
    m_reader.reportEmptyRows(rows.emptyRows);
    if (rows.widthCounts.size() > 1)
        reportRaggedRows(rows.widthCounts, rows.widths);
}

void DelimitedReader::reportRaggedRows(const QMap<int, int> &widthCounts, const QList<int> &widths)
{
    m_reader.addWarning(QStringLiteral("Number of values per row vary:"));
    for (auto it = widthCounts.cbegin(); it != widthCounts.cend(); ++it) {
        const int width = it.key();
        const int count = it.value();
        m_reader.addWarning(QStringLiteral("%1 input %2 %3 %4")
                                .arg(count)
                                .arg(count == 1 ? QStringLiteral("row has") : QStringLiteral("rows have"))
                                .arg(width)
                                .arg(width == 1 ? QStringLiteral("value") : QStringLiteral("values"))
                            + QStringLiteral(": E.g. input row %1")
                                  .arg(m_reader.options().ignoredRows + 1 + widths.indexOf(width)));
    }
}
