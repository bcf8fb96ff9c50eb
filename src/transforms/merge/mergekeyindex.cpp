#include "transforms/merge/mergekeyindex.h"

#include "transforms/merge/mergeparameters.h"

MergeKeyIndex::MergeKeyIndex(const Dataset &dataset, ColumnIndex column, bool caseSensitive,
                             const std::function<void(int)> &onRow)
    : m_caseSensitive(caseSensitive)
{
    const int rowCount = dataset.rowCount();
    for (int r = 0; r < rowCount; ++r) {
        if (onRow)
            onRow(r);
        const QStringView text = folded(dataset.cellView(RowIndex(r), column));
        const auto known = m_numbers.constFind(text);
        if (known != m_numbers.constEnd()) {
            m_rows[size_t(*known)].push_back(r);
            continue;
        }
        // The text behind a view of a QString stays where it is when the QString moves.
        m_keys.push_back(text.toString());
        m_rows.push_back({r});
        m_numbers.insert(QStringView(m_keys.back()), int(m_keys.size()) - 1);
    }
}

int MergeKeyIndex::find(QStringView text) const
{
    return m_numbers.value(folded(text), -1);
}

QStringView MergeKeyIndex::folded(QStringView text) const
{
    if (m_caseSensitive)
        return text;
    // ASCII lower-cases letter by letter; any other text goes the way foldedKey takes.
    bool ascii = true;
    bool upper = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            ascii = false;
            break;
        }
        upper = upper || (u >= 'A' && u <= 'Z');
    }
    if (!ascii) {
        m_folded = foldedKey(text.toString(), false);
        return m_folded;
    }
    if (!upper)
        return text;
    m_folded.resize(int(text.size()));
    QChar *out = m_folded.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *out++ = QChar(u >= 'A' && u <= 'Z' ? char16_t(u + ('a' - 'A')) : u);
    }
    return m_folded;
}
