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
        // The text behind a view of a QString stays where it is when the QString moves.
        const int number = m_numbers.add(text, [this](QStringView key) {
            m_keys.push_back(key.toString());
            return QStringView(m_keys.back());
        });
        if (number == int(m_rows.size()))
            m_rows.push_back({r});
        else
            m_rows[size_t(number)].push_back(r);
    }
}

int MergeKeyIndex::find(QStringView text, QString &scratch) const
{
    return m_numbers.find(folded(text, scratch));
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
