#include "transforms/column/transformspread.h"

#include "core/textnumbers.h"
#include "transforms/columnwritepass.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/upstreamnode.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

const QString KeyColumnName = QStringLiteral("Key_Column");
const QString ValueColumnName = QStringLiteral("Value_Column");
const QString MissingValueName = QStringLiteral("Missing_Value");
const QString MinNewColsName = QStringLiteral("Min_New_Cols");
const QString MaxNewColsName = QStringLiteral("Max_New_Cols");

QStringList withoutCell(QStringList cells, int position)
{
    if (position >= 0 && position < cells.size())
        cells.removeAt(position);
    return cells;
}

// One spreading of a table, its steps in order: each row's key and identifier numbered, in the
// order they first come, the rows of each identifier ordered by key, then the identifier rows
// with a column for each key.
class SpreadRun
{
public:
    // The key may be its own value; the identifier is every other cell of the row.
    SpreadRun(Transform &transform, const Dataset &working, int keyColumn, int valueColumn,
              const QString &missingText)
        : m_transform(transform)
        , m_working(working)
        , m_keyColumn(keyColumn)
        , m_valueColumn(valueColumn)
        , m_missingText(missingText)
        , m_rowCount(working.rowCount())
        , m_pass(transform, working)
        , m_reads(m_pass.table())
    {
        for (int c = 0; c < working.columnCount(); ++c) {
            if (c != keyColumn && c != valueColumn)
                m_identifierColumns.push_back(c);
        }
    }

    // The identifier rows with one column per key value; an empty table, with error set and the
    // reason among warnings, where it would be too large.
    Dataset result(QStringList &warnings, bool *error)
    {
        numberKeys();
        numberIdentifiers();
        const QStringList columns = header();
        // Every identifier row gets a cell for every key: distinct keys and identifiers multiply.
        if (ResultSize(identifierCount(), columns.size())
                .refuses(QStringLiteral("The spread table"), warnings, error)) {
            return Dataset();
        }
        orderRowsByIdentifier();
        Dataset spread = identifierRows();
        spread.setColumnIds(QList<ColumnId>());
        spread.setColumnCount(columns.size());
        spread.mutableMarks() = TableMarks();
        writeKeyColumns(spread);
        spread.setHeader(columns);
        return spread;
    }

private:
    int identifierCount() const { return int(m_firstRows.size()); }

    // Each row's key by number, and its identifier's hash. Ranges of rows number their keys and
    // hash their identifiers on threads; the keys' numbers are taken in row order.
    void numberKeys()
    {
        struct KeyPart
        {
            int first;
            int end;
            TextNumbers keys;
        };
        m_keyOfRow.resize(size_t(m_rowCount));
        m_hashOfRow.resize(size_t(m_rowCount));
        TextNumbers keyNumbers;
        m_pass.run(
            [](int first, int end) {
                return KeyPart {first, end, {}};
            },
            [&](KeyPart &part, int first, int end, const RowRangePass::RowProgress &progress) {
                Dataset::RowWalk rows(m_reads, RowIndex(first));
                for (int r = first; r < end; ++r) {
                    progress.atRow(r);
                    const Dataset::RowView cells = rows.next();
                    m_keyOfRow[size_t(r)] = part.keys.add(cells.at(m_keyColumn));
                    quint64 hash = 0;
                    for (const int c : m_identifierColumns)
                        hash = TextNumbers::hashOf(cells.at(c), hash);
                    m_hashOfRow[size_t(r)] = uint(hash);
                }
            },
            [&](KeyPart &part) {
                const std::vector<int> numbers = keyNumbers.addAll(part.keys);
                for (int r = part.first; r < part.end; ++r)
                    m_keyOfRow[size_t(r)] = numbers[size_t(m_keyOfRow[size_t(r)])];
                return true;
            });
        for (const QStringView text : keyNumbers.texts())
            m_keys.append(text.toString());
    }

    bool sameIdentifier(int a, int b) const
    {
        const Dataset::RowView first = m_reads.rowTexts(RowIndex(a));
        const Dataset::RowView second = m_reads.rowTexts(RowIndex(b));
        for (const int c : m_identifierColumns) {
            if (first.at(c) != second.at(c))
                return false;
        }
        return true;
    }

