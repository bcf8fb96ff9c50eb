#include "transforms/format/transforminsert.h"

#include "core/columnanalysis.h"
#include "core/columnrefs.h"
#include "core/numbers.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

const QString InsertName = QStringLiteral("Insert");
const QString WithName = QStringLiteral("With");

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

    // The frame's input stays untouched for the run, so column variables read upstream values
    // even in cells that the same row has already rewritten.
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
    if (!text.isEmpty() && frame.hasColumns()) {
        const Dataset &reference = frame.input();
        const QHash<QString, ColumnIndex> references = headerIndexHash(reference);
        const bool atEnd = at->selectionIndex() == AtEnd;
        frame.rewriteRows(
            [&](const QString &cell, RowIndex row, ColumnIndex) {
                const QString inserted = substituteColumnReferences(reference, references, row, text);
                return atEnd ? cell + inserted : inserted + cell;
            },
            true);
    }
    m_resultText = frame.changedCount() == 0
        ? CellRewriteFrame::noChangesText()
        : QStringLiteral("%1 changed").arg(formatInteger(frame.changedCount(), true));
    return frame.result();
}

QString TransformInsert::description() const
{
    return QStringLiteral("Append/prepend text in the selected column(s).");
}
