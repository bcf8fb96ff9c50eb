/*
 * Shortens the values of the selected columns to a part of themselves, either by character
 * position or by a regular expression. defineParameters creates the options that execute later
 * looks up by name, and parameterEnabledStates shows which of them count in the chosen mode. In
 * execute, a CellRewriteFrame hands over the cell texts one by one, and the text returned by
 * substring or regexMatch takes the cell's place. The frame's result and its result text are taken
 * after the rows have been rewritten.
 */
#include "transforms/format/transformextract.h"

#include "core/textutil.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"
#include "transforms/valuetests.h"

#include <QRegularExpression>

namespace {

// These names serve as lookup key and as label alike, so a change here alters both what
// parameter() finds and what the user reads.
const QString UsingName = QStringLiteral("Using");
const QString ExtractLengthName = QStringLiteral("Length");
const QString ExtractFromName = QStringLiteral("From");
const QString OffsetName = QStringLiteral("Offset");
const QString MatchingName = QStringLiteral("Matching");

// The values are positions in the string lists that defineParameters gives to the selections, so
// list and enum must keep the same order.
enum Using { UsingText = 0, UsingRegex = 1 };
enum ExtractFrom { ExtractFromStart = 0, ExtractFromEnd = 1 };

// The count characters at position, the way a substring with unchecked arguments reads them: a start
// before the text keeps what reaches into it, a negative or too long count runs to the end.
QString substring(const QString &text, int position, int count)
{
    // Measured with characterCount to match midCharacters, so positions and size are in the same
    // unit.
    const int size = characterCount(text);
    if (position > size)
        return QString();
    // For "abcdef", position -6 and count 10 end at 4 and give "abcd"; position -3 and count 3 end
    // at 0 and give nothing.
    if (position < 0) {
        if (count < 0 || position + count >= size)
            return text;
        if (position + count <= 0)
            return QString();
        return midCharacters(text, 0, position + count);
    }
    // The position now lies between 0 and size, so the subtraction cannot overflow, whereas adding
    // a huge count to the position could.
    if (count < 0 || count > size - position)
        count = size - position;
    return midCharacters(text, position, count);
}

// Gives the first group if the pattern captured one, otherwise the whole match: on "12kg",
// "(\d+)kg" gives "12" and "\d+kg" gives "12kg". With alternatives such as "(a)|(b)", a match
// through the second group still reads group 1, which is then empty.
QString regexMatch(const QRegularExpression &expression, const QString &text)
{
    const QRegularExpressionMatch match = matchRegex(expression, text);
    if (!match.hasMatch())
        return QString();
    return match.lastCapturedIndex() > 0 ? match.captured(1) : match.captured(0);
}

} // namespace

TransformExtract::TransformExtract()
    : Transform(TransformType::Extract)
{ }

QSet<QString> TransformExtract::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("extracts") << QStringLiteral("lengths") << QStringLiteral("text")
          << QStringLiteral("starts") << QStringLiteral("ends") << QStringLiteral("offsets")
          << QStringLiteral("matches") << QStringLiteral("regex") << QStringLiteral("regular")
          << QStringLiteral("expression");
    return words;
}

void TransformExtract::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    CellRewriteFrame::addColumnsParameter(*this, upstream);

    auto *usingMode = new Parameter(ParameterType::Selection, UsingName, UsingName, QStringLiteral("Text"),
                                    QStringList {"Text", "Regex"});
    usingMode->setToolTip(QStringLiteral("Whether to extract as text or as a regular expression."));

    auto *length = new Parameter(ParameterType::Int, ExtractLengthName, ExtractLengthName, 10);
    length->setToolTip(QStringLiteral("The number of characters to extract."));

    auto *from = new Parameter(ParameterType::Selection, ExtractFromName, ExtractFromName,
                               QStringLiteral("Start"), QStringList {"Start", "End"});
    from->setToolTip(QStringLiteral("Whether to extract from the start or end of value."));

    auto *offset = new Parameter(ParameterType::Int, OffsetName, OffsetName, 0);
    offset->setToolTip(
        QStringLiteral("If From=Start, the offset index of the first character from the start.\n"
                       "If From=End, the offset of the last character from the end."));

    // The default pattern takes the whole of a single-line value, so switching to Regex without
    // editing it keeps such values as they are.
    auto *matching = new Parameter(ParameterType::Text, MatchingName, MatchingName, QStringLiteral("^.*$"));
    matching->setToolTip(QStringLiteral("Data matching this regular expression will be extracted."));

    Parameter *caseSensitive = boolParameter(CaseSensitiveParameterName, QStringLiteral("case sensitive"),
                                             true, QStringLiteral("Check for case sensitive matching."));

    // The list order is the order in which the options are added. Remembering comes before adding,
    // for all of them alike.
    for (Parameter *option : {usingMode, length, from, offset, matching, caseSensitive}) {
        rememberParameter(remember, option);
        addParameter(option);
    }
}