    // Each row's identifier by number, found again through its first row, whose cells are
    // compared in place: numbered from their hashes in shards, on threads only where the pass
    // made the table such reads take.
    void numberIdentifiers()
    {
        m_identifierOfRow = TextNumbers::numberRows(
            m_hashOfRow, [this](int a, int b) { return sameIdentifier(a, b); },
            m_pass.isShared() ? m_pass.threads() : 1, m_firstRows);
        std::vector<uint>().swap(m_hashOfRow);
    }

    // The names as the identifier columns had them, read as if the value were a column of its
    // own after the others where the key is its own value; then the keys.
    QStringList header() const
    {
        const int inputColumns = m_working.columnCount();
        QStringList names = m_working.headerList();
        int valueAt = m_valueColumn;
        if (m_keyColumn == m_valueColumn) {
            if (m_working.hasHeader())
                names.append(QString());
            valueAt = inputColumns;
        }
        const int keyInRow = valueAt < m_keyColumn ? m_keyColumn - 1 : m_keyColumn;
        const QStringList stored
            = m_working.hasHeader() ? withoutCell(withoutCell(names, valueAt), keyInRow) : QStringList();
        QStringList header;
        for (int i = 0; i < int(m_identifierColumns.size()); ++i) {
            const QString name = stored.value(i);
            header.append(name.isEmpty() ? QString::number(i + 1) : name);
        }
        header.append(m_keys);
        return header;
    }

    // The input rows of each identifier ordered by key, then by row: the row an output cell takes
    // is found by its key among its identifier's rows. Two stable counting sorts, by key and then
    // by identifier. Where every row is its own identifier, identifiers are numbered by their
    // first rows: each is its row, and there is nothing to sort.
    void orderRowsByIdentifier()
    {
        m_ownRows = identifierCount() == m_rowCount;
        if (!m_ownRows) {
            m_firstOfIdentifier.assign(size_t(identifierCount()) + 1, 0);
            m_rowsOfIdentifier.resize(static_cast<size_t>(m_rowCount));
            std::vector<int> byKey(static_cast<size_t>(m_rowCount));
            {
                std::vector<int> next(size_t(m_keys.size()) + 1, 0);
                for (const int key : m_keyOfRow)
                    ++next[size_t(key) + 1];
                std::partial_sum(next.begin(), next.end(), next.begin());
                for (int r = 0; r < m_rowCount; ++r)
                    byKey[size_t(next[size_t(m_keyOfRow[size_t(r)])]++)] = r;
            }
            for (const int identifier : m_identifierOfRow)
                ++m_firstOfIdentifier[size_t(identifier) + 1];
            std::partial_sum(m_firstOfIdentifier.begin(), m_firstOfIdentifier.end(),
                             m_firstOfIdentifier.begin());
            std::vector<int> next(m_firstOfIdentifier.begin(), m_firstOfIdentifier.end() - 1);
            for (const int r : byKey)
                m_rowsOfIdentifier[size_t(next[size_t(m_identifierOfRow[size_t(r)])]++)] = r;
        }
        std::vector<int>().swap(m_identifierOfRow);
    }

    // The identifier columns of each identifier's first row. The rows are picked from the input's
    // where they are most of them; else they are copied, so that a key's column costs the
    // identifiers and not the input's rows.
    Dataset identifierRows() const
    {
        Dataset rows;
        if (m_identifierColumns.empty()) {
            // A table of the key and value alone keeps no cell: its rows are the one identifier's.
            rows.setColumnCount(1);
            rows.setRowCount(identifierCount());
        } else if (qint64(identifierCount()) * 2 >= m_rowCount) {
            rows = m_working;
            // Every row its own identifier leaves the rows as they are.
            if (identifierCount() < m_rowCount)
                rows.selectRows(m_firstRows);
            QList<ColumnIndex> kept;
            for (const int c : m_identifierColumns)
                kept.append(ColumnIndex(c));
            rows.selectColumns(kept);
        } else {
            rows.setColumnCount(int(m_identifierColumns.size()));
            RowBlockWriter identifiers(rows);
            for (const int r : m_firstRows) {
                const Dataset::RowView cells = m_working.rowTexts(RowIndex(r));
                for (const int c : m_identifierColumns)
                    identifiers.appendCell(cells.at(c));
                identifiers.endRow();
            }
        }
        return rows;
    }

