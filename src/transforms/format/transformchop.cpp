/*
 * Shortens each selected text by a fixed number of characters at one end. execute() reads the
 * length and the end once, then gives a CellRewriteFrame a callback that works out how much of a
 * text is kept and cuts out that part.
 */
#include "transforms/format/transformchop.h"

#include "core/textutil.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

const QString LengthName = QStringLiteral("Length");
const QString FromName = QStringLiteral("From");

// Positions in the list of choices given to "From" in defineParameters(); the order must match.
enum From { FromStart = 0, FromEnd = 1 };

} // namespace

TransformChop::TransformChop()
    : Transform(TransformType::Chop)
{ }

QSet<QString> TransformChop::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("chops") << QStringLiteral("removes") << QStringLiteral("characters")
          << QStringLiteral("lengths") << QStringLiteral("starts") << QStringLiteral("ends");
    return words;
}

void TransformChop::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    CellRewriteFrame::addColumnsParameter(*this, upstream);

    auto *length = new Parameter(ParameterType::Int, LengthName, LengthName, 1);
    rememberParameter(remember, length);
    length->setToolTip(QStringLiteral("The number of characters to remove."));
    addParameter(length);

    auto *from = new Parameter(ParameterType::Selection, FromName, FromName, QStringLiteral("Start"),
                               QStringList {"Start", "End"});
    rememberParameter(remember, from);
    from->setToolTip(QStringLiteral("Whether to remove from the start or end."));
    addParameter(from);
}

Transform *TransformChop::clone() const
{
    return cloneParametersInto(new TransformChop);
}

Dataset TransformChop::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *length = parameter(LengthName);
    const Parameter *from = parameter(FromName);
    if (!columns || !length || !from) {
        m_resultText = CellRewriteFrame::noChangesText();
        return Dataset();
    }

    CellRewriteFrame frame(*this, upstream.first()->dataset(), *columns);
    const int n = length->intValue();
    const bool fromEnd = from->selectionIndex() == FromEnd;
    // A length of zero or less skips the pass, so no text is rewritten.
    if (n >= 1) {
        frame.rewriteRows(
            [&](const QString &text, RowIndex, ColumnIndex) {
                // The size is taken with characterCount() to match the units of midCharacters().
                // For "hello" and n = 2, kept is 3: chopping the end takes 3 from position 0,
                // "hel", and chopping the start takes 3 from position 2, "llo". For "ab" and n =
                // 5, qMax holds kept at 0 and the result is empty instead of a negative length.
                const int size = characterCount(text);
                const int kept = qMax(0, size - n);
                return midCharacters(text, fromEnd ? 0 : size - kept, kept);
            },
            true);
    }
    m_resultText = frame.resultText();
    return frame.result();
}

QString TransformChop::description() const
{
    return QStringLiteral("Remove a number of characters from the start or end of the selected column(s).");
}
