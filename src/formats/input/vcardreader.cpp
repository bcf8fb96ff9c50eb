#include "vcardreader.h"

#include "core/textnumbers.h"
#include "formats/input/delimitedparser.h"
#include "formats/input/headerlist.h"
#include "formats/input/inputreader.h"
#include "formats/input/recordrows.h"
#include "formats/input/textbatch.h"
#include "services/memoryguard.h"

#include <QStringView>

#include <algorithm>
#include <functional>
#include <vector>

QString unfoldVCardText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    const int size = text.size();
    const auto isFoldSpace = [&](int i) {
        return i < size && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'));
    };
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n')
            && isFoldSpace(i + 2)) {
            i += 2;
            continue;
        }
        if (c == QLatin1Char('\n') && isFoldSpace(i + 1)) {
            ++i;
            continue;
        }
        result.append(c);
    }
    return result;
}

namespace {

// Rows go to the dataset in blocks of about this many characters.
constexpr int vCardBlockCharacters = 1 << 18;
// What a property of a card holds besides its value's text: its name's number, its value's end,
// and, for a name new in its batch, its place and its slots in the batch's index. And what a card's
// new column adds to the header besides its name's text.
constexpr qint64 bytesPerProperty = sizeof(QStringView) + 4 * sizeof(int);
constexpr qint64 bytesPerNewColumn = 64;

// Whether some line break has a space or a tab after it, that is whether unfolding changes text.
bool hasFoldedLine(const QString &text)
{
    const QChar *const end = text.constData() + text.size();
    for (const QChar *at = text.constData(); at + 1 < end; ++at) {
        if (*at == QLatin1Char('\n') && (at[1] == QLatin1Char(' ') || at[1] == QLatin1Char('\t')))
            return true;
    }
    return false;
}

// The lines of a text that are not empty, one at a time, as places in it: neither the lines nor
// a list of them are ever copied.
class VCardLines
{
public:
    explicit VCardLines(const QString &text)
        : m_at(text.constData())
        , m_end(text.constData() + text.size())
    { }

    // The next line that is not empty; false at the end of the text.
    bool next(QStringView &line)
    {
        while (m_at < m_end) {
            const QChar *start = m_at;
            const QChar *at = start;
            while (at < m_end && *at != QLatin1Char('\n') && *at != QLatin1Char('\r'))
                ++at;
            m_at = at;
            if (m_at + 1 < m_end && *m_at == QLatin1Char('\r') && m_at[1] == QLatin1Char('\n'))
                ++m_at;
            if (m_at < m_end)
                ++m_at;
            if (at > start) {
                line = QStringView(start, at);
                return true;
            }
        }
        return false;
    }
    // The next line without moving past it.
    bool peek(QStringView &line) const { return VCardLines(*this).next(line); }

private:
    const QChar *m_at;
    const QChar *m_end;
};

qint64 vCardLineCount(const QString &text)
{
    VCardLines lines(text);
    QStringView line;
    qint64 count = 0;
    while (lines.next(line))
        ++count;
    return count;
}

// A card of this many properties makes room for its new columns before it places them.
constexpr int wideCardProperties = 1 << 12;

bool endsInSoftLineBreak(QStringView value)
{
    int last = int(value.size()) - 1;
    while (last >= 0 && (value.at(last) == QLatin1Char(' ') || value.at(last) == QLatin1Char('\t')))
        --last;
    return last >= 0 && value.at(last) == QLatin1Char('=');
}

// The cards of a stretch of text that starts outside any card: parsed on a thread of the pool,
// then placed in the rows in the order of the text.
struct VCardBatch : TextBatch
{
    // The text with its folded lines joined, where any are.
    QString unfolded;
    int begins = 0;
    int ends = 0;
    // Whether the text is white space only.
    bool blank = true;
    // The property names numbered in the order first met, as places in the text.
    TextNumbers names;
    // The properties of the cards ended, one after another: the number of each one's name, and
    // where its value ends in values.
    std::vector<int> propertyNames;
    std::vector<int> valueEnds;
    QString values;
    // Where each card's properties end.
    std::vector<int> cardEnds;

    QStringView value(int property) const
    {
        const int start = property == 0 ? 0 : valueEnds[size_t(property) - 1];
        return QStringView(values).mid(start, valueEnds[size_t(property)] - start);
    }

