#include "transforms/format/transformpad.h"

#include "core/textutil.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

const QString LengthName = QStringLiteral("Length");
const QString LeftRightName = QStringLiteral("Left_Right");
const QString PadWithName = QStringLiteral("Pad_With");

enum Side { PadLeft = 0, PadRight = 1 };

} // namespace

TransformPad::TransformPad()
    : Transform(TransformType::Pad)
{ }

QSet<QString> TransformPad::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("pads") << QStringLiteral("left") << QStringLiteral("right")
          << QStringLiteral("text") << QStringLiteral("minimum") << QStringLiteral("lengths")
          << QStringLiteral("with");
    return words;
}

void TransformPad::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    CellRewriteFrame::addColumnsParameter(*this, upstream);

    auto *length = new Parameter(ParameterType::Int, LengthName, QStringLiteral("Minimum length"), 10);
    length->setHighlightIfZero(true);
    rememberParameter(remember, length);
    length->setToolTip(QStringLiteral(
        "Pad values shorter than this length. NB/ Use the 'Extract' transform to shorten long values."));
    addParameter(length);

    auto *side = new Parameter(ParameterType::Selection, LeftRightName, QStringLiteral("Pad"),
                               QStringLiteral("Left"), QStringList {"Left", "Right"});
    rememberParameter(remember, side);
    side->setToolTip(QStringLiteral("Which end to add padding."));
    addParameter(side);

    auto *padWith = new Parameter(ParameterType::Char, PadWithName, QStringLiteral("Pad with"), '0');
    rememberParameter(remember, padWith);
    padWith->setToolTip(QStringLiteral("The character to use for padding."));
    addParameter(padWith);
}

Transform *TransformPad::clone() const
{
    return cloneParametersInto(new TransformPad);
}

Dataset TransformPad::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *length = parameter(LengthName);
    const Parameter *side = parameter(LeftRightName);
    const Parameter *padWith = parameter(PadWithName);
    if (!columns || !length || !side || !padWith) {
        m_resultText = CellRewriteFrame::noChangesText();
        return Dataset();
    }

    CellRewriteFrame frame(*this, upstream.first()->dataset(), *columns);
    const QString pad = padWith->characterValue();
    const int target = length->intValue();
    // A cell is built from a padding of about its length beside it.
    if (ResultSize(frame.input().rowCount(), frame.columns().size(), target, ResultSize::textBytes(target))
            .refuses(ResultSize::parameterCause(*length), m_warningMessages, error))
        return Dataset();
    const bool left = side->selectionIndex() == PadLeft;
    // An empty pad character is an option not set, which the run reports; it pads nothing.
    if (pad.isEmpty()) {
        m_resultText = CellRewriteFrame::noChangesText();
        return frame.result();
    }
    frame.rewriteRows(
        [&](const QString &text, RowIndex, ColumnIndex) {
            const int length = characterCount(text);
            if (length >= target)
                return text;
            const QString padding = pad.repeated(target - length);
            return left ? padding + text : text + padding;
        },
        true);
    m_resultText = frame.resultText();
    return frame.result();
}

QString TransformPad::description() const
{
    return QStringLiteral("Pad the selected column(s) to a fixed length.");
}
