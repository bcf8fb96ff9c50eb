#include "transformexample.h"

#include "helpproject.h"

#include "core/enums.h"
#include "core/tabletext.h"
#include "document/documentvalues.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/transformnode.h"
#include "transforms/filterterms.h"
#include "transforms/ifconditions.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "transforms/upstreamnode.h"

#include <QRegularExpression>

namespace {

QString exampleTable(const Dataset &dataset)
{
    const QString html = toHtml(dataset);
    const int start = html.indexOf(QLatin1String("<table>"));
    const int end = html.lastIndexOf(QLatin1String("</table>"));
    if (start < 0 || end < start)
        return QString();
    return QStringLiteral("<table class=\"example\">") + html.mid(start + 7, end - start - 7)
        + QStringLiteral("</table>\n");
}

QString exampleColumnName(const Parameter &parameter, ColumnId column)
{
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
        // The pane's name without its symbol: "Greater than equal" of ">=  Greater than equal".
        const QString name
            = valueOperatorName(condition.op).section(QRegularExpression(QStringLiteral("\\s{2,}")), 1);
        QString part
            = QStringLiteral("%1 %2").arg(exampleColumnName(parameter, condition.column), name.toLower());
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
    QStringList lines;
    switch (parameter.type()) {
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
    case ParameterType::SortColumns:
    case ParameterType::PivotColumns:
        for (const SortColumnsItem &level : parameter.sortColumnsValue())
            lines << QStringLiteral("%1 %2").arg(exampleColumnName(parameter, level.column),
                                                 level.ascending ? QStringLiteral("ascending")
                                                                 : QStringLiteral("descending"));
        break;
    case ParameterType::Columns:
    case ParameterType::ColumnsAll:
    case ParameterType::ReorderColumns:
        for (const ColumnId column : parameter.columnOrderValue())
            lines << exampleColumnName(parameter, column);
        return lines.join(QStringLiteral(", "));
    default:
        return parameter.summaryText();
    }
    return lines.join(QStringLiteral("; "));
}

} // namespace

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
        input->setPos(0, 200.0 * i);
        scene.addItem(input);
        input->process(false, false);
        if (input->status() != NodeStatus::UpToDate) {
            *error = QStringLiteral("input %1 cannot be read").arg(i + 1);
            return false;
        }
        inputs.append(input);
    }

    Transform *transform = prototype.clone();
    transform->defineParameters(asUpstreamNodes(inputs), false);
    auto *node = new TransformNode(transform);
    node->setPos(300, 0);
    scene.addItem(node);
    for (InputNode *input : qAsConst(inputs))
        scene.addItem(new Connection(input, node));
    node->updateFromUpstream(false);

    QList<const Parameter *> set;
    for (const auto &setting : example.settings) {
        Parameter *parameter = transform->parameter(setting.first);
        if (!parameter) {
            *error = QStringLiteral("no option '%1'").arg(setting.first);
            return false;
        }
        const QString text = QString(setting.second).replace(QLatin1Char('|'), QChar(0x1F));
        if (parameter->refersToColumns())
            parameter->setPendingText(text, documentFormatVersion);
        else
            parameter->fromDocumentText(text, documentFormatVersion);
        set.append(parameter);
    }
    node->process(false, false);
    if (node->status() != NodeStatus::UpToDate) {
        *error = QStringLiteral("the example ends in '%1'")
                     .arg((node->warnings() + transform->warningMessages()).join(QStringLiteral("; ")));
        return false;
    }

    QString text;
    for (int i = 0; i < inputs.size(); ++i) {
        text += inputs.size() == 1 ? QStringLiteral("<p>The input:</p>\n")
                                   : QStringLiteral("<p>Input %1:</p>\n").arg(i + 1);
        text += exampleTable(inputs.at(i)->constDataset());
    }
    if (!set.isEmpty()) {
        text += QStringLiteral("<p>The options set:</p>\n<ul>\n");
        for (const Parameter *parameter : qAsConst(set)) {
            text += QStringLiteral("<li><b>%1</b>: %2</li>\n")
                        .arg(P::escaped(parameter->label()), P::escaped(exampleSetting(*parameter)));
        }
        text += QStringLiteral("</ul>\n");
    }
    text += QStringLiteral("<p>The result:</p>\n") + exampleTable(node->constDataset());
    const QStringList lines
        = node->warnings() + transform->warningMessages() + node->info() + transform->infoMessages();
    if (!lines.isEmpty())
        text += QStringLiteral("<p class=\"note\">The item also shows: %1</p>\n")
                    .arg(P::escapedLines(lines.join(QLatin1Char('\n'))));
    *html = text;
    return true;
}