Transform *TransformExtract::clone() const
{
    return cloneParametersInto(new TransformExtract);
}

Dataset TransformExtract::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    // Any other number of inputs gives an empty dataset and leaves the result text and the error
    // flag untouched.
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *usingMode = parameter(UsingName);
    const Parameter *length = parameter(ExtractLengthName);
    const Parameter *from = parameter(ExtractFromName);
    const Parameter *offset = parameter(OffsetName);
    const Parameter *matching = parameter(MatchingName);
    const Parameter *caseSensitive = parameter(CaseSensitiveParameterName);
    if (!columns || !usingMode || !length || !from || !offset || !matching || !caseSensitive) {
        m_resultText = CellRewriteFrame::noChangesText();
        return Dataset();
    }

    CellRewriteFrame frame(*this, upstream.first()->dataset(), *columns);
    const int n = length->intValue();
    const int o = offset->intValue();
    if (usingMode->selectionIndex() == UsingRegex) {
        const QRegularExpression expression(matching->stringValue(),
                                            caseSensitive->boolValue()
                                                ? QRegularExpression::NoPatternOption
                                                : QRegularExpression::CaseInsensitiveOption);
        // The pattern is judged once, before the first cell is read, and its label goes along so
        // that a message can name the option.
        if (refusesPattern(expression, QStringLiteral("'%1'").arg(matching->label()), m_warningMessages,
                           error))
            return Dataset();
        // The watch has to outlive the rewrite, since it is asked for its verdict afterwards. On a
        // refusal the rows rewritten so far are dropped with the frame and an empty dataset is
        // returned.
        RegexGiveUpWatch giveUps;
        // A value without a match becomes empty; it does not keep its old text.
        frame.rewriteRows(
            [&](const QString &text, RowIndex, ColumnIndex) { return regexMatch(expression, text); }, true,
            &giveUps);
        if (giveUps.refuses(m_warningMessages, error)) {
            m_resultText.clear();
            return Dataset();
        }
    } else {
        const bool fromEnd = from->selectionIndex() == ExtractFromEnd;
        frame.rewriteRows(
            [&](const QString &text, RowIndex, ColumnIndex) {
                // Counting from the end is turned into a start position: "abcdef" with length 3
                // and offset 1 starts at 6 - 1 - 3 = 2 and gives "cde". A length beyond the text
                // makes the start negative, which substring handles.
                return fromEnd ? substring(text, characterCount(text) - o - n, n) : substring(text, o, n);
            },
            true);
    }
    m_resultText = frame.resultText();
    return frame.result();
}

QString TransformExtract::description() const
{
    return QStringLiteral("Extract text in the selected column(s).");
}

// Both groups of options are listed in either mode with opposite flags, so a change of mode
// switches one group on and the other off. This mirrors execute, whose text branch ignores the
// pattern and whose regex branch ignores length, start and offset.
QList<QPair<QString, bool>> TransformExtract::parameterEnabledStates() const
{
    const Parameter *usingMode = parameter(UsingName);
    if (!usingMode)
        return {};
    const bool text = usingMode->selectionIndex() == UsingText;
    return {{ExtractLengthName, text},
            {ExtractFromName, text},
            {OffsetName, text},
            {MatchingName, !text},
            {CaseSensitiveParameterName, !text}};
}
