/*
 * Adds a text to the start or end of the cells in the selected columns, with column variables in
 * the text replaced row by row. execute looks up the options, refuses a result that would grow too
 * large and passes the frame to insertInColumns. That method goes through the columns in turn,
 * reading from the frame's input and writing to its result, and returns the number of changed
 * cells for the result text.
 */
#include "transforms/format/transforminsert.h"

#include "core/columnanalysis.h"
#include "core/columnrefs.h"
#include "core/numbers.h"
#include "transforms/columnwritepass.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

const QString InsertName = QStringLiteral("Insert");
// The key is "With" while the label shown to the user is "At"; lookups have to use the key.
const QString WithName = QStringLiteral("With");

// The values follow the order of the Start and End choices given to the selection.
enum At { AtStart = 0, AtEnd = 1 };

} // namespace

TransformInsert::TransformInsert()
    : Transform(TransformType::Insert)
{ }

QSet<QString> TransformInsert::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("inserts") << QStringLiteral("appends") << QStringLiteral("prepends")
          << QStringLiteral("text") << QStringLiteral("at");
    return words;
}

void TransformInsert::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    CellRewriteFrame::addColumnsParameter(*this, upstream);

    // The default is an empty text, with which execute changes nothing.
    auto *insert = new Parameter(ParameterType::Text, InsertName, InsertName, QString());
    rememberParameter(remember, insert);
    insert->setToolTip(
        QStringLiteral("Text to insert.\nYou can use column variables. e.g. $(1) to reference the "
                       "first column value.\nSee 'Column variables' in the help."));
    addParameter(insert);

    auto *at = new Parameter(ParameterType::Selection, WithName, QStringLiteral("At"),
                             QStringLiteral("Start"), QStringList {"Start", "End"});
    rememberParameter(remember, at);
    at->setToolTip(QStringLiteral("Where to insert text."));
    addParameter(at);
}

Transform *TransformInsert::clone() const
{
    return cloneParametersInto(new TransformInsert);
}

Dataset TransformInsert::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *insert = parameter(InsertName);
    const Parameter *at = parameter(WithName);
    if (!columns || !insert || !at) {
        m_resultText = CellRewriteFrame::noChangesText();
        return Dataset();
    }

    CellRewriteFrame frame(*this, upstream.first()->dataset(), *columns);
    const QString text = insert->stringValue();
    // Each cell grows by the text, built beside the cell it replaces.
    if (!text.isEmpty()
        && ResultSize(frame.input().rowCount(), frame.columns().size(), text.size(),
                      ResultSize::textBytes(text.size()))
               .refuses(QStringLiteral("'%1' of %2 characters")
                            .arg(insert->label(), formatInteger(text.size(), true)),
                        m_warningMessages, error))
        return Dataset();
    qint64 changed = 0;
    if (!text.isEmpty() && frame.hasColumns())
        changed = insertInColumns(frame, text, at->selectionIndex() == AtEnd);
    // Zero covers an empty text and no selected columns, but also variables that came out empty in
    // each row.
    m_resultText = changed == 0 ? CellRewriteFrame::noChangesText()
                                : QStringLiteral("%1 changed").arg(formatInteger(changed, true));
    return frame.result();
}

// Decides once whether the text holds variables, then writes column by column. Texts without
// variables skip the substitution for each cell.
qint64 TransformInsert::insertInColumns(CellRewriteFrame &frame, const QString &text, bool atEnd)
{
    // The frame's input stays untouched for the run, so column variables read upstream values
    // even in cells that the same row has already rewritten.
    const Dataset &reference = frame.input();
    const QHash<QString, ColumnIndex> references = headerIndexHash(reference);
    // Whether a variable names a column is the same in every row: a text that names none is put in
    // as it stands.
    bool refers = false;
    // A trial run whose returned text is dropped: the callback is there to note that a column was
    // found.
    replaceColumnReferences(references, reference.columnCount(), text, [&](ColumnIndex, const QString &) {
        refers = true;
        return QString();
    });
    Dataset &result = frame.result();
    ColumnWritePass pass(*this, reference, true);
    const QList<ColumnIndex> &columns = frame.columns();
    const int columnCount = columns.size();
    qint64 changed = 0;
    // Each column gets an equal slice of the span from 0 to 1; with 4 columns, the second covers
    // 0.25 to 0.5.
    for (int k = 0; k < columnCount; ++k) {
        const int c = columns.at(k).value();
        // Each cell is joined in a text of the range's own, which the pass copies before the next.
        changed += pass.writeWith(
            result, columns.at(k), [] { return QString(); },
            [&](QString &joined, const Dataset::RowView &cells, int) {
                QString substituted;
                // Values come from the row being written: with "$(2)" added at the end, a cell "5"
                // beside a second column "kg" becomes "5kg".
                if (refers)
                    substituted = replaceColumnReferences(
                        references, cells.size(), text,
                        [&cells](ColumnIndex column, const QString &) { return cells.at(column.value()).toString(); });
                // Both sides are existing strings, so the reference binds without copying the
                // text.
                const QString &inserted = refers ? substituted : text;
                // Nothing put in leaves the cell as it was.
                if (inserted.isEmpty())
                    return QStringView();
                const QStringView cell = cells.at(c);
                // Emptied in place, so storage from an earlier cell can be used again.
                joined.resize(0);
                joined.reserve(int(inserted.size() + cell.size()));
                if (atEnd)
                    joined.append(cell.data(), int(cell.size())).append(inserted);
                else
                    joined.append(inserted).append(cell.data(), int(cell.size()));
                // The view points into joined, which belongs to the caller and outlives this call;
                // a view of a local string would dangle.
                return QStringView(joined);
            },
            c, nullptr, double(k) / columnCount, double(k + 1) / columnCount);
    }
    return changed;
}

QString TransformInsert::description() const
{
    return QStringLiteral("Append/prepend text in the selected column(s).");
}
