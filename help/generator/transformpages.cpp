#include "helpproject.h"
#include "pages.h"

#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "transforms/transform_identity.h"

#include <QDate>
#include <QLocale>
#include <QMap>

#include <algorithm>
#include <memory>

namespace {

QString typeText(ParameterType type)
{
    switch (type) {
    case ParameterType::SingleColumn:
        return QStringLiteral("a column");
    case ParameterType::Columns:
    case ParameterType::ColumnsAll:
    case ParameterType::UniqueColumns:
        return QStringLiteral("columns to check");
    case ParameterType::SortColumns:
        return QStringLiteral("columns with a sort order");
    case ParameterType::FilterColumns:
        return QStringLiteral("conditions on columns");
    case ParameterType::ReorderColumns:
        return QStringLiteral("the order of the columns");
    case ParameterType::RenameColumns:
        return QStringLiteral("new column names");
    case ParameterType::PivotColumns:
        return QStringLiteral("columns for rows, columns and values");
    case ParameterType::Bool:
        return QStringLiteral("a check box");
    case ParameterType::Selection:
        return QStringLiteral("a choice");
    case ParameterType::Text:
    case ParameterType::LongText:
        return QStringLiteral("text");
    case ParameterType::Script:
        return QStringLiteral("a script");
    case ParameterType::Int:
        return QStringLiteral("a whole number");
    case ParameterType::Real:
        return QStringLiteral("a number");
    case ParameterType::Char:
        return QStringLiteral("a character");
    case ParameterType::IfConditions:
        return QStringLiteral("conditions and results");
    case ParameterType::SplitRows:
        return QStringLiteral("how to split");
    case ParameterType::ReplaceTerms:
        return QStringLiteral("values to find and replace");
    case ParameterType::VerifyRules:
        return QStringLiteral("rules for each column");
    case ParameterType::Date:
        return QStringLiteral("a date");
    case ParameterType::Locale:
        return QStringLiteral("a locale");
    case ParameterType::Label:
        break;
    }
    return QString();
}

// The default as the item pane first shows it; empty where the pane starts with nothing chosen.
QString defaultText(const Parameter *parameter)
{
    const QVariant value = parameter->value();
    switch (parameter->type()) {
    case ParameterType::Bool:
        return parameter->boolValue() ? QStringLiteral("checked") : QStringLiteral("not checked");
    case ParameterType::Selection:
        return parameter->selectionText();
    case ParameterType::Int:
        if (!parameter->specialValueText().isEmpty() && parameter->intValue() == parameter->minimumInt())
            return parameter->specialValueText();
        return QString::number(parameter->intValue()) + parameter->spinBoxText();
    case ParameterType::Real:
        return QLocale::c().toString(parameter->realValue()) + parameter->spinBoxText();
    case ParameterType::Char: {
        const QChar character = parameter->charValue();
        if (character.isNull())
            return QString();
        return character == QLatin1Char('\t') ? QStringLiteral("Tab") : QStringLiteral("'%1'").arg(character);
    }
    case ParameterType::Text:
    case ParameterType::LongText:
        return parameter->stringValue().isEmpty() ? QString() : QStringLiteral("'%1'").arg(parameter->stringValue());
    case ParameterType::Date:
        return parameter->dateValue().toString(Qt::ISODate);
    case ParameterType::Locale:
        return parameter->localeValue().name();
    default:
        return QString();
    }
}

QString rangeText(const Parameter *parameter)
{
    if (parameter->type() == ParameterType::Int)
        return QStringLiteral("From %1 to %2.").arg(parameter->minimumInt()).arg(parameter->maximumInt());
    if (parameter->type() == ParameterType::Real)
        return QStringLiteral("From %1 to %2.")
            .arg(QLocale::c().toString(parameter->minimumReal()), QLocale::c().toString(parameter->maximumReal()));
    return QString();
}

QString parameterRow(const Parameter *parameter)
{
    using P = HelpProject;
    QString details;
    const QStringList choices = parameter->choices().toStringList();
    if (parameter->type() == ParameterType::Selection && !choices.isEmpty()) {
        QStringList items;
        for (const QString &choice : choices)
            items.append(QStringLiteral("<li>%1</li>").arg(P::escaped(choice)));
        details += QStringLiteral("Choices:<ul>%1</ul>").arg(items.join(QString()));
    }
    const QString range = rangeText(parameter);
    if (!range.isEmpty())
        details += QStringLiteral("<p>%1</p>").arg(P::escaped(range));
    if (!parameter->toolTip().isEmpty())
        details += QStringLiteral("<p>%1</p>").arg(P::escapedLines(parameter->toolTip()));
    return QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>\n")
        .arg(P::escaped(parameter->label()), P::escaped(typeText(parameter->type())),
             P::escaped(defaultText(parameter)), details);
}

QString transformBody(const Transform *transform, const Transform *defined)
{
    using P = HelpProject;
    QString body = QStringLiteral("<p class=\"description\">%1</p>\n").arg(P::escapedLines(transform->description()));
    body += QStringLiteral("<p><b>Category:</b> %1 transforms%2</p>\n")
                .arg(P::escaped(transformCategoryName(transform->category(), false)),
                     transform->isAdvanced()
                         ? QStringLiteral(" (an advanced transform: check 'show advanced' in the left pane "
                                          "to see its button)")
                         : QString());
    const QString inputs = transform->inputsText();
    if (!inputs.isEmpty())
        body += QStringLiteral("<p><b>How to add it:</b> %1</p>\n").arg(P::escaped(QString(inputs).replace(QLatin1Char('\n'), QLatin1Char(' '))));

    QList<const Parameter *> shown;
    for (const Parameter *parameter : defined->parameters()) {
        if (parameter->type() != ParameterType::Label && !parameter->label().isEmpty())
            shown.append(parameter);
    }
    if (shown.isEmpty()) {
        body += QStringLiteral("<p>This transform has no options.</p>\n");
    } else {
        body += QStringLiteral("<h2>Options</h2>\n<p>The options appear in the right pane when the item is "
                               "selected, in this order. A change runs the item again when Auto Run is on.</p>\n"
                               "<table>\n<tr><th>Option</th><th>Kind</th><th>Default</th><th>Details</th></tr>\n");
        for (const Parameter *parameter : shown)
            body += parameterRow(parameter);
        body += QStringLiteral("</table>\n");
    }
    QStringList keywords = transform->keywords().values();
    keywords.sort();
    body += QStringLiteral("<h2>Keywords</h2>\n<p>Typing any of these words in the left pane's "
                           "'Transform keywords' box finds this transform: %1.</p>\n")
                .arg(P::escaped(keywords.join(QStringLiteral(", "))));
    body += QStringLiteral("<p>See also: <a href=\"Transforms.html\">all transforms</a>, "
                           "<a href=\"Quick_start_guide.html\">Quick start guide</a>.</p>\n");
    return body;
}

} // namespace

