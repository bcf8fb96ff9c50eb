#include "transforms/column/transformspread.h"

#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/upstreamnode.h"

#include <QHash>

#include <algorithm>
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

    const QString change
        = sizeChangeText(working.columnCount(), result.columnCount(), working.rowCount(), result.rowCount());
    if (!change.isEmpty())
        m_resultText = change;
    else
        m_resultText = result == working ? QStringLiteral("No changes") : QStringLiteral("Changed");
    return result;
}

Dataset TransformSpread::spread(Dataset &working, int keyColumn, int valueColumn, const QString &missingText,
                                bool *error)
{
    if (keyColumn == valueColumn) {
        working.appendColumn();
        const ColumnIndex copy = working.lastColumn();
        // Written whole beside the blocks of a table still in them.
        std::vector<QString> keyCells(static_cast<size_t>(working.rowCount()));
        Dataset::RowWalk rows(working, RowIndex(0));
        for (QString &cell : keyCells)
            cell = rows.next().text(keyColumn);
        working.setColumnCells(copy, keyCells);
        valueColumn = copy.value();
    }
    const int rowCount = working.rowCount();

    // Each row's key and identifier (its cells but the key and the value) by number, both in the
    // order they first come: each row is read once, and an output row's cells are found by key.
    QStringList keys;
    QHash<QString, int> keyNumbers;
    QList<QStringList> identifiers;
    QHash<QStringList, int> identifierNumbers;
    std::vector<int> keyOfRow(static_cast<size_t>(rowCount));
    std::vector<int> identifierOfRow(static_cast<size_t>(rowCount));
    Dataset::RowWalk rows(working, RowIndex(0));
    for (int r = 0; r < rowCount; ++r) {
        const Dataset::RowView cells = rows.next();
        const QString keyText = cells.text(keyColumn);
        auto keyNumber = keyNumbers.constFind(keyText);
        if (keyNumber == keyNumbers.constEnd()) {
            keyNumber = keyNumbers.insert(keyText, keys.size());
            keys.append(keyText);
        }
        keyOfRow[size_t(r)] = *keyNumber;
        QStringList identifier;
        identifier.reserve(cells.size());
        for (int c = 0; c < cells.size(); ++c) {
            if (c != keyColumn && c != valueColumn)
                identifier.append(cells.text(c));
        }
        auto identifierNumber = identifierNumbers.constFind(identifier);
        if (identifierNumber == identifierNumbers.constEnd()) {
            identifierNumber = identifierNumbers.insert(identifier, identifiers.size());
            identifiers.append(identifier);
        }
        identifierOfRow[size_t(r)] = *identifierNumber;
    }
    identifierNumbers.clear();
    keyNumbers.clear();

    const int keyInRow = valueColumn < keyColumn ? keyColumn - 1 : keyColumn;
    QStringList header;
    const QStringList stored = working.hasHeader()
        ? withoutCell(withoutCell(working.headerList(), valueColumn), keyInRow)
        : QStringList();
    const int identifierColumns = working.columnCount() - 2;
    for (int i = 0; i < identifierColumns; ++i) {
        const QString name = stored.value(i);
        header.append(name.isEmpty() ? QString::number(i + 1) : name);
    }
    header.append(keys);

    // Every identifier row gets a cell for every key: distinct keys and identifiers multiply.
    const int identifierCount = identifiers.size();
    if (ResultSize(identifierCount, header.size())
            .refuses(QStringLiteral("The spread table"), m_warningMessages, error)) {
        return Dataset();
    }
    // The input rows of each identifier, in row order: an output row's cells are then found by key
    // among its own rows.
    std::vector<int> firstOfIdentifier(size_t(identifierCount) + 1, 0);
    for (const int identifier : identifierOfRow)
        ++firstOfIdentifier[size_t(identifier) + 1];
    for (size_t i = 1; i < firstOfIdentifier.size(); ++i)
        firstOfIdentifier[i] += firstOfIdentifier[i - 1];
    std::vector<int> rowsOfIdentifier(static_cast<size_t>(rowCount));
    {
        std::vector<int> next(firstOfIdentifier.begin(), firstOfIdentifier.end() - 1);
        for (int r = 0; r < rowCount; ++r)
            rowsOfIdentifier[size_t(next[size_t(identifierOfRow[size_t(r)])]++)] = r;
    }
    std::vector<int>().swap(identifierOfRow);
    // The row that gives the identifier its value under each key: none (missing), one, or several
    // (an error).
    constexpr int noRow = -1;
    constexpr int severalRows = -2;
    const size_t keyCount = size_t(keys.size());
    std::vector<int> rowOfKey(keyCount, noRow);
    const QString severalText = QStringLiteral("Error: multiple values");
    Dataset result;
    result.setColumnCount(header.size());
    for (int i = 0; i < identifierCount; ++i) {
        emitRowProgress(i, identifierCount);
        QStringList cells = identifiers.at(i);
        cells.reserve(header.size());
        countGrowth(keys.size());
        std::fill(rowOfKey.begin(), rowOfKey.end(), noRow);
        for (int j = firstOfIdentifier[size_t(i)]; j < firstOfIdentifier[size_t(i) + 1]; ++j) {
            const int r = rowsOfIdentifier[size_t(j)];
            int &row = rowOfKey[size_t(keyOfRow[size_t(r)])];
            row = row == noRow ? r : severalRows;
        }
        for (size_t k = 0; k < keyCount; ++k) {
            const int row = rowOfKey[k];
            if (row >= 0)
                cells.append(working.cell(RowIndex(row), ColumnIndex(valueColumn)));
            else if (row == noRow)
                cells.append(missingText);
            else
                cells.append(severalText);
        }
        result.appendRow(cells, true);
    }
    result.setHeader(header);
    return result;
}

QString TransformSpread::description() const
{
    return QStringLiteral("Spread the selected key and value columns into multiple columns.");
}
