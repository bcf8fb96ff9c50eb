/*
 * Proves and prints a transform's worked example by running it. The example's texts become input
 * nodes in a private graph, a clone of the prototype is connected to them and given the example's
 * options, and the node is processed. The inputs, the options in words and the result are then
 * turned into HTML. An example that cannot be read, names an unknown option or does not end up to
 * date is reported as an error, so the help shows results the program really gives.
 */
#include "transformexample.h"

#include "helpproject.h"

#include "core/enums.h"
#include "core/rulenames.h"
#include "core/tabletext.h"
#include "document/documentvalues.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/transformnode.h"
#include "transforms/filterterms.h"
#include "transforms/ifconditions.h"
#include "transforms/parameter.h"
#include "transforms/parameter_records.h"
#include "transforms/transform.h"
#include "transforms/upstreamnode.h"
#include "transforms/verifyrules.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// The help viewer draws a run of spaces as one space and a tab as a space, and leaves out spaces at
// the ends of a cell: an example whose cells hold such whitespace marks every space and tab.
bool hasHiddenWhitespace(const Dataset &dataset)
{
    // Matches a space at either end, two spaces in a row, or a tab: "a b" stays unmarked, "a  b"
    // does not.
    static const QRegularExpression hidden(QStringLiteral("^ | $|  |\\t"));
    const auto holdsHidden = [](const QStringList &cells) {
        return std::any_of(cells.cbegin(), cells.cend(),
                           [](const QString &cell) { return cell.contains(hidden); });
    };
    // The header is looked at only when the dataset has one.
    if (dataset.hasHeader() && holdsHidden(dataset.headerList()))
        return true;
    for (int r = 0; r < dataset.rowCount(); ++r) {
        if (holdsHidden(dataset.row(RowIndex(r))))
            return true;
    }
    return false;
}

// A middle dot for a space and an arrow to the right for a tab; the note above the tables explains
// both.
const QString spaceMark = QStringLiteral("\u00B7");
const QString tabMark = QStringLiteral("\u2192");

QString exampleTable(const Dataset &dataset, bool markWhitespace)
{
    const QString html = toHtml(dataset);
    // Only the rows are wanted from the HTML text, so that they can be set in a table tag with the
    // help's own attributes. The 7 used below is the length of the opening tag.
    const int start = html.indexOf(QLatin1String("<table>"));
    const int end = html.lastIndexOf(QLatin1String("</table>"));
    // Without a complete table there is nothing to cut out, and the example gets no table.
    if (start < 0 || end < start)
        return QString();
    // Between <table> and </table> the tags have no spaces: every space and tab is a cell's.
    QString rows = html.mid(start + 7, end - start - 7);
    if (markWhitespace)
        rows.replace(QLatin1Char(' '), spaceMark).replace(QLatin1Char('\t'), tabMark);
    // The help viewer draws cell borders from the table's border attribute, not from a style sheet.
    return QStringLiteral("<table class=\"example\" border=\"1\" cellspacing=\"0\" cellpadding=\"4\">") + rows
        + QStringLiteral("</table>\n");
}

// A test of the pane's operator list in words: "starts with" of "^  Starts with".
QString operatorWords(ValueOperator op)
{
    // Splits at runs of two or more spaces and takes what follows the first run, so single spaces
    // inside the words do not cut them.
    return valueOperatorName(op).section(QRegularExpression(QStringLiteral("\\s{2,}")), 1).toLower();
}

// Gives the name of a column as the reader sees it in the example's input table.
QString exampleColumnName(const Parameter &parameter, ColumnId column)
{
    // Numbers start at 1, so a smaller one means that no particular column is meant. Dataset
    // positions start at 0: number 3 is read at position 2.
    const int number = parameter.columnIndexForId(column);
    if (number < 1)
        return QStringLiteral("any column");
    const UpstreamNode *node = parameter.node();
    return node ? node->dataset().columnName(ColumnIndex(number - 1)) : QString::number(number);
}

