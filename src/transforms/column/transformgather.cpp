/*
 * Turns a wide table into a long one: each input row is written once per chosen column, with the
 * unchosen cells repeated and followed by the chosen column's name and its cell. execute first
 * settles the shape of the result (kept columns, ids, names, size) and only then lets ranges of
 * rows be written on the task pool. The lists made in that first stage are shared by the ranges
 * and are only read from then on. The header is set last, for both the gathered and the unchosen
 * case.
 */
#include "transforms/column/transformgather.h"

#include "core/numbers.h"
#include "services/memoryguard.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/rowblockwriter.h"
#include "transforms/rowrangepass.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

const QString KeyColumnName = QStringLiteral("Key_Column");
const QString ValueColumnName = QStringLiteral("Value_Column");

} // namespace

TransformGather::TransformGather()
    : Transform(TransformType::Gather)
{ }

QSet<QString> TransformGather::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"pivot_longer", "melts", "molten", "normalise", "normalize", "values", "keys",
                             "groups", "pivots", "tall", "longer", "unpivots", "gathers"})
        words << QString::fromLatin1(word);
    return words;
}

void TransformGather::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    addParameter(
        new Parameter(ParameterType::Columns, ColumnsParameterName, QStringLiteral("Columns"), input));

    auto *key
        = new Parameter(ParameterType::Text, KeyColumnName, QStringLiteral("Key column name"), QString());
    key->setToolTip(QStringLiteral("The name for the new key column."));
    addParameter(key);

    auto *value
        = new Parameter(ParameterType::Text, ValueColumnName, QStringLiteral("Value column name"), QString());
    value->setToolTip(QStringLiteral("The name for the new value column."));
    addParameter(value);
}

Transform *TransformGather::clone() const
{
    return cloneParametersInto(new TransformGather);
}

Dataset TransformGather::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *key = parameter(KeyColumnName);
    const Parameter *value = parameter(ValueColumnName);
    if (upstream.size() != 1 || !columns || !key || !value)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    Dataset result;
    // An input without rows gives an empty dataset, without even the key and value columns.
    if (input.hasRows()) {
        const QList<int> chosen = columns->columnsValue(true);
        QStringList header;
        // With nothing chosen the rows stay as they are and two columns are appended, so the
        // header set below, two names longer than the input's, still fits.
        if (chosen.isEmpty()) {
            result = input;
            result.appendColumn();
            result.appendColumn();
            header = input.headers();
        } else {
            // Each row becomes one row per chosen column, of the columns not chosen and the key and
            // value: only those are built, so a wide row gathered is no wider than its result.
            QVector<bool> gathered(input.columnCount(), false);
            // Flags by column index let the loop below tell kept from gathered columns in one
            // pass, without searching the chosen list for each column.
            for (const int number : chosen)
                gathered[number - 1] = true;
            QList<int> kept;
            QList<ColumnId> ids;
            const QStringList inputHeader = input.headers();
            for (int c = 0; c < input.columnCount(); ++c) {
                if (gathered.at(c))
                    continue;
                kept.append(c);
                ids.append(input.columnId(ColumnIndex(c)));
                header.append(inputHeader.value(c));
            }
            // The two extra columns are the key and the value. For 100 rows of 5 columns with 3
            // chosen, the width is 2 + 2 = 4 and the result has 300 rows.
            const int width = kept.size() + 2;
            const int rowCount = input.rowCount();
            if (ResultSize(qint64(rowCount) * chosen.size(), width)
                    .refuses(QStringLiteral("'%1' of %2 columns")
                                 .arg(columns->label(), formatInteger(chosen.size(), true)),
                             m_warningMessages, error))
                return Dataset();
            // The ids must match the width: the kept columns carry theirs over, and the key and
            // value columns, which have no source column, get null ones.
            ids << ColumnId::null() << ColumnId::null();
            result.setColumnCount(width);
            result.setColumnIds(ids);
            QStringList names;
            for (const int number : chosen)
                names.append(input.columnName(ColumnIndex(number - 1)));
            // The rows are read in place and written into blocks of the result, in ranges of rows
            // on the task pool.
            RowRangePass pass(*this, input);
            RowBlockWriter::writeRanges(
                *this, pass, result, [&](RowBlockWriter &rows, const Dataset::RowView &row, int) {
                    qint64 keptCharacters = 0;
                    // qAsConst and at() give read-only access, so no thread can detach a list that
                    // others are reading.
                    for (const int c : qAsConst(kept))
                        keptCharacters += row.at(c).size();
                    // The order of appendCell calls is the column order and has to match the
                    // header: kept cells, key, value. With columns id, a and b, and a and b
                    // chosen, the row 7, 1, 2 becomes 7, a, 1 and then 7, b, 2.
                    for (int i = 0; i < chosen.size(); ++i) {
                        for (const int c : qAsConst(kept))
                            rows.appendCell(row.at(c));
                        const QStringView value = row.at(chosen.at(i) - 1);
                        rows.appendCell(names.at(i));
                        rows.appendCell(value);
                        rows.endRow();
                        // Doubled because a QString character takes two bytes, with one more
                        // character allowed per cell. Kept cells of 10 characters, a key of 3, a
                        // value of 5 and a width of 4 give 2 * (10 + 3 + 5 + 4) = 44.
                        MemoryGuard::addGrowth(
                            2 * (keptCharacters + names.at(i).size() + value.size() + qint64(width)));
                    }
                    // The number of cells written for this one input row, over all the rows it
                    // became.
                    return qint64(width) * chosen.size();
                });
        }
        header << key->stringValue() << value->stringValue();
        result.setHeader(header);
    }

    const QString change
        = sizeChangeText(input.columnCount(), result.columnCount(), input.rowCount(), result.rowCount());
    m_resultText = change.isEmpty() ? QStringLiteral("No changes") : change;
    return result;
}

QString TransformGather::description() const
{
    return QStringLiteral("Gather selected columns into key and value columns.");
}
