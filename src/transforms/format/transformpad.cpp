#include "transforms/format/transformpad.h"

#include "core/textutil.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/parameter.h"
#include "transforms/resultsize.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <algorithm>
#include <cstring>

namespace {

const QString LengthName = QStringLiteral("Length");
const QString LeftRightName = QStringLiteral("Left_Right");
const QString PadWithName = QStringLiteral("Pad_With");

enum Side { PadLeft = 0, PadRight = 1 };

// The text with count pads before or after it, made at its final size in one piece: padding made
// first and then joined to the text would copy a long padding once more, and grow it again.
QString paddedText(const QString &text, const QString &pad, int count, bool left)
{
    const qsizetype padding = qsizetype(pad.size()) * count;
    QString padded(int(text.size() + padding), Qt::Uninitialized);
    QChar *at = padded.data();
    if (!left)
        at = std::copy(text.cbegin(), text.cend(), at);
    // One pad, then what is written so far copied after itself until the padding is complete.
    if (padding > 0) {
        std::copy(pad.cbegin(), pad.cend(), at);
        for (qsizetype done = pad.size(); done < padding;) {
            const qsizetype step = std::min(done, padding - done);
            std::memcpy(at + done, at, size_t(step) * sizeof(QChar));
            done += step;
        }
        at += padding;
    }
    if (left)
        std::copy(text.cbegin(), text.cend(), at);
    return padded;
}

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
    // A pad of two UTF-16 units (a character outside the Basic Multilingual Plane) makes cells twice
    // as long in the text; the table takes a cell's copy while it is written.
    const qint64 cellLength = qint64(target) * std::max(1, int(pad.size()));
    if (ResultSize(frame.input().rowCount(), frame.columns().size(), cellLength,
                   ResultSize::textBytes(cellLength))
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
            return paddedText(text, pad, target - length, left);
        },
        true);
    m_resultText = frame.resultText();
    return frame.result();
}

QString TransformPad::description() const
{
    return QStringLiteral("Pad the selected column(s) to a fixed length.");
}
