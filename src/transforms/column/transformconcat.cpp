/*
 * Joins the chosen cells of each row, with a delimiter between them, into one new column. execute
 * first maps the chosen column numbers to indexes, then walks the input once to measure how much
 * text the join would make, and only if ResultSize accepts that does it append the column and fill
 * it in a ColumnWritePass. Empty cells are left out together with their delimiter unless the user
 * keeps them.
 */
#include "transforms/column/transformconcat.h"

#include "core/numbers.h"
#include "transforms/columnwritepass.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <vector>

namespace {

const QString DelimiterName = QStringLiteral("Delimiter");
const QString KeepEmptyName = QStringLiteral("Keep_Empty");

} // namespace

TransformConcat::TransformConcat()
    : Transform(TransformType::Concat)
{ }

QSet<QString> TransformConcat::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("concatenates") << QStringLiteral("merges") << QStringLiteral("joins")
          << QStringLiteral("unite") << QStringLiteral("delimiters") << QStringLiteral("combine");
    return words;
}

void TransformConcat::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    addNewNameParameters(*this, remember);

    auto *columns
        = new Parameter(ParameterType::Columns, ColumnsParameterName, QStringLiteral("Columns"), input);
    columns->setDefaultColumns();
    addParameter(columns);

    auto *delimiter
        = new Parameter(ParameterType::Text, DelimiterName, QStringLiteral("Delimiter"), QStringLiteral(","));
    // An empty delimiter is a valid choice that joins the values directly, so it is not flagged as
    // something still to be filled in.
    delimiter->setHighlightIfEmpty(false);
    delimiter->setToolTip(QStringLiteral("Choose the text to place between values concatenated in the new "
                                         "column (optional), e.g. a Comma."));
    rememberParameter(remember, delimiter);
    addParameter(delimiter);

    Parameter *keepEmpty = boolParameter(
        KeepEmptyName, QStringLiteral("keep empty values"), false,
        QStringLiteral("Check to concatenate empty values. NB/ Values containing whitespace are not empty."));
    rememberParameter(remember, keepEmpty);
    addParameter(keepEmpty);
}

Transform *TransformConcat::clone() const
{
    return cloneParametersInto(new TransformConcat);
}

// Returns an empty Dataset for a wrong number of inputs, an absent parameter or a refused size,
// and an unchanged copy of the input when no usable column is chosen.
Dataset TransformConcat::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *delimiter = parameter(DelimiterName);
    const Parameter *keepEmpty = parameter(KeepEmptyName);
    if (upstream.size() != 1 || !parameter(AutoNewNameParameterName) || !parameter(NewNameParameterName)
        || !columns || !delimiter || !keepEmpty)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    Dataset result = input;
    QList<ColumnIndex> chosen;
    for (const int number : columns->columnsValue(true)) {
        // Drops numbers outside the table, so the later at() calls stay in range. The order of the
        // list is kept, and it sets the order of the joined text.
        if (number >= 1 && number <= input.columnCount())
            chosen.append(ColumnIndex(number - 1));
    }
    if (chosen.isEmpty()) {
        m_resultText = QStringLiteral("No changes");
        return result;
    }

    const QString separator = delimiter->stringValue();
    const bool keep = keepEmpty->boolValue();
    const int rowCount = input.rowCount();
    // A long delimiter between many columns multiplies: the new column's size follows from the
    // delimiter and the chosen cells.
    qint64 characters = qint64(rowCount) * (chosen.size() - 1) * separator.size();
    // The walk hands out rows in sequence from row 0, so next() must be called exactly once per
    // row.
    Dataset::RowWalk walk(input, RowIndex(0));
    for (int r = 0; r < rowCount; ++r) {
        const Dataset::RowView row = walk.next();
        for (const ColumnIndex column : qAsConst(chosen))
            characters += row.at(column.value()).size();
    }
    // The average length, rounded down, with a guard against dividing by zero rows. For 1,000
    // rows, 3 columns and a 2-character delimiter, the delimiters make 1,000 * 2 * 2 = 4,000
    // characters; with 26,000 in the cells the average is 30. Delimiters are counted for empty
    // cells too, so the total is an upper bound when those are skipped.
    const qint64 cellLength = rowCount == 0 ? 0 : characters / rowCount;
    // The check comes before the column is appended or any text is joined, so a refusal costs only
    // the measuring walk. The byte figure covers one cell of average length more than there are
    // rows.
    if (ResultSize(rowCount, qint64(input.columnCount()) + 1, 0,
                   double(rowCount) * ResultSize::textBytes(cellLength) + ResultSize::textBytes(cellLength))
            .refuses(QStringLiteral("'%1' of %2 characters")
                         .arg(delimiter->label(), formatInteger(separator.size(), true)),
                     m_warningMessages, error))
        return Dataset();

    result.appendColumn();
    const ColumnIndex target = result.lastColumn();
    // Worked out in ranges of rows on threads for a large table, and written whole at the end,
    // beside the blocks of a table still in them.
    ColumnWritePass pass(*this, input, true);
    pass.write(result, target, [&](const Dataset::RowView &row, int) {
        QString joined;
        // A flag is needed because joined can still be empty after the first value: when empty
        // cells are kept, "" and "b" must give ",b".
        bool first = true;
        for (const ColumnIndex column : qAsConst(chosen)) {
            const QStringView cell = row.at(column.value());
            // With "," and the cells "a", "" and "c", skipping gives "a,c" and keeping gives
            // "a,,c". Only zero length counts as empty, so a cell holding a space is joined.
            if (!keep && cell.isEmpty())
                continue;
            if (!first)
                joined += separator;
            joined.append(cell.data(), int(cell.size()));
            first = false;
        }
        return joined;
    });

    const QStringList names = result.headers();
    QStringList chosenNames;
    for (const ColumnIndex column : qAsConst(chosen))
        chosenNames.append(names.at(column.value()));
    // The automatic name lists the headers in the chosen order, so First and Last give "First +
    // Last".
    setLastColumnName(result, newColumnName(*this, chosenNames.join(QStringLiteral(" + "))));
    m_resultText = QStringLiteral("Concatenated %1 %2")
                       .arg(formatInteger(chosen.size(), true), colNoun(chosen.size()));
    return result;
}

QString TransformConcat::description() const
{
    return QStringLiteral("Concatenate selected columns into a single new column.");
}

QList<QPair<QString, bool>> TransformConcat::parameterEnabledStates() const
{
    QList<QPair<QString, bool>> states = newNameEnabledStates(*this);
    if (const Parameter *delimiter = parameter(DelimiterName)) {
        // With no delimiter an empty cell adds nothing to the text whether kept or not, so the
        // option is enabled only when a delimiter is set.
        if (parameter(KeepEmptyName))
            states.append({KeepEmptyName, !delimiter->stringValue().isEmpty()});
    }
    return states;
}
