#include "fixedwidthreader.h"

#include "core/dataset.h"
#include "core/textblock.h"
#include "core/textutil.h"
#include "formats/input/delimitedparser.h"
#include "formats/input/inputreader.h"
#include "formats/input/rowbudget.h"
#include "services/memoryguard.h"

#include <QMap>
#include <QTextStream>
#include <QVector>

#include <algorithm>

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
        const QString line = view.toString();
        bool empty = true;
        // Widths count whole characters.
        int position = 0;
        for (const int width : m_widths) {
            const int end = advanceCharacters(line, position, width);
            const QStringView cell = DelimitedParser::cleanedCell(
                QStringView(line).mid(position, end - position), m_options.trimWhitespace,
                m_options.simplifyWhitespace, m_scratch);
            empty = empty && cell.isEmpty();
            m_block.appendCell(cell);
            position = end;
            if (position >= line.size())
                break;
        }
        if (m_options.ignoreEmptyRows && empty) {
            m_block.dropOpenRow();
            return;
        }
        m_block.endRow();
        if (m_block.textSize() >= fixedWidthBlockCharacters)
            m_reader.dataset().appendTextRows(m_block.takeAndRenew(fixedWidthBlockCharacters));
        if (m_options.fixedWidthSample.size() < sampleLineLimit)
            m_options.fixedWidthSample.append(line);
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
    // their number and length and once for the sample where the widths are guessed, then once to
    // cut them.
    const qint64 start = stream.pos();
    int dropped = 0;
    int lineCount = 0;
    const bool guessed = options.autoFixedWidths == ColumnWidthsMode::Automatic || options.fixedWidths.isEmpty();
    if (guessed) {
        int nonBlank = 0;
        int lineLength = 0;
        readLines(stream, estimatedCharacters, false, [&](QStringView line) {
            if (ignoreEmptyRows && line.isEmpty()) {
                ++dropped;
                return;
            }
            ++lineCount;
            if (!line.trimmed().isEmpty()) {
                ++nonBlank;
                lineLength = std::max(lineLength, int(line.size()));
            }
        });
        if (lineCount > 0) {
            const auto [first, end] = sampleRange(nonBlank, lineCount);
            QStringList sample;
            int index = 0;
            stream.seek(start);
            readLines(stream, estimatedCharacters, false, [&](QStringView line) {
                if ((ignoreEmptyRows && line.isEmpty()) || line.trimmed().isEmpty())
                    return;
                if (index >= first && index < end)
                    sample.append(line.toString());
                ++index;
            });
            setGuessedWidths(widthsOfSample(sample, lineLength));
            stream.seek(start);
        }
        dropped = 0;
    }
    if (!guessed || lineCount > 0) {
        FixedWidthRows rows(m_reader, options.fixedWidths);
        const ProgressStep progress(lineCount);
        int index = 0;
        readLines(stream, estimatedCharacters, !guessed, [&](QStringView line) {
            if (ignoreEmptyRows && line.isEmpty()) {
                ++dropped;
                return;
            }
            if (guessed)
                m_reader.node().reportStep(progress, index);
            rows.add(line, index++);
        });
        rows.finish();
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
    // A lone CR also ends a line; CR LF is one break.
    const auto splitLine = [&](QStringView line) {
        if (line.size() >= longest)
            RowBudget::refuseLongRow();
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        qsizetype start = 0;
        for (;;) {
            const qsizetype end = line.indexOf(QLatin1Char('\r'), start);
            addLine(line.mid(start, end < 0 ? -1 : end - start));
            if (end < 0)
                break;
            start = end + 1;
        }
    };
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