QString exampleConditions(const Parameter &parameter, const QList<ColumnCondition> &conditions,
                          const QString &joiner)
{
    QStringList parts;
    for (const ColumnCondition &condition : conditions) {
        QString part = QStringLiteral("%1 %2").arg(exampleColumnName(parameter, condition.column),
                                                   operatorWords(condition.op));
        // These two tests compare with nothing, so no quoted operand follows them.
        if (condition.op != ValueOperator::IsEmpty && condition.op != ValueOperator::IsNotEmpty)
            part += QStringLiteral(" '%1'").arg(condition.operand);
        parts.append(part);
    }
    return parts.join(joiner);
}

// The option as the example set it, in words; lists are spelt out where the item pane's summary
// only counts them.
QString exampleSetting(const Parameter &parameter)
{
    // List options gather their parts here and are joined with semicolons at the end; the cases
    // that form a single phrase return directly.
    QStringList lines;
    switch (parameter.type()) {
    // Reads like "keep the rows where City starts with 'L' or Price is empty", the joining word
    // depending on whether one match is enough.
    case ParameterType::FilterColumns: {
        const FilterTerms terms = parameter.filterTermsValue();
        return QStringLiteral("%1 the rows where %2")
            .arg(terms.keep ? QStringLiteral("keep") : QStringLiteral("remove"),
                 exampleConditions(parameter, terms.conditions,
                                   terms.matchAny ? QStringLiteral(" or ") : QStringLiteral(" and ")));
    }
    case ParameterType::IfConditions: {
        const IfConditions chain = parameter.ifConditionsValue();
        for (const IfBranch &branch : chain.branches) {
            // The list is still empty at the first branch, which makes it "if"; later branches
            // become "else if". The else value follows even when there are no branches.
            lines << QStringLiteral("%1 %2 then '%3'")
                         .arg(lines.isEmpty() ? QStringLiteral("if") : QStringLiteral("else if"),
                              exampleConditions(parameter, branch.conditions, QStringLiteral(" and ")),
                              branch.value);
        }
        lines << QStringLiteral("else '%1'").arg(chain.elseValue);
        break;
    }
    case ParameterType::UniqueColumns:
        for (const ColumnOption &option : parameter.uniqueOptionsValue()) {
            // Entries whose column has no position are left out; they would otherwise read "any
            // column".
            if (parameter.columnIndexForId(option.column) > 0)
                lines << QStringLiteral("%1: %2").arg(exampleColumnName(parameter, option.column),
                                                      aggregationName(option.option));
        }
        break;
    case ParameterType::RenameColumns:
        for (const RenameColumnsItem &item : parameter.renameItemsValue())
            lines
                << QStringLiteral("%1 to '%2'").arg(exampleColumnName(parameter, item.column), item.newName);
        break;
    case ParameterType::ReplaceTerms:
        for (const ReplaceTerm &term : parameter.replaceTermsValue())
            lines << QStringLiteral("%1 '%2' with '%3'")
                         .arg(replaceTermTypeName(term.matchType), term.replace, term.with);
        break;
    // Sort and pivot levels are stored in the same form, so both are described by column and
    // direction.
    case ParameterType::SortColumns:
    case ParameterType::PivotColumns:
        for (const SortColumnsItem &level : parameter.sortColumnsValue())
            lines << QStringLiteral("%1 %2").arg(exampleColumnName(parameter, level.column),
                                                 level.ascending ? QStringLiteral("ascending")
                                                                 : QStringLiteral("descending"));
        break;
    case ParameterType::SplitRows: {
        const SplitRowsSettings split = parameter.splitRowsValue();
        // The three known modes return their own phrase; another stored value falls through to the
        // summary after this switch.
        switch (SplitRowsMode(split.mode)) {
        case SplitRowsMode::MatchingColumnName:
            return QStringLiteral(
                       "by matching column names: a new row starts at each column whose name %1 '%2'")
                .arg(operatorWords(split.op), split.text);
        case SplitRowsMode::RepeatedColumnNames:
            return QStringLiteral("automatically by column names: a new row starts where the names repeat");
        case SplitRowsMode::EveryNColumns:
            return QStringLiteral("every %1 column(s) from column %2, %3 time(s)")
                .arg(split.spacing)
                .arg(exampleColumnName(parameter, split.column))
                .arg(split.times);
        }
        return parameter.summaryText();
    }
    case ParameterType::VerifyRules: {
        VerifyRules rules = parameter.verifyRulesValue();
        // Gives "name value (severity)"; a rule without a value gets no extra space before the
        // bracket.
        const auto ruleText = [](const QString &name, const QString &value, int severity) {
            return QStringLiteral("%1%2 (%3)")
                .arg(name, value.isEmpty() ? QString() : QStringLiteral(" %1").arg(value),
                     verifySeverityName(severity));
        };
        for (const VerifyRule &rule : rules.activeDatasetRules())
            lines << ruleText(datasetRuleName(rule.rule, true), datasetRuleValueText(rule.rule, rule.value),
                              rule.severity);
        // Column rules follow the dataset rules, one part for each column, and a column whose
        // rules are all inactive is left out.
        for (const ColumnId column : rules.columnRuleKeys()) {
            QStringList checks;
            for (const VerifyRule &rule : rules.activeColumnRules(column))
                checks << ruleText(columnRuleName(rule.rule, true),
                                   columnRuleValueText(rule.rule, rule.value), rule.severity);
            if (!checks.isEmpty())
                lines << QStringLiteral("column %1, as %2: %3")
                             .arg(exampleColumnName(parameter, column),
                                  verifyValueTypeName(rules.columnRuleValueType(column)),
                                  checks.join(QStringLiteral(", ")));
        }
        break;
    }
    case ParameterType::Columns:
    case ParameterType::ColumnsAll:
    case ParameterType::ReorderColumns:
        for (const ColumnId column : parameter.columnOrderValue())
            lines << exampleColumnName(parameter, column);
        // Column lists are plain names, so commas are enough and the semicolons below are not
        // used.
        return lines.join(QStringLiteral(", "));
    // An option type without a case above gets the summary of the item pane; a new list type needs
    // its own case to be spelt out.
    default:
        return parameter.summaryText();
    }
    return lines.join(QStringLiteral("; "));
}

} // namespace

