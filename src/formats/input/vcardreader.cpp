#include "vcardreader.h"

#include "core/textutil.h"
#include "formats/input/headerlist.h"
#include "formats/input/inputreader.h"
#include "formats/input/recordrows.h"
#include "services/memoryguard.h"

#include <QStringView>

#include <algorithm>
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
// What a property of the open card holds besides its value's text: its name's place and its
// value's end. And what a card's new column adds to the header besides its name's text.
constexpr qint64 bytesPerProperty = sizeof(QStringView) + sizeof(int);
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

// Makes room in the header for the names not in it yet: the header then grows once, while little
// of the card's row is made, instead of doubling when a wide card has nearly filled the ceiling.
void reserveNewColumns(HeaderList &header, const std::vector<QStringView> &names)
{
    int newNames = 0;
    for (const QStringView name : names)
        newNames += header.indexOf(name) < 0 ? 1 : 0;
    header.reserve(header.size() + newNames);
    MemoryGuard::addGrowth(qint64(newNames) * bytesPerNewColumn);
}

bool endsInSoftLineBreak(const QString &value)
{
    int last = value.size() - 1;
    while (last >= 0 && (value.at(last) == QLatin1Char(' ') || value.at(last) == QLatin1Char('\t')))
        --last;
    return last >= 0 && value.at(last) == QLatin1Char('=');
}

} // namespace

VCardReader::VCardReader(InputReader &reader)
    : m_reader(reader)
{ }

bool VCardReader::read(const QString &text)
{
    m_reader.probeAllocation();
    const QString begin = QStringLiteral("BEGIN:VCARD");
    const QString end = QStringLiteral("END:VCARD");
    const QString version = QStringLiteral("VERSION");
    const auto countWarning = [&](int begins, int ends) {
        m_reader.addWarning(
            QStringLiteral("vCard parsing error: %1 'BEGIN:VCARD' and %2 'END:VCARD'").arg(begins).arg(ends));
    };
    // A view: trimming the text itself would copy all of it.
    if (QStringView(text).trimmed().isEmpty()) {
        countWarning(0, 0);
        return false;
    }

    // A text with no folded line, as this program writes, is read where it stands.
    QString unfoldedCopy;
    if (hasFoldedLine(text))
        unfoldedCopy = unfoldVCardText(text);
    const QString &unfolded = unfoldedCopy.isNull() ? text : unfoldedCopy;
    const qint64 lineCount = vCardLineCount(unfolded);
    VCardLines lines(unfolded);
    RecordRows rows(m_reader.options().ignoreEmptyRows, vCardBlockCharacters);
    HeaderList &header = rows.header();
    // The open card's properties in order; they reach the header only when the card ends,
    // so a card that never ends leaves no trace, not even a column. The values follow one
    // another in one text, each ending where valueEnds says: a card of a million properties
    // makes no text of its own per value. Kept from card to card.
    std::vector<QStringView> names;
    std::vector<int> valueEnds;
    QString values;
    QString value;
    const auto valueText = [&](int p) {
        const int start = p == 0 ? 0 : valueEnds[size_t(p) - 1];
        return QStringView(values).mid(start, valueEnds[size_t(p)] - start);
    };
    int begins = 0;
    int ends = 0;
    bool cardOpen = false;
    QStringView line;
    for (qint64 i = 0; lines.next(line); ++i) {
        m_reader.node().reportProgress(i, lineCount, 100, 0.0, 1.0);
        MemoryGuard::check();
        const QStringView trimmed = line.trimmed();
        if (trimmed == begin) {
            ++begins;
            cardOpen = true;
            names.clear();
            valueEnds.clear();
            values.resize(0);
        } else if (trimmed == end) {
            ++ends;
            if (cardOpen) {
                m_reader.probeAllocation();
                rows.startRecord();
                const int propertyCount = int(names.size());
                if (propertyCount >= wideCardProperties)
                    reserveNewColumns(header, names);
                for (int p = 0; p < propertyCount; ++p) {
                    int column = header.indexOf(names[size_t(p)]);
                    if (column < 0) {
                        column = header.columnOf(names[size_t(p)].toString());
                        // A new column's name, its place in the index and its slot in the row.
                        MemoryGuard::addGrowth(2 * names[size_t(p)].size() + bytesPerNewColumn);
                    }
                    rows.place(column, p);
                }
                rows.writeRow(valueText);
                names.clear();
                valueEnds.clear();
                values.resize(0);
            }
            cardOpen = false;
        } else if (cardOpen) {
            const int colon = int(line.indexOf(QLatin1Char(':')));
            if (colon < 0)
                continue;
            const QStringView name = line.left(colon).trimmed();
            if (name == version)
                continue;
            const QStringView rest = line.mid(colon + 1);
            value.resize(int(rest.size()));
            std::copy(rest.begin(), rest.end(), value.begin());
            // A quoted-printable value (vCard 2.1) goes on past a line that ends in "=", the
            // soft line break, which is left out.
            if (name.contains(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive)) {
                QStringView next;
                while (endsInSoftLineBreak(value) && lines.peek(next) && next.trimmed() != end) {
                    value.truncate(value.lastIndexOf(QLatin1Char('=')));
                    lines.next(next);
                    ++i;
                    value.append(next.data(), int(next.size()));
                }
            }
            m_reader.cleanCell(value);
            names.push_back(name);
            values.append(value);
            valueEnds.push_back(values.size());
            MemoryGuard::addGrowth(2 * value.size() + bytesPerProperty);
        }
    }
    if (begins != ends)
        countWarning(begins, ends);
    rows.fillDataset(m_reader.dataset());
    return true;
}
