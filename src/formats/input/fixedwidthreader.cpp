#include "fixedwidthreader.h"

#include "core/dataset.h"
#include "core/textutil.h"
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
const qint64 lineProgressStep = 1000;
const qint64 characterProgressStep = 10000;

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

FixedWidthReader::FixedWidthReader(InputReader &reader)
    : m_reader(reader)
{ }

void FixedWidthReader::readFixedWidth(QTextStream &stream, qint64 estimatedCharacters)
{
    int dropped = 0;
    const bool ignoreEmptyRows = m_reader.options().ignoreEmptyRows;
    QStringList lines;
    // The widths are guessed from all lines, so they are read before any is cut.
    readLines(stream, estimatedCharacters, false, [&](QStringView line) {
        if (ignoreEmptyRows && line.isEmpty())
            ++dropped;
        else
            lines.append(line.toString());
    });
    parseFixedWidth(lines);
    m_reader.reportEmptyRows(dropped);
    m_reader.node().setStatus(NodeStatus::UpToDate, false);
}

void FixedWidthReader::parseFixedWidth(const QStringList &lines)
{
    InputOptions &options = m_reader.options();
    options.fixedWidthSample.clear();
    if (lines.isEmpty())
        return;
    const bool automatic = options.autoFixedWidths == ColumnWidthsMode::Automatic;
    if (automatic || options.fixedWidths.isEmpty()) {
        options.fixedWidths = guessFixedWidthColumns(lines);
        if (automatic)
            m_reader.addInfo(
                QStringLiteral(
                    "Columns=Automatic guesses %1 columns. Set 'Columns' option to '%2' to change.\n")
                    .arg(options.fixedWidths.size())
                    .arg(columnWidthsModeName(ColumnWidthsMode::Manual)));
    }
    const QList<int> widths = options.fixedWidths;
    Dataset &dataset = m_reader.dataset();
    dataset.setColumnCount(widths.size());

    InputNodeContext &node = m_reader.node();
    int rowsAdded = 0;
    const ProgressStep progress(lines.size(), 0.0, 1.0, lineProgressStep);
    for (int i = 0; i < lines.size(); ++i) {
        node.reportStep(progress, i);
        if (i < options.ignoredRows)
            continue;
        m_reader.probeAllocation();
        const QString &line = lines.at(i);
        QStringList cells;
        // Widths count whole characters.
        int position = 0;
        for (const int width : widths) {
            const int end = advanceCharacters(line, position, width);
            QString cell = line.mid(position, end - position);
            m_reader.cleanCell(cell);
            cells.append(std::move(cell));
            position = end;
            if (position >= line.size())
                break;
        }
        if (options.ignoreEmptyRows && isAllEmpty(cells))
            continue;
        dataset.appendRow(std::move(cells), true);
        if (options.fixedWidthSample.size() < sampleLineLimit)
            options.fixedWidthSample.append(line);
        ++rowsAdded;
    }
    if (options.fixedWidthSample.size() < rowsAdded)
        options.fixedWidthSample.append(
            QStringLiteral("(+%1 more rows)").arg(rowsAdded - options.fixedWidthSample.size()));
}

QList<int> FixedWidthReader::guessFixedWidthColumns(const QStringList &lines)
{
    if (lines.isEmpty())
        return {};
    QStringList sample;
    // Every line that is not blank sets the width of the last column, not only those of the
    // sample, so that no longer line outside the sample loses its tail.
    int lineLength = 0;
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty()) {
            sample.append(line);
            lineLength = std::max(lineLength, int(line.size()));
        }
    }
    if (sample.size() > 20) {
        const int target = std::min(int(0.9 * lines.size()), guessLineLimit);
        sample.removeFirst();
        bool fromEnd = true;
        while (sample.size() > target) {
            if (fromEnd)
                sample.removeLast();
            else
                sample.removeFirst();
            fromEnd = !fromEnd;
        }
    }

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
