/*
 * Rewrites the texts of the selected columns in one of nine letter cases. The chosen position in
 * caseChoices() is the rule number that changeCase() switches on, both for the cells and for the
 * examples in the tool tip. defineParameters() must have added the options before execute() can
 * find them by name; execute() then leaves the walk over the cells and the summary text to a
 * CellRewriteFrame.
 */
#include "transforms/format/transformcase.h"

#include "core/casing.h"
#include "transforms/format/cellrewriteframe.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

const QString CaseName = QStringLiteral("Case");
const QString KeepUpperName = QStringLiteral("Keep_Upper");

// Positions in caseChoices(): a new case has to be added at the same place in both, or a choice
// would run another rule.
enum CaseRule { Lower, Upper, Title, Sentence, LowerCamel, UpperCamel, Kebab, Snake, Inverted };

const QStringList &caseChoices()
{
    static const QStringList choices {"Lower case",    "Upper case",       "Title case",
                                      "Sentence case", "Lower camel case", "Upper camel case",
                                      "Kebab case",    "Snake case",       "Inverted case"};
    return choices;
}

QString changeCase(int rule, const QString &text, bool keepUpper)
{
    // keepUpper reaches the title and sentence rules alone. An index outside the named cases, such
    // as -1, ends in lower case just as Lower does. toUpper() and toLower() follow the C locale,
    // not the language of the system.
    switch (rule) {
    case Upper:
        return text.toUpper();
    case Title:
        return toTitleCase(text, keepUpper);
    case Sentence:
        return toSentenceCase(text, keepUpper);
    case LowerCamel:
        return toCamelCase(text);
    case UpperCamel:
        return toPascalCase(text);
    case Kebab:
        return hyphenateWords(text);
    case Snake:
        return underscoreWords(text);
    case Inverted:
        return invertCase(text);
    default:
        return text.toLower();
    }
}

// Each choice rewritten by its own rule, so the examples always match the results.
QString caseToolTip()
{
    QStringList lines {QStringLiteral("E.g:")};
    // Each choice serves as its own sample: rule 1 gives the line "Upper case -> UPPER CASE".
    for (int rule = 0; rule < caseChoices().size(); ++rule) {
        const QString &choice = caseChoices().at(rule);
        lines.append(QStringLiteral("%1 -> %2").arg(choice, changeCase(rule, choice, false)));
    }
    return QStringLiteral("Select the new case.\n\n%1\n\nClick the ? button for more details.")
        .arg(lines.join(QLatin1Char('\n')));
}

} // namespace

TransformCase::TransformCase()
    : Transform(TransformType::Case)
{ }

QSet<QString> TransformCase::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("cases") << QStringLiteral("lower") << QStringLiteral("upper")
          << QStringLiteral("toupper") << QStringLiteral("tolower") << QStringLiteral("title")
          << QStringLiteral("sentence") << QStringLiteral("camel") << QStringLiteral("kebab")
          << QStringLiteral("snake") << QStringLiteral("inverted");
    return words;
}

void TransformCase::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    CellRewriteFrame::addColumnsParameter(*this, upstream);

    auto *rule = new Parameter(ParameterType::Selection, CaseName, QStringLiteral("Change case to"),
                               caseChoices().first(), caseChoices());
    rememberParameter(remember, rule);
    rule->setToolTip(caseToolTip());
    addParameter(rule);

    Parameter *keepUpper
        = boolParameter(KeepUpperName, QStringLiteral("keep upper case"), false,
                        QStringLiteral("Check to leave existing upper case letters unchanged."));
    rememberParameter(remember, keepUpper);
    addParameter(keepUpper);
}

Transform *TransformCase::clone() const
{
    // The constructor adds no options, so the copy gets them from cloneParametersInto().
    return cloneParametersInto(new TransformCase);
}

Dataset TransformCase::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    // With any number of upstream nodes but one the result is an empty dataset, and m_resultText
    // keeps its earlier value.
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *rule = parameter(CaseName);
    const Parameter *columns = parameter(ColumnsParameterName);
    const Parameter *keepUpper = parameter(KeepUpperName);
    if (!rule || !columns || !keepUpper) {
        m_resultText = CellRewriteFrame::noChangesText();
        return Dataset();
    }

    CellRewriteFrame frame(*this, upstream.first()->dataset(), *columns);
    // Both options are read once before the pass, so the callback has only constants to share.
    const int ruleIndex = rule->selectionIndex();
    const bool keep = keepUpper->boolValue();
    // The final true lets the rows be spread over threads, so the callback must not change shared
    // state.
    frame.rewriteRows(
        [&](const QString &text, RowIndex, ColumnIndex) { return changeCase(ruleIndex, text, keep); }, true);
    m_resultText = frame.resultText();
    return frame.result();
}

QString TransformCase::description() const
{
    return QStringLiteral("Change the case in the selected column(s).");
}

QList<QPair<QString, bool>> TransformCase::parameterEnabledStates() const
{
    const Parameter *rule = parameter(CaseName);
    if (!rule)
        return {};
    const int index = rule->selectionIndex();
    // These are the two rules for which changeCase() passes keepUpper on.
    return {{KeepUpperName, index == Title || index == Sentence}};
}
