#include "transforms/merge/mergekeyindex.h"

#include "transforms/merge/mergeparameters.h"
#include "transforms/rowrangepass.h"

MergeKeyIndex::MergeKeyIndex(const Dataset &dataset, ColumnIndex column, bool caseSensitive,
                             const std::function<void(int)> &onRow)
    : m_caseSensitive(caseSensitive)
{
    const int rowCount = dataset.rowCount();
    QString scratch;
    for (int r = 0; r < rowCount; ++r) {
        if (onRow)
            onRow(r);
        const QStringView text = folded(dataset.cellView(RowIndex(r), column), scratch);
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

int MergeKeyIndex::find(QStringView text, QString &scratch) const
{
    return m_numbers.value(folded(text, scratch), -1);
}

std::vector<int> MergeKeyIndex::keysOfRows(Transform &transform, const Dataset &table, ColumnIndex column,
                                           double from, double to) const
{
    RowRangePass pass(transform, table);
    const Dataset &reads = pass.table();
    // Each range writes only its own rows' places.
    std::vector<int> keys(static_cast<size_t>(table.rowCount()));
    pass.run([](int, int) { return QString(); },
             [&](QString &scratch, int first, int end, const RowRangePass::RowProgress &progress) {
                 for (int r = first; r < end; ++r) {
                     progress.atRow(r);
                     keys[size_t(r)] = find(reads.cellView(RowIndex(r), column), scratch);
                 }
             },
             [](const QString &) { return true; }, from, to);
    return keys;
}

QStringView MergeKeyIndex::folded(QStringView text, QString &scratch) const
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
        scratch = foldedKey(text.toString(), false);
        return scratch;
    }
    if (!upper)
        return text;
    scratch.resize(int(text.size()));
    QChar *out = scratch.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        *out++ = QChar(u >= 'A' && u <= 'Z' ? char16_t(u + ('a' - 'A')) : u);
    }
    return scratch;
}
