#include "transforms/column/transformspread.h"

#include "core/datasetstorage.h"
#include "core/taskpool.h"
#include "core/textblock.h"
#include "core/textnumbers.h"
#include "services/memoryguard.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/upstreamnode.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <future>
#include <limits>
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

// The cells cellAt(i) for i in [first, end) as one part, each text kept once as
// ColumnCells::keepRepeats keeps it, numbered without first writing every cell out; where they
// are not a few texts repeated, as keepRepeats leaves them.
template<typename CellAt>
DatasetStorage::ColumnCells keptOnce(int first, int end, const CellAt &cellAt)
{
    const int count = end - first;
    DatasetStorage::ColumnCells part;
    {
        TextNumbers numbers;
        std::vector<std::uint16_t> cells;
        cells.reserve(size_t(count));
        qint64 characters = 0;
        // A cell viewing the same text as the one before, the missing text above all, is not
        // looked up again.
        QStringView previous;
        int number = -1;
        bool few = true;
        for (int i = first; i < end && few; ++i) {
            const QStringView text = cellAt(i);
            if (number < 0 || text.data() != previous.data() || text.size() != previous.size()) {
                number = numbers.add(text);
                previous = text;
                few = number <= std::numeric_limits<std::uint16_t>::max()
                    && qint64(numbers.count()) * 2 <= count;
            }
            cells.push_back(std::uint16_t(number));
            characters += text.size();
        }
        if (few) {
            for (const QStringView text : numbers.texts())
                part.texts.appendCell(text);
            part.texts.trimSpare();
            part.textOfCell = std::move(cells);
            part.characters = characters;
            return part;
        }
    }
    TextBlock cells;
    for (int i = first; i < end; ++i)
        cells.appendCell(cellAt(i));
    part = DatasetStorage::ColumnCells(std::move(cells));
    part.keepRepeats();
    return part;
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
    // are shared out, else in one pass.
    std::vector<int> keyOfRow(static_cast<size_t>(rowCount));
    std::vector<uint> hashOfRow(static_cast<size_t>(rowCount));
    QStringList keys;
    RowRangePass pass(*this, working);
    const Dataset &reads = pass.table();
    // The longest value, which tells whether a key's column may be written in blocks on threads.
    qsizetype longestValue = 0;
    {
        struct KeyPart
        {
            int first;
            int end;
            TextNumbers keys;
            qsizetype longestValue = 0;
        };
        TextNumbers keyNumbers;
        pass.run(
            [](int first, int end) {
                return KeyPart {first, end, {}, 0};
            },
            [&](KeyPart &part, int first, int end, const RowRangePass::RowProgress &progress) {
                Dataset::RowWalk rows(reads, RowIndex(first));
                for (int r = first; r < end; ++r) {
                    progress.atRow(r);
                    const Dataset::RowView cells = rows.next();
                    keyOfRow[size_t(r)] = part.keys.add(cells.at(keyColumn));
                    part.longestValue = std::max(part.longestValue, cells.at(valueColumn).size());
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
                longestValue = std::max(longestValue, part.longestValue);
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
    std::vector<int> identifierOfRow;
    std::vector<int> firstRows;
    if (pass.isShared()) {
        identifierOfRow = TextNumbers::numberRows(
            hashOfRow,
            [&](int a, int b) { return sameIdentifier(reads.rowTexts(RowIndex(a)), reads.rowTexts(RowIndex(b))); },
            pass.threads(), firstRows);
    } else {
        identifierOfRow.resize(static_cast<size_t>(rowCount));
        std::vector<uint> identifierHashes;
        std::vector<int> places(64, -1);
        const auto grow = [&] {
            places.assign(places.size() * 2, -1);
            const size_t mask = places.size() - 1;
            for (size_t number = 0; number < identifierHashes.size(); ++number) {
                size_t slot = identifierHashes[number] & mask;
                while (places[slot] >= 0)
                    slot = (slot + 1) & mask;
                places[slot] = int(number);
            }
        };
        for (int r = 0; r < rowCount; ++r) {
            MemoryGuard::check();
            const uint hash = hashOfRow[size_t(r)];
            const size_t mask = places.size() - 1;
            size_t slot = hash & mask;
            int identifier = -1;
            for (int number = places[slot]; number >= 0; number = places[slot]) {
                if (identifierHashes[size_t(number)] == hash
                    && sameIdentifier(working.rowTexts(RowIndex(firstRows[size_t(number)])),
                                      working.rowTexts(RowIndex(r)))) {
                    identifier = number;
                    break;
                }
                slot = (slot + 1) & mask;
            }
            if (identifier < 0) {
                identifier = int(firstRows.size());
                places[slot] = identifier;
                firstRows.push_back(r);
                identifierHashes.push_back(hash);
                // At most half full, so that a search ends soon at an empty slot.
                if (identifierHashes.size() * 2 > places.size())
                    grow();
            }
            identifierOfRow[size_t(r)] = identifier;
        }
    }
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
        const auto at = std::lower_bound(first, end, int(k),
                                         [&](int r, int key) { return keyOfRow[size_t(r)] < key; });
        if (at == end || keyOfRow[size_t(*at)] != int(k))
            return missingText;
        if (at + 1 != end && keyOfRow[size_t(*(at + 1))] == int(k))
            return severalText;
        return table.rowTexts(RowIndex(*at)).at(valueColumn);
    };
    // Kept beside the blocks, the keys' columns are written in parts on threads, each keeping its
    // repeated texts once, and joined there too: the table is left as it is until every column
    // is made. A long text is kept as a text of its own, one column at a time.
    constexpr qsizetype longCell = 1024;
    const int identifierColumnCount = int(identifierColumns.size());
    if (pass.isShared() && DatasetStorage::holdsTextBlocks(result) && longestValue < longCell
        && missingText.size() < longCell) {
        // With a column for each thread at least, a column is one task's whole: its one part is
        // the column, and nothing is joined.
        const int partRows = int(keyCount) >= pass.threads() ? identifierCount : pass.rangeRows();
        std::vector<DatasetStorage::JoinedParts> columns(keyCount);
        {
            TaskPool pool(pass.threads());
            std::vector<std::future<void>> written;
            written.reserve(keyCount);
            for (size_t k = 0; k < keyCount; ++k) {
                written.push_back(pool.start([&, k] {
                    std::vector<DatasetStorage::ColumnCells> parts;
                    for (int first = 0; first < identifierCount; first += partRows) {
                        MemoryGuard::check();
                        const int end = std::min(first + partRows, identifierCount);
                        parts.push_back(keptOnce(first, end, [&](int i) { return cellAt(reads, k, i); }));
                    }
                    MemoryGuard::check();
                    columns[k] = DatasetStorage::joinParts(result, std::move(parts), partRows);
                }));
            }
            for (size_t k = 0; k < keyCount; ++k) {
                written[k].get();
                countGrowth(identifierCount);
            }
        }
        for (size_t k = 0; k < keyCount; ++k) {
            DatasetStorage::setColumnParts(result, ColumnIndex(identifierColumnCount + int(k)),
                                           std::move(columns[k]));
            columns[k] = DatasetStorage::JoinedParts();
        }
    } else {
        for (size_t k = 0; k < keyCount; ++k) {
            countGrowth(identifierCount);
            const auto keyCell = [&](int i) { return cellAt(working, k, i); };
            result.setColumnCells(ColumnIndex(identifierColumnCount + int(k)), identifierCount, keyCell,
                                  [&](int i) { return keyCell(i).toString(); });
        }
    }
    result.setHeader(header);
    return result;
}

QString TransformSpread::description() const
{
    return QStringLiteral("Spread the selected key and value columns into multiple columns.");
}
