#include "vcardreader.h"

#include "core/textutil.h"
#include "formats/input/headerlist.h"
#include "formats/input/inputreader.h"
#include "services/memoryguard.h"

#include <QStringView>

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

// The lines of text that are not empty, as places in it: a card of a million properties would
// otherwise make a text a line before its first line is read.
std::vector<QStringView> vCardLines(const QString &text)
{
    std::vector<QStringView> lines;
    const QChar *const end = text.constData() + text.size();
    const QChar *start = text.constData();
    for (const QChar *at = start; at <= end; ++at) {
        if (at < end && *at != QLatin1Char('\n') && *at != QLatin1Char('\r'))
            continue;
        if (at > start)
            lines.emplace_back(start, at);
        if (at + 1 < end && *at == QLatin1Char('\r') && at[1] == QLatin1Char('\n'))
            ++at;
        start = at + 1;
    }
    return lines;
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
    if (text.trimmed().isEmpty()) {
        countWarning(0, 0);
        return false;
    }

    const QString unfolded = unfoldVCardText(text);
    const std::vector<QStringView> lines = vCardLines(unfolded);
    const int lineCount = int(lines.size());
    HeaderList header;
    QList<QStringList> rows;
    // The open card's properties in order; they reach the header only when the card ends,
    // so a card that never ends leaves no trace, not even a column.
    QList<QPair<QString, QString>> card;
    int begins = 0;
    int ends = 0;
    bool cardOpen = false;
    for (int i = 0; i < lineCount; ++i) {
        m_reader.node().reportProgress(i, lineCount, 100, 0.0, 1.0);
        MemoryGuard::check();
        const QStringView line = lines[size_t(i)];
        const QStringView trimmed = line.trimmed();
        if (trimmed == begin) {
            ++begins;
            cardOpen = true;
            card.clear();
        } else if (trimmed == end) {
            ++ends;
            if (cardOpen) {
                m_reader.probeAllocation();
                QStringList row;
                for (const auto &property : qAsConst(card)) {
                    MemoryGuard::check();
                    header.setCell(row, header.columnOf(property.first), property.second);
                }
                rows.append(row);
                card.clear();
            }
            cardOpen = false;
        } else if (cardOpen) {
            const int colon = line.indexOf(QLatin1Char(':'));
            if (colon < 0)
                continue;
            QString name = line.left(colon).trimmed().toString();
            if (name == version)
                continue;
            QString value = line.mid(colon + 1).toString();
            // A quoted-printable value (vCard 2.1) goes on past a line that ends in "=", the
            // soft line break, which is left out.
            if (name.contains(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive)) {
                while (endsInSoftLineBreak(value) && i + 1 < lineCount
                       && lines[size_t(i) + 1].trimmed() != end) {
                    value.truncate(value.lastIndexOf(QLatin1Char('=')));
                    const QStringView next = lines[size_t(++i)];
                    value.append(next.data(), int(next.size()));
                }
            }
            m_reader.cleanCell(value);
            card.append({std::move(name), std::move(value)});
        }
    }
    if (begins != ends)
        countWarning(begins, ends);
    header.fillDataset(m_reader.dataset(), rows, m_reader.options().ignoreEmptyRows);
    return true;
}
