#include "transforms/column/transformspread.h"

#include "core/textnumbers.h"
#include "transforms/columnwritepass.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/upstreamnode.h"

#include <QHash>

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
        result = spread(working, keyNumber - 1, valueNumber - 1, missing->stringValue(), &refused);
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

Dataset TransformSpread::spread(const Dataset &working, int keyColumn, int valueColumn,
                                const QString &missingText, bool *error)
{
    const int rowCount = working.rowCount();
    const int inputColumns = working.columnCount();
    // The key may be its own value; the identifier is every other cell of the row.
    std::vector<int> identifierColumns;
    for (int c = 0; c < inputColumns; ++c) {
        if (c != keyColumn && c != valueColumn)
            identifierColumns.push_back(c);
    }

    // Each row's key and identifier by number, both in the order they first come; an identifier is
    // found again through its first row, whose cells are compared in place. Ranges of rows number
    // their keys and hash their identifiers on threads; the keys' numbers are taken in row order,
    // then the identifiers are numbered from their hashes, in shards on threads where the rows
    // are shared out, else on one thread.
    std::vector<int> keyOfRow(static_cast<size_t>(rowCount));
    std::vector<uint> hashOfRow(static_cast<size_t>(rowCount));
    QStringList keys;
    RowRangePass pass(*this, working);
    const Dataset &reads = pass.table();
    {
        struct KeyPart
        {
            int first;
            int end;
            TextNumbers keys;
        };
        TextNumbers keyNumbers;
        pass.run(
            [](int first, int end) {
                return KeyPart {first, end, {}};
            },
            [&](KeyPart &part, int first, int end, const RowRangePass::RowProgress &progress) {
                Dataset::RowWalk rows(reads, RowIndex(first));
                for (int r = first; r < end; ++r) {
                    progress.atRow(r);
                    const Dataset::RowView cells = rows.next();
                    keyOfRow[size_t(r)] = part.keys.add(cells.at(keyColumn));
                    uint hash = 0;
                    for (const int c : identifierColumns)
                        hash = hash * 31 + qHash(cells.at(c));
                    hashOfRow[size_t(r)] = hash;
                }
            },
            [&](KeyPart &part) {
                const std::vector<int> numbers = keyNumbers.addAll(part.keys);
                for (int r = part.first; r < part.end; ++r)
                    keyOfRow[size_t(r)] = numbers[size_t(keyOfRow[size_t(r)])];
                return true;
            });
        for (const QStringView text : keyNumbers.texts())
            keys.append(text.toString());
    }
    const auto sameIdentifier = [&](const Dataset::RowView &a, const Dataset::RowView &b) {
        for (const int c : identifierColumns) {
            if (a.at(c) != b.at(c))
                return false;
        }
        return true;
    };
    std::vector<int> firstRows;
    // Rows read on the pool's threads at once only where the pass made the table such reads take.
    std::vector<int> identifierOfRow = TextNumbers::numberRows(
        hashOfRow,
        [&](int a, int b) {
            return sameIdentifier(reads.rowTexts(RowIndex(a)), reads.rowTexts(RowIndex(b)));
        },
        pass.isShared() ? pass.threads() : 1, firstRows);
    std::vector<uint>().swap(hashOfRow);

    // The names as the identifier columns had them, read as if the value were a column of its own
    // after the others where the key is its own value.
    QStringList names = working.headerList();
    int valueAt = valueColumn;
    if (keyColumn == valueColumn) {
        if (working.hasHeader())
            names.append(QString());
        valueAt = inputColumns;
    }
    const int keyInRow = valueAt < keyColumn ? keyColumn - 1 : keyColumn;
    const QStringList stored
        = working.hasHeader() ? withoutCell(withoutCell(names, valueAt), keyInRow) : QStringList();
    QStringList header;
    for (int i = 0; i < int(identifierColumns.size()); ++i) {
        const QString name = stored.value(i);
        header.append(name.isEmpty() ? QString::number(i + 1) : name);
    }
    header.append(keys);

    // Every identifier row gets a cell for every key: distinct keys and identifiers multiply.
    const int identifierCount = int(firstRows.size());
    if (ResultSize(identifierCount, header.size())
            .refuses(QStringLiteral("The spread table"), m_warningMessages, error)) {
        return Dataset();
    }
    // The input rows of each identifier ordered by key, then by row: the row an output cell takes
    // is found by its key among its identifier's rows. Two stable counting sorts, by key and then
    // by identifier.
    const size_t keyCount = size_t(keys.size());
    // Where every row is its own identifier, identifiers are numbered by their first rows: each
    // is its row, and there is nothing to sort.
    const bool ownRows = identifierCount == rowCount;
    std::vector<int> firstOfIdentifier;
    std::vector<int> rowsOfIdentifier;
    if (!ownRows) {
        firstOfIdentifier.assign(size_t(identifierCount) + 1, 0);
        rowsOfIdentifier.resize(static_cast<size_t>(rowCount));
        std::vector<int> byKey(static_cast<size_t>(rowCount));
        {
            std::vector<int> next(keyCount + 1, 0);
            for (const int key : keyOfRow)
                ++next[size_t(key) + 1];
            std::partial_sum(next.begin(), next.end(), next.begin());
            for (int r = 0; r < rowCount; ++r)
                byKey[size_t(next[size_t(keyOfRow[size_t(r)])]++)] = r;
        }
        for (const int identifier : identifierOfRow)
            ++firstOfIdentifier[size_t(identifier) + 1];
        std::partial_sum(firstOfIdentifier.begin(), firstOfIdentifier.end(), firstOfIdentifier.begin());
        std::vector<int> next(firstOfIdentifier.begin(), firstOfIdentifier.end() - 1);
        for (const int r : byKey)
            rowsOfIdentifier[size_t(next[size_t(identifierOfRow[size_t(r)])]++)] = r;
    }
    std::vector<int>().swap(identifierOfRow);

    // The identifier columns of each identifier's first row, then a column for each key. The rows
    // are picked from the input's where they are most of them; else they are copied, so that a
    // key's column costs the identifiers and not the input's rows.
    Dataset result;
    if (identifierColumns.empty()) {
        // A table of the key and value alone keeps no cell: its rows are the one identifier's.
        result.setColumnCount(1);
        result.setRowCount(identifierCount);
    } else if (qint64(identifierCount) * 2 >= rowCount) {
        result = working;
        // Every row its own identifier leaves the rows as they are.
        if (identifierCount < rowCount)
            result.selectRows(firstRows);
        QList<ColumnIndex> kept;
        for (const int c : identifierColumns)
            kept.append(ColumnIndex(c));
        result.selectColumns(kept);
    } else {
        result.setColumnCount(int(identifierColumns.size()));
        RowBlockWriter identifiers(result);
        for (const int r : firstRows) {
            const Dataset::RowView cells = working.rowTexts(RowIndex(r));
            for (const int c : identifierColumns)
                identifiers.appendCell(cells.at(c));
            identifiers.endRow();
        }
    }
    result.setColumnIds(QList<ColumnId>());
    result.setColumnCount(header.size());
    result.mutableMarks() = TableMarks();
    const QString severalText = QStringLiteral("Error: multiple values");
    // The cell under key k of identifier i: the value of its one row with that key, or the
    // missing or the several text.
    const auto cellAt = [&](const Dataset &table, size_t k, int i) -> QStringView {
        if (ownRows)
            return keyOfRow[size_t(i)] == int(k) ? table.rowTexts(RowIndex(i)).at(valueColumn) : missingText;
        const auto first = rowsOfIdentifier.cbegin() + firstOfIdentifier[size_t(i)];
        const auto end = rowsOfIdentifier.cbegin() + firstOfIdentifier[size_t(i) + 1];
        const auto at
            = std::lower_bound(first, end, int(k), [&](int r, int key) { return keyOfRow[size_t(r)] < key; });
        if (at == end || keyOfRow[size_t(*at)] != int(k))
            return missingText;
        if (at + 1 != end && keyOfRow[size_t(*(at + 1))] == int(k))
            return severalText;
        return table.rowTexts(RowIndex(*at)).at(valueColumn);
    };
    // The keys' columns in one pass over the identifiers, in ranges on threads where they are
    // many, reading the values where the pass over the input read them.
    const int identifierColumnCount = int(identifierColumns.size());
    std::vector<ColumnIndex> keyColumns;
    for (size_t k = 0; k < keyCount; ++k)
        keyColumns.push_back(ColumnIndex(identifierColumnCount + int(k)));
    ColumnWritePass keysPass(*this, result, true);
    keysPass.reportNoProgress();
    // A key's column repeats the missing text above all.
    keysPass.expectFewTexts();
    keysPass.writeColumnsWith(
        result, keyColumns, [] { return 0; },
        [&](int, const Dataset::RowView &, int i, int k) {
            const QStringView cell = cellAt(reads, size_t(k), i);
            // Every cell is written, an empty one too.
            return cell.isNull() ? QStringView(u"", 0) : cell;
        });
    result.setHeader(header);
    return result;
}

QString TransformSpread::description() const
{
    return QStringLiteral("Spread the selected key and value columns into multiple columns.");
}