    // The cell under key k of identifier i: the value of its one row with that key, or the
    // missing or the several text.
    QStringView cellAt(int k, int i) const
    {
        if (m_ownRows)
            return m_keyOfRow[size_t(i)] == k ? m_reads.rowTexts(RowIndex(i)).at(m_valueColumn)
                                              : m_missingText;
        const auto first = m_rowsOfIdentifier.cbegin() + m_firstOfIdentifier[size_t(i)];
        const auto end = m_rowsOfIdentifier.cbegin() + m_firstOfIdentifier[size_t(i) + 1];
        const auto at
            = std::lower_bound(first, end, k, [&](int r, int key) { return m_keyOfRow[size_t(r)] < key; });
        if (at == end || m_keyOfRow[size_t(*at)] != k)
            return m_missingText;
        if (at + 1 != end && m_keyOfRow[size_t(*(at + 1))] == k)
            return m_severalText;
        return m_reads.rowTexts(RowIndex(*at)).at(m_valueColumn);
    }

    // The keys' columns in one pass over the identifiers, in ranges on threads where they are
    // many, reading the values where the pass over the input read them.
    void writeKeyColumns(Dataset &spread) const
    {
        const int identifierColumnCount = int(m_identifierColumns.size());
        std::vector<ColumnIndex> keyColumns;
        for (int k = 0; k < m_keys.size(); ++k)
            keyColumns.push_back(ColumnIndex(identifierColumnCount + k));
        ColumnWritePass keysPass(m_transform, spread, true);
        keysPass.reportNoProgress();
        // A key's column repeats the missing text above all.
        keysPass.expectFewTexts();
        keysPass.writeColumnsWith(
            spread, keyColumns, [] { return 0; },
            [&](int, const Dataset::RowView &, int i, int k) {
                const QStringView cell = cellAt(k, i);
                // Every cell is written, an empty one too.
                return cell.isNull() ? QStringView(u"", 0) : cell;
            });
    }

    Transform &m_transform;
    const Dataset &m_working;
    const int m_keyColumn;
    const int m_valueColumn;
    const QString &m_missingText;
    const QString m_severalText = QStringLiteral("Error: multiple values");
    const int m_rowCount;
    std::vector<int> m_identifierColumns;
    RowRangePass m_pass;
    const Dataset &m_reads;
    std::vector<int> m_keyOfRow;
    std::vector<uint> m_hashOfRow;
    QStringList m_keys;
    std::vector<int> m_identifierOfRow;
    std::vector<int> m_firstRows;
    bool m_ownRows = false;
    std::vector<int> m_firstOfIdentifier;
    std::vector<int> m_rowsOfIdentifier;
};

} // namespace

TransformSpread::TransformSpread()
    : Transform(TransformType::Spread)
{ }

QSet<QString> TransformSpread::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"denormalise", "denormalize", "pivot_wider", "unmelts", "pairs", "values",
                             "keys", "unstack", "cast", "crosstabs", "pivots", "wider", "multiple", "spread"})
        words << QString::fromLatin1(word);
    return words;
}