    // Finds the cards; lineRead, where given, is called with the number of each line before it
    // is parsed and the number of lines.
    void parse(bool trim, bool simplify, const std::function<void(qint64, qint64)> &lineRead);

private:
    // The number of name; likely is the number the name in the same place of the card before had.
    int nameNumber(QStringView name, int likely)
    {
        if (likely >= 0 && names.text(likely) == name)
            return likely;
        return names.add(name);
    }
    // Leaves out the properties of a card not ended.
    void dropOpenCard()
    {
        const size_t kept = cardEnds.empty() ? 0 : size_t(cardEnds.back());
        propertyNames.resize(kept);
        valueEnds.resize(kept);
        values.resize(kept == 0 ? 0 : valueEnds.back());
    }
};

void VCardBatch::parse(bool trim, bool simplify, const std::function<void(qint64, qint64)> &lineRead)
{
    const QLatin1String begin("BEGIN:VCARD");
    const QLatin1String end("END:VCARD");
    const QLatin1String version("VERSION");
    begins = ends = 0;
    names.clear();
    cardEnds.clear();
    dropOpenCard();
    // A view: trimming the text itself would copy all of it.
    blank = QStringView(text).trimmed().isEmpty();
    // A text with no folded line, as this program writes, is read where it stands.
    const bool folded = hasFoldedLine(text);
    if (folded)
        unfolded = unfoldVCardText(text);
    const QString &source = folded ? unfolded : text;
    const qint64 lineCount = lineRead ? vCardLineCount(source) : 0;
    VCardLines lines(source);
    QString value;
    QString scratch;
    // Where the card before starts among the properties, and how many it has.
    size_t previousStart = 0;
    size_t previousCount = 0;
    bool cardOpen = false;
    QStringView line;
    for (qint64 i = 0; lines.next(line); ++i) {
        if (lineRead)
            lineRead(i, lineCount);
        MemoryGuard::check();
        const QStringView trimmed = line.trimmed();
        if (trimmed == begin) {
            ++begins;
            cardOpen = true;
            dropOpenCard();
        } else if (trimmed == end) {
            ++ends;
            if (cardOpen) {
                previousStart = cardEnds.empty() ? 0 : size_t(cardEnds.back());
                previousCount = propertyNames.size() - previousStart;
                cardEnds.push_back(int(propertyNames.size()));
            }
            cardOpen = false;
        } else if (cardOpen) {
            const int colon = int(line.indexOf(QLatin1Char(':')));
            if (colon < 0)
                continue;
            const QStringView name = line.left(colon).trimmed();
            if (name == version)
                continue;
            QStringView rest = line.mid(colon + 1);
            // A quoted-printable value (vCard 2.1) goes on past a line that ends in "=", the
            // soft line break, which is left out.
            if (name.contains(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive)
                && endsInSoftLineBreak(rest)) {
                value = rest.toString();
                QStringView next;
                while (endsInSoftLineBreak(value) && lines.peek(next) && next.trimmed() != end) {
                    value.truncate(value.lastIndexOf(QLatin1Char('=')));
                    lines.next(next);
                    ++i;
                    value.append(next.data(), int(next.size()));
                }
                rest = value;
            }
            const QStringView cleaned = DelimitedParser::cleanedCell(rest, trim, simplify, scratch);
            const size_t property = propertyNames.size() - (cardEnds.empty() ? 0 : size_t(cardEnds.back()));
            const int likely = property < previousCount ? propertyNames[previousStart + property] : -1;
            propertyNames.push_back(nameNumber(name, likely));
            values.append(cleaned.data(), int(cleaned.size()));
            valueEnds.push_back(values.size());
            MemoryGuard::addGrowth(2 * cleaned.size() + bytesPerProperty);
        }
    }
    // A card that never ends leaves no trace, not even a column.
    dropOpenCard();
}

// Where a stretch of text read may be cut: after a line of END:VCARD alone that starts a line and
// is not folded on. A card never goes on past such a line, so each stretch starts outside a card.
struct LastCardEnd
{
    static char16_t at(const QByteArray &text, qsizetype i) { return uchar(text.at(int(i))); }
    static char16_t at(const QString &text, qsizetype i) { return text.at(int(i)).unicode(); }