bool writeTransformPages(HelpProject &project, const QList<Transform *> &prototypes)
{
    using P = HelpProject;
    QMap<int, QList<const Transform *>> byCategory;
    for (const Transform *prototype : prototypes) {
        // A copy with its options defined as a new item has them, without an input yet.
        std::unique_ptr<Transform> defined(prototype->clone());
        defined->defineParameters({}, false);
        QStringList keywords = prototype->keywords().values();
        keywords.sort();
        if (!project.writePage(prototype->identifier(), prototype->displayName(),
                               transformBody(prototype, defined.get()), keywords))
            return false;
        byCategory[prototype->category()].append(prototype);
    }

    QString body = QStringLiteral(
        "<p>A transform takes the dataset of one or more items upstream and makes a new one. Add one by "
        "selecting the items it works on in the center pane and clicking its button in the left pane; "
        "its options then show in the right pane. Each transform's page lists its options.</p>\n");
    QStringList categoryTopics;
    for (auto it = byCategory.constBegin(); it != byCategory.constEnd(); ++it) {
        const QString name = transformCategoryName(it.key(), false);
        body += QStringLiteral("<h2>%1 transforms</h2>\n<table>\n").arg(P::escaped(name));
        for (const Transform *transform : it.value()) {
            body += QStringLiteral("<tr><td><a href=\"%1.html\">%2</a></td><td>%3</td></tr>\n")
                        .arg(transform->identifier(), P::escaped(transform->displayName()),
                             P::escaped(transform->description()));
        }
        body += QStringLiteral("</table>\n");
    }
    if (!project.writePage(QStringLiteral("Transforms"), QStringLiteral("Transforms"), body,
                           {QStringLiteral("transform list")}))
        return false;
    // In the contents, each category is a page of its own with its transforms below it.
    for (auto it = byCategory.constBegin(); it != byCategory.constEnd(); ++it) {
        const QString name = transformCategoryName(it.key(), false);
        const QString topic = QStringLiteral("Transforms_%1").arg(name);
        QString list;
        QStringList children;
        for (const Transform *transform : it.value()) {
            list += QStringLiteral("<li><a href=\"%1.html\">%2</a>: %3</li>\n")
                        .arg(transform->identifier(), P::escaped(transform->displayName()),
                             P::escaped(transform->description()));
            children.append(transform->identifier());
        }
        if (!project.writePage(topic, QStringLiteral("%1 transforms").arg(name),
                               QStringLiteral("<ul>\n%1</ul>\n").arg(list), {}))
            return false;
        project.addChildren(topic, children);
        categoryTopics.append(topic);
    }
    project.addChildren(QStringLiteral("Transforms"), categoryTopics);
    return true;
}