void TransformSpread::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *key
        = new Parameter(ParameterType::SingleColumn, KeyColumnName, QStringLiteral("Key column"), input);
    key->setToolTip(QStringLiteral("The column whose values are to be come new column headers."));
    addParameter(key);

    auto *value
        = new Parameter(ParameterType::SingleColumn, ValueColumnName, QStringLiteral("Value column"), input);
    value->setToolTip(QStringLiteral("The column whose values will be spread."));
    addParameter(value);

    auto *missing
        = new Parameter(ParameterType::Text, MissingValueName, QStringLiteral("Missing value"), QString());
    missing->setHighlightIfEmpty(false);
    missing->setToolTip(QStringLiteral("The value to set if no value found in the original dataset."));
    rememberParameter(remember, missing);
    addParameter(missing);

    auto *minimum = new Parameter(ParameterType::Int, MinNewColsName, QStringLiteral("Min. new cols"), 0);
    minimum->setToolTip(QStringLiteral("The minimum number of new columns to create."));
    rememberParameter(remember, minimum);
    addParameter(minimum);

    auto *maximum = new Parameter(ParameterType::Int, MaxNewColsName, QStringLiteral("Max. new cols"), 100);
    maximum->setToolTip(
        QStringLiteral("The maximum number of new columns to create. Ignored if less than minimum."));
    rememberParameter(remember, maximum);
    addParameter(maximum);
}

Transform *TransformSpread::clone() const
{
    return cloneParametersInto(new TransformSpread);
}

void TransformSpread::bindParameters(const QList<UpstreamNode *> &upstream, bool newConnection)
{
    Q_UNUSED(newConnection)
    // Unlike the base, a lost input leaves the choices bound where they were.
    if (upstream.isEmpty())
        return;
    for (const QString &name : {KeyColumnName, ValueColumnName}) {
        if (Parameter *column = parameter(name))
            column->setNode(upstream.first(), true);
    }
}

Dataset TransformSpread::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    const Parameter *key = parameter(KeyColumnName);
    const Parameter *value = parameter(ValueColumnName);
    const Parameter *missing = parameter(MissingValueName);
    const Parameter *minimum = parameter(MinNewColsName);
    const Parameter *maximum = parameter(MaxNewColsName);
    if (upstream.size() != 1 || !key || !value || !missing || !minimum || !maximum)
        return Dataset();

    Dataset working = upstream.first()->dataset();
    const int inputColumns = working.columnCount();
    Dataset result;
    const int keyNumber = key->columnIndexValue();
    const int valueNumber = value->columnIndexValue();
    if (!working.hasRows() || keyNumber == 0 || valueNumber == 0) {
        result = working;
    } else if (ResultSize(working.rowCount(), qint64(minimum->intValue()) + inputColumns)
                   .refuses(ResultSize::parameterCause(*minimum), m_warningMessages, error)) {
        return Dataset();
    } else {
        bool refused = false;
        const QString missingText = missing->stringValue();
        result = SpreadRun(*this, working, keyNumber - 1, valueNumber - 1, missingText)
                     .result(m_warningMessages, &refused);
        if (refused) {
            *error = true;
            return Dataset();
        }
        if (maximum->intValue() < minimum->intValue())
            m_warningMessages.append(QStringLiteral("'%1' < '%2'.").arg(maximum->label(), minimum->label()));
        // Both limits count from the input's width.
        const qint64 most = qint64(std::max(minimum->intValue(), maximum->intValue())) + inputColumns;
        while (result.columnCount() > most)
            result.removeColumn(result.lastColumn());
        const qint64 least = qint64(minimum->intValue()) + inputColumns;
        while (result.columnCount() < least)
            result.appendColumn();
    }

    // Where the key is its own value, the input is measured with a copy of the key column beside it.
    const bool keyCopied = working.hasRows() && keyNumber != 0 && keyNumber == valueNumber;
    const int measuredColumns = inputColumns + (keyCopied ? 1 : 0);
    const QString change
        = sizeChangeText(measuredColumns, result.columnCount(), working.rowCount(), result.rowCount());
    if (!change.isEmpty()) {
        m_resultText = change;
    } else {
        if (keyCopied) {
            working.appendColumn();
            const ColumnIndex copy = working.lastColumn();
            const ColumnIndex keyIndex(keyNumber - 1);
            working.setColumnCells(
                copy, working.rowCount(), [&](int r) { return working.cellView(RowIndex(r), keyIndex); },
                [&](int r) { return working.cell(RowIndex(r), keyIndex); });
        }
        m_resultText = result == working ? QStringLiteral("No changes") : QStringLiteral("Changed");
    }
    return result;
}

QString TransformSpread::description() const
{
    return QStringLiteral("Spread the selected key and value columns into multiple columns.");
}