    // The end of the last such line in pending that the text from from on completes, or -1: its
    // break or the character after it came from there.
    template<typename Text>
    qsizetype operator()(const Text &pending, qsizetype from) const
    {
        static constexpr char endLine[] = "END:VCARD";
        constexpr qsizetype endLength = sizeof(endLine) - 1;
        for (qsizetype cut = pending.size() - 1; cut >= std::max<qsizetype>(from, 1); --cut) {
            if (at(pending, cut - 1) != u'\n' || at(pending, cut) == u' ' || at(pending, cut) == u'\t')
                continue;
            qsizetype lineEnd = cut - 1;
            if (lineEnd > 0 && at(pending, lineEnd - 1) == u'\r')
                --lineEnd;
            const qsizetype lineStart = lineEnd - endLength;
            if (lineStart < 0 || (lineStart > 0 && at(pending, lineStart - 1) != u'\n'))
                continue;
            bool matches = true;
            for (qsizetype k = 0; k < endLength && matches; ++k)
                matches = at(pending, lineStart + k) == char16_t(endLine[k]);
            if (matches)
                return cut;
        }
        return -1;
    }
};

// Makes room in the header for the names of a card not in it yet: the header then grows once,
// while little of the card's row is made, instead of doubling when a wide card has nearly filled
// the ceiling.
void reserveNewColumns(HeaderList &header, const VCardBatch &batch, int first, int end)
{
    int newNames = 0;
    for (int p = first; p < end; ++p)
        newNames += header.indexOf(batch.names.text(batch.propertyNames[size_t(p)])) < 0 ? 1 : 0;
    header.reserve(header.size() + newNames);
    MemoryGuard::addGrowth(qint64(newNames) * bytesPerNewColumn);
}

// The rows of the cards placed so far, and what the batches counted.
struct VCardRows
{
    explicit VCardRows(bool ignoreEmptyRows)
        : rows(ignoreEmptyRows, vCardBlockCharacters)
    { }

    RecordRows rows;
    int begins = 0;
    int ends = 0;
    bool blank = true;
    // The column of each name of the batch being placed, once known.
    std::vector<int> columns;

    // Places the cards of batch in order: their new names join the header as they come.
    void place(InputReader &reader, const VCardBatch &batch)
    {
        begins += batch.begins;
        ends += batch.ends;
        blank = blank && batch.blank;
        HeaderList &header = rows.header();
        columns.assign(size_t(batch.names.count()), -1);
        int first = 0;
        for (const int end : batch.cardEnds) {
            MemoryGuard::check();
            reader.probeAllocation();
            rows.startRecord();
            if (end - first >= wideCardProperties)
                reserveNewColumns(header, batch, first, end);
            for (int p = first; p < end; ++p) {
                const int number = batch.propertyNames[size_t(p)];
                int &column = columns[size_t(number)];
                if (column < 0) {
                    const QStringView name = batch.names.text(number);
                    column = header.indexOf(name);
                    if (column < 0) {
                        column = header.columnOf(name.toString());
                        // A new column's name, its place in the index and its slot in the row.
                        MemoryGuard::addGrowth(2 * name.size() + bytesPerNewColumn);
                    }
                }
                rows.place(column, p - first);
            }
            rows.writeRow([&](int value) { return batch.value(first + value); });
            first = end;
        }
    }

    // Fills the dataset from the cards placed, or warns of a text of white space only; false for
    // that text.
    bool finish(InputReader &reader)
    {
        if (blank || begins != ends)
            reader.addWarning(QStringLiteral("vCard parsing error: %1 'BEGIN:VCARD' and %2 'END:VCARD'")
                                  .arg(begins)
                                  .arg(ends));
        if (blank)
            return false;
        rows.fillDataset(reader.dataset());
        return true;
    }
};

} // namespace

VCardReader::VCardReader(InputReader &reader)
    : m_reader(reader)
{ }

bool VCardReader::read(const QString &text)
{
    m_reader.probeAllocation();
    const InputOptions &options = m_reader.options();
    VCardBatch batch;
    batch.text = text;
    batch.parse(options.trimWhitespace, options.simplifyWhitespace, [this](qint64 line, qint64 lines) {
        m_reader.node().reportProgress(line, lines, 100, 0.0, 1.0);
    });
    VCardRows rows(options.ignoreEmptyRows);
    rows.place(m_reader, batch);
    return rows.finish(m_reader);
}

bool VCardReader::read(QTextStream &stream, qint64 expectedCharacters)
{
    m_reader.probeAllocation();
    const InputOptions &options = m_reader.options();
    const bool trim = options.trimWhitespace;
    const bool simplify = options.simplifyWhitespace;
    VCardRows rows(options.ignoreEmptyRows);
    readTextBatches<VCardBatch>(
        m_reader, stream, expectedCharacters, true, wholeTextBytesPerCharacter,
        LastCardEnd(), [trim, simplify](VCardBatch &batch) { batch.parse(trim, simplify, {}); },
        [&](VCardBatch &batch) {
            rows.place(m_reader, batch);
            return true;
        });
    return rows.finish(m_reader);
}