// Sets html only on success; when it returns false, error holds the reason. The order matters:
// inputs are processed first, then the node is connected and updated, then the options are set,
// and the node runs last.
bool writeTransformExample(const Transform &prototype, const TransformExample &example, QString *html,
                           QString *error)
{
    using P = HelpProject;
    GraphScene scene;
    QList<InputNode *> inputs;
    for (int i = 0; i < example.inputs.size(); ++i) {
        // Read as typed: nothing trimmed, no empty row dropped.
        auto *input
            = new InputNode(SourceKind::Clipboard, -1, FileType::DelimitedText, QString(), QString(),
                            QString(), example.inputs.at(i), true, Delimiter::Comma, QLatin1Char(','), false,
                            Quoting::Automatic, ColumnWidthsMode::Automatic, {}, QStringLiteral("UTF-8"),
                            false, false, false, 0, false, false, false, MetaInfoPosition::NotAdded,
                            QString(), QString(), Schema(), QString(), JsonArrayLayout::Wide, false);
        // Positions grow downwards, so the first input is the top one, as the captions below call
        // it.
        input->setPos(0, 200.0 * i);
        scene.addItem(input);
        input->process(false, false);
        // The transform would have nothing sound to work on, so the example stops here; inputs are
        // counted from 1 in the message.
        if (input->status() != NodeStatus::UpToDate) {
            *error = QStringLiteral("input %1 cannot be read").arg(i + 1);
            return false;
        }
        inputs.append(input);
    }

    // The options are set on a clone, which leaves the prototype as it was for the other uses of
    // it.
    Transform *transform = prototype.clone();
    transform->defineParameters(asUpstreamNodes(inputs), false);
    auto *node = new TransformNode(transform);
    node->setPos(300, 0);
    scene.addItem(node);
    for (InputNode *input : qAsConst(inputs))
        scene.addItem(new Connection(input, node));
    node->updateFromUpstream(false);

    // Remembers the options in the example's order; they are put into words after the run.
    QList<const Parameter *> set;
    for (const auto &setting : example.settings) {
        Parameter *parameter = transform->parameter(setting.first);
        // An option name that the transform does not know is an error, which catches a misspelt or
        // renamed option in the guide.
        if (!parameter) {
            *error = QStringLiteral("no option '%1'").arg(setting.first);
            return false;
        }
        // Examples write "|" where the document text has the separator character 0x1F:
        // "City|Price" becomes two fields. A bar can therefore not be part of a value.
        const QString text = QString(setting.second).replace(QLatin1Char('|'), QChar(0x1F));
        if (parameter->refersToColumns())
            parameter->setPendingText(text, documentFormatVersion);
        else
            parameter->fromDocumentText(text, documentFormatVersion);
        set.append(parameter);
    }
    node->process(false, false);
    // Warnings alone do not fail an example that ends up to date: they are printed under the
    // result.
    if (node->status() != NodeStatus::UpToDate) {
        *error = QStringLiteral("the example ends in '%1'")
                     .arg((node->warnings() + transform->warningMessages()).join(QStringLiteral("; ")));
        return false;
    }

    // One answer holds for all tables: hidden whitespace in the result or in a single input marks
    // them all, so that a space looks the same throughout the example.
    bool markWhitespace = hasHiddenWhitespace(node->constDataset());
    for (const InputNode *input : qAsConst(inputs))
        markWhitespace = markWhitespace || hasHiddenWhitespace(input->constDataset());
    QString text;
    if (markWhitespace)
        text += QStringLiteral(
                    "<p class=\"note\">In these tables %1 stands for a space and %2 for a tab.</p>\n")
                    .arg(spaceMark, tabMark);
    // The inputs sit one under the other, as the options and the prose name them.
    for (int i = 0; i < inputs.size(); ++i) {
        // Two inputs are called top and bottom; from three on they are numbered, and a single one
        // needs no position.
        if (inputs.size() == 1)
            text += QStringLiteral("<p>The input:</p>\n");
        else if (inputs.size() == 2)
            text += i == 0 ? QStringLiteral("<p>The top input:</p>\n")
                           : QStringLiteral("<p>The bottom input:</p>\n");
        else
            text += QStringLiteral("<p>Input %1 from the top:</p>\n").arg(i + 1);
        text += exampleTable(inputs.at(i)->constDataset(), markWhitespace);
    }
    if (!set.isEmpty()) {
        text += QStringLiteral("<p>The options set:</p>\n<ul>\n");
        for (const Parameter *parameter : qAsConst(set)) {
            // The setting can hold text from cells and options, so it is escaped here, once, as a
            // whole.
            text += QStringLiteral("<li><b>%1</b>: %2</li>\n")
                        .arg(P::escaped(parameter->label()), P::escaped(exampleSetting(*parameter)));
        }
        text += QStringLiteral("</ul>\n");
    }
    text += QStringLiteral("<p>The result:</p>\n") + exampleTable(node->constDataset(), markWhitespace);
    // Collected from both the node and its transform, warnings before information, and printed
    // with one message on a line.
    const QStringList lines
        = node->warnings() + transform->warningMessages() + node->info() + transform->infoMessages();
    if (!lines.isEmpty())
        text += QStringLiteral("<p class=\"note\">The item also shows: %1</p>\n")
                    .arg(P::escapedLines(lines.join(QLatin1Char('\n'))));
    *html = text;
    return true;
}
