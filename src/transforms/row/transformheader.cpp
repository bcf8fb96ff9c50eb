/*
 * Turns the top rows of a table into column names and drops those rows from the data. execute()
 * goes over the moved cells twice: the first pass only adds up lengths, so that an oversized
 * header is refused before any text is joined, and the second builds the names. Both passes must
 * treat empty cells and the existing name alike, or the estimate no longer matches the result. The
 * rows left over are then selected by position, and the result text comes from comparing the
 * outcome with the input.
 */
#include "transforms/row/transformheader.h"

#include "core/numbers.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/upstreamnode.h"

#include <algorithm>
#include <vector>

namespace {

const QString NumRowsName = QStringLiteral("Num_Rows");
const QString HeaderModeName = QStringLiteral("Mode");
const QString DelimiterName = QStringLiteral("Delimiter");

// These are both the choices shown and the values compared in execute() and
// parameterEnabledStates(), so changing a text here changes all of them together.
const QString Overwrite = QStringLiteral("Overwrite");
const QString Append = QStringLiteral("Append");

} // namespace

TransformHeader::TransformHeader()
    : Transform(TransformType::Header)
{ }

QSet<QString> TransformHeader::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("headers") << QStringLiteral("names") << QStringLiteral("columns")
          << QStringLiteral("moves") << QStringLiteral("overwrites") << QStringLiteral("appends");
    return words;
}

void TransformHeader::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);

    auto *numRows = new Parameter(ParameterType::Int, NumRowsName, QStringLiteral("Top rows to move"), 1);
    // Zero is accepted but highlighted: execute() then leaves both header and rows as they are,
    // even in Append mode.
    numRows->setMinimumInt(0);
    numRows->setHighlightIfZero(true);
    numRows->setToolTip(QStringLiteral("Number of rows to move from the top of the dataset to the header."));
    rememberParameter(remember, numRows);
    addParameter(numRows);

    auto *mode = new Parameter(ParameterType::Selection, HeaderModeName, QStringLiteral("Existing header"),
                               Overwrite, QStringList {Overwrite, Append});
    mode->setToolTip(QStringLiteral("Whether to overwrite or append to the existing header."));
    rememberParameter(remember, mode);
    addParameter(mode);

    auto *delimiter
        = new Parameter(ParameterType::Text, DelimiterName, QStringLiteral("Delimiter"), QString());
    delimiter->setHighlightIfEmpty(false);
    delimiter->setToolTip(
        QStringLiteral("Text to separate elements of each header if moving multiple rows or appending."));
    rememberParameter(remember, delimiter);
    addParameter(delimiter);
}

Transform *TransformHeader::clone() const
{
    return cloneParametersInto(new TransformHeader);
}

Dataset TransformHeader::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    const Parameter *numRows = parameter(NumRowsName);
    const Parameter *mode = parameter(HeaderModeName);
    const Parameter *delimiter = parameter(DelimiterName);
    if (upstream.size() != 1 || !numRows || !mode || !delimiter)
        return Dataset();

    const Dataset &input = upstream.first()->dataset();
    Dataset result = input;
    // Asking for 5 rows of a 3-row table moves 3 and leaves a table with a header and no rows.
    const int moved = std::min(numRows->intValue(), input.rowCount());
    if (moved > 0) {
        const bool append = mode->selectionText() == Append;
        const QString separator = delimiter->stringValue();
        // A long delimiter between many moved rows multiplies: the names' lengths come first.
        qint64 longest = 0;
        qint64 total = 0;
        for (int c = 0; c < input.columnCount(); ++c) {
            const ColumnIndex column(c);
            // In Append mode the existing name counts as a part even when it is empty, just as the
            // second pass adds it without a test.
            qint64 parts = append ? 1 : 0;
            qint64 length = append ? input.columnName(column).size() : 0;
            for (int r = 0; r < moved; ++r) {
                const qint64 cell = input.cell(RowIndex(r), column).size();
                parts += cell > 0 ? 1 : 0;
                length += cell;
            }
            // Appending a moved "Q1" and an empty cell to "Sales" with a one-character delimiter
            // gives 2 parts and 5 + 2 + 1 = 8 characters. The lower bound of 0 covers a column
            // without parts, which would otherwise subtract a delimiter.
            length += std::max<qint64>(parts - 1, 0) * separator.size();
            longest = std::max(longest, length);
            total += length;
        }
        const QString cause
            = QStringLiteral("The header of %1 moved %2 joined by a 'Delimiter' of %3 characters")
                  .arg(formatInteger(moved, true), rowNoun(moved), formatInteger(separator.size(), true));
        // One very long name is checked by itself first, because the average used below would hide
        // it among short ones.
        if (ResultSize(1, 1, longest).refuses(cause, m_warningMessages, error))
            return Dataset();
        // At least 1, so that a table without columns does not divide by zero. The average is
        // rounded up to keep the estimate from falling below the total: 10 characters over 4
        // columns count as 3 each.
        const qint64 columns = std::max(input.columnCount(), 1);
        if (ResultSize(1, columns, (total + columns - 1) / columns).refuses(cause, m_warningMessages, error))
            return Dataset();

        QStringList names;
        names.reserve(input.columnCount());
        for (int c = 0; c < input.columnCount(); ++c) {
            const ColumnIndex column(c);
            QStringList parts;
            if (append)
                parts.append(input.columnName(column));
            // Empty cells are skipped so that they leave no doubled delimiter: "A", "" and "B"
            // joined with "-" give "A-B". In Overwrite mode a column whose moved cells are all
            // empty ends up with an empty name.
            for (int r = 0; r < moved; ++r) {
                const QString &text = input.cell(RowIndex(r), column);
                if (!text.isEmpty())
                    parts.append(text);
            }
            countGrowth(moved);
            names.append(parts.join(separator));
        }
        result.setHeader(names);

        // The rows below move up over the moved ones; annotations of row positions no longer fit.
        result.mutableMarks().clearDrilldown();
        result.mutableMarks().clearVerification();
        // Positions refer to the input's rows: with 5 rows and 2 moved, the list is 2, 3, 4.
        std::vector<int> remaining(size_t(input.rowCount() - moved));
        for (size_t i = 0; i < remaining.size(); ++i)
            remaining[i] = moved + int(i);
        result.selectRows(remaining);
    }

    QStringList changes;
    // The names are compared because a moved row may repeat the header that is already there; then
    // only the removed rows are reported.
    if (result.headers() != input.headers())
        changes.append(QStringLiteral("Header names updated"));
    if (result.rowCount() < input.rowCount())
        changes.append(rowsRemovedText(input.rowCount() - result.rowCount()));
    m_resultText = changes.isEmpty() ? QStringLiteral("No changes") : changes.join(QStringLiteral(", "));
    return result;
}

QString TransformHeader::description() const
{
    return QStringLiteral("Move rows to the header.");
}

QList<QPair<QString, bool>> TransformHeader::parameterEnabledStates() const
{
    const Parameter *numRows = parameter(NumRowsName);
    const Parameter *mode = parameter(HeaderModeName);
    if (!numRows || !mode)
        return {};
    // Overwriting with a single row gives each name at most one part, so there is nothing for a
    // delimiter to separate.
    return {{DelimiterName, mode->selectionText() == Append || numRows->intValue() > 1}};
}
