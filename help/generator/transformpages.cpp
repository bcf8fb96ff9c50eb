/*
 * Builds the help pages of the transforms: one page per prototype, a page listing them all by
 * category, and one page per category for the contents tree. For each prototype a guide file is
 * read and split into prose, option texts, an example and keywords, which are then merged with
 * what the transform reports about itself and its parameters. Guide and code are checked against
 * each other, so an unexplained option, an explanation without an option or a missing example
 * fails the build. Helpers return an empty string and fill the error text on failure; the page
 * writer gathers these faults and stops before the lists when there are some.
 */
#include "helpproject.h"
#include "pages.h"
#include "transformexample.h"

#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/transform.h"
#include "transforms/transform_identity.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace {

// The default as the item pane first shows it; empty where the pane starts with nothing chosen.
// Values made when the item is added (random keys, today's date, the program's locale) are told
// in words: the generator's own would be those of the build machine on the day of the build.
QString defaultText(const Parameter *parameter)
{
    // Checked before the switch on the type, because a seed is an ordinary Int there and would be
    // printed as the number this run happened to draw.
    if (parameter->name() == SeedParameterName && parameter->type() == ParameterType::Int)
        return QStringLiteral("a random number chosen when the item is added");
    if (parameter->name() == QLatin1String("Secret") && parameter->type() == ParameterType::Text)
        return QStringLiteral("a random key made when the item is added");
    switch (parameter->type()) {
    case ParameterType::Bool:
        return parameter->boolValue() ? QStringLiteral("checked") : QStringLiteral("not checked");
    case ParameterType::Selection:
        return parameter->selectionText();
    case ParameterType::Int:
        // Works like a spin box: at the minimum the special text replaces the number. With a
        // minimum of 0 and the special text 'all', the value 0 gives 'all', while 5 with the spin
        // box text ' rows' gives '5 rows'.
        if (!parameter->specialValueText().isEmpty() && parameter->intValue() == parameter->minimumInt())
            return parameter->specialValueText();
        return QString::number(parameter->intValue()) + parameter->spinBoxText();
    case ParameterType::Real:
        // The C locale writes a decimal point whatever the build machine's language, so 0.5 is not
        // printed as '0,5'.
        return QLocale::c().toString(parameter->realValue()) + parameter->spinBoxText();
    case ParameterType::Char: {
        const QChar character = parameter->charValue();
        // A null character means that none is set, which leaves the default cell empty instead of
        // showing a pair of quotes around nothing.
        if (character.isNull())
            return QString();
        // A tab between quotes could not be told from spaces on the page, so it is named; other
        // characters are quoted.
        return character == QLatin1Char('\t') ? QStringLiteral("Tab") : QStringLiteral("'%1'").arg(character);
    }
    case ParameterType::Text:
    case ParameterType::LongText:
        // The quotes make leading, trailing or lone spaces visible; an empty text stays empty
        // rather than becoming a pair of quotes.
        return parameter->stringValue().isEmpty() ? QString()
                                                  : QStringLiteral("'%1'").arg(parameter->stringValue());
    case ParameterType::Date:
        return parameter->dateValue() == QDate::currentDate() ? QStringLiteral("today")
                                                              : parameter->dateValue().toString(Qt::ISODate);
    case ParameterType::Locale:
        // A default-constructed QLocale is the program's default locale, so equality means that
        // the parameter follows it rather than naming a fixed one.
        return parameter->localeValue() == QLocale() ? QStringLiteral("the program's locale")
                                                     : parameter->localeValue().name();
    // Types without a case here get an empty default cell in the table.
    default:
        return QString();
    }
}

// The limits of a numeric option as a sentence, for example 'From 1 to 100.'; empty for other
// types, which the options table takes as no range line.
QString rangeText(const Parameter *parameter)
{
    if (parameter->type() == ParameterType::Int)
        return QStringLiteral("From %1 to %2.").arg(parameter->minimumInt()).arg(parameter->maximumInt());
    if (parameter->type() == ParameterType::Real)
        return QStringLiteral("From %1 to %2.")
            .arg(QLocale::c().toString(parameter->minimumReal()),
                 QLocale::c().toString(parameter->maximumReal()));
    return QString();
}

// The written part of a transform's page: prose in HTML with <option name="…">…</option> for each
// option and one <example> of <input> tables and <set name="…">value</set> lines.
struct TransformGuide
{
    // HTML that goes into the page unescaped, so the guide's author has to write entities such as
    // &amp; where they are needed.
    QString prose;
    // Keyed by the parameter's name, not by the label the user sees; the values are HTML as well.
    QMap<QString, QString> options;
    // Has no inputs when the guide lacks an example block, and the page is then refused.
    TransformExample example;
    // Words for the help index beside the transform's own keywords.
    QStringList keywords;
};

// Pattern for one block of the given tag. Capture 1 is the name attribute, empty when absent, and
// capture 2 the content without the line break after the opening tag. For the tag 'set', <set
// name="Column">2</set> gives 'Column' and '2'. The lazy match ends at the first closing tag, so a
// block cannot contain another of the same tag.
QString guideBlock(const QString &tag)
{
    return QStringLiteral("<%1(?: name=\"([^\"]+)\")?>\\n?(.*?)</%1>").arg(tag);
}

// Splits a guide into its parts by running one pattern per tag over the text; what is left after
// removing the blocks is the prose. Nothing is reported here: absent parts stay empty, and the
// checks come later while the page is put together.
TransformGuide readGuide(const QString &text)
{
    TransformGuide guide;
    // Without this option the dot stops at a line break, and blocks that span several lines would
    // not be found.
    const auto options = QRegularExpression::DotMatchesEverythingOption;
    QString rest = text;
    QRegularExpressionMatchIterator found
        = QRegularExpression(guideBlock(QStringLiteral("option")), options).globalMatch(text);
    while (found.hasNext()) {
        const QRegularExpressionMatch match = found.next();
        // A repeated name replaces the earlier text, since the map holds one value per key.
        guide.options.insert(match.captured(1), match.captured(2).trimmed());
    }
    const QRegularExpressionMatch example
        = QRegularExpression(guideBlock(QStringLiteral("example")), options).match(text);
    // Searches the example's content alone, so input and set blocks elsewhere in the guide are not
    // picked up. Without an example the captured text is empty and both loops below find nothing.
    found = QRegularExpression(guideBlock(QStringLiteral("input")), options).globalMatch(example.captured(2));
    while (found.hasNext())
        guide.example.inputs.append(found.next().captured(2));
    found = QRegularExpression(guideBlock(QStringLiteral("set")), options).globalMatch(example.captured(2));
    while (found.hasNext()) {
        const QRegularExpressionMatch match = found.next();
        // Kept untrimmed, unlike the option texts, because spaces can be part of an option's
        // value.
        guide.example.settings.append({match.captured(1), match.captured(2)});
    }
    const QRegularExpressionMatch words
        = QRegularExpression(guideBlock(QStringLiteral("keywords")), options).match(text);
    for (const QString &word : words.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
        guide.keywords.append(word.trimmed());
    // Removing the example takes its input and set blocks along, so those tags need no entry here.
    for (const QString &tag :
         {QStringLiteral("option"), QStringLiteral("example"), QStringLiteral("keywords")})
        rest.remove(QRegularExpression(guideBlock(tag), options));
    guide.prose = rest.trimmed() + QLatin1Char('\n');
    return guide;
}

// Rows for the given parameters in their order, with the explanation from the guide and the
// default and range from the parameter. An empty result means failure with the reason in error; a
// successful one has at least the heading, so the caller can tell them apart.
QString optionsTable(const QList<const Parameter *> &shown, const TransformGuide &guide, QString *error)
{
    using P = HelpProject;
    QString table
        = QStringLiteral("<h2>Options</h2>\n<p>The options show in the right pane when the item is "
                         "selected, in this order. Most of them remember the last choice: a new item "
                         "starts with the values last set in an item of its kind, and the defaults below "
                         "are those of its first use.</p>\n<table>\n<tr><th>Option</th><th>What it does"
                         "</th><th>Default</th></tr>\n");
    // Starts with the names the guide explains and loses those that match a parameter; what
    // remains after the loop has no option to belong to.
    QStringList named = guide.options.keys();
    for (const Parameter *parameter : shown) {
        named.removeAll(parameter->name());
        if (!guide.options.contains(parameter->name())) {
            *error = QStringLiteral("the option '%1' is not explained").arg(parameter->name());
            return QString();
        }
        QString details = guide.options.value(parameter->name());
        const QStringList choices = parameter->choices().toStringList();
        if (parameter->type() == ParameterType::Selection && !choices.isEmpty())
            details += QStringLiteral("<br>Choices: %1.").arg(P::escaped(choices.join(QStringLiteral(", "))));
        const QString range = rangeText(parameter);
        if (!range.isEmpty())
            details += QStringLiteral("<br>%1").arg(P::escaped(range));
        // The three-argument form of arg fills the places in one pass, so a '%2' inside an
        // explanation is not taken for a place marker. Label and default are plain text and get
        // escaped, whereas the details are already HTML.
        table += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>\n")
                     .arg(P::escaped(parameter->label()), details, P::escaped(defaultText(parameter)));
    }
    // If 'Case' and 'Trim' are left over, the message reads: no option named 'Case', 'Trim'. This
    // catches a guide that still explains a renamed or removed option.
    if (!named.isEmpty()) {
        *error = QStringLiteral("no option named '%1'").arg(named.join(QStringLiteral("', '")));
        return QString();
    }
    return table + QStringLiteral("</table>\n");
}

// Puts the page together from top to bottom. The two transforms are the same kind: defined has its
// parameters set up and serves the options table, while transform, the prototype, supplies the
// descriptions and runs the example. On failure the result is empty and error holds the reason.
QString transformBody(const Transform *transform, const Transform *defined, const TransformGuide &guide,
                      QString *error)
{
    using P = HelpProject;
    QString body
        = QStringLiteral("<p class=\"description\">%1</p>\n").arg(P::escapedLines(transform->description()));
    body += guide.prose;
    body += QStringLiteral("<p><b>Category:</b> %1 transforms%2</p>\n")
                .arg(P::escaped(transformCategoryName(transform->category(), false)),
                     transform->isAdvanced()
                         ? QStringLiteral(" (an advanced transform: check 'show advanced' in the left pane "
                                          "to see its button)")
                         : QString());
    const QString inputs = transform->inputsText();
    if (!inputs.isEmpty())
        body += QStringLiteral("<p><b>How to add it:</b> %1</p>\n")
                    .arg(P::escaped(QString(inputs).replace(QLatin1Char('\n'), QLatin1Char(' '))));

    QList<const Parameter *> shown;
    for (const Parameter *parameter : defined->parameters()) {
        // Labels and parameters without a label text are left out, so the guide must not explain
        // them: their names would be reported as unknown.
        if (parameter->type() != ParameterType::Label && !parameter->label().isEmpty())
            shown.append(parameter);
    }
    if (shown.isEmpty()) {
        body += QStringLiteral("<p>This transform has no options.</p>\n");
    } else {
        const QString table = optionsTable(shown, guide, error);
        // The reason is already in error, set by optionsTable.
        if (table.isEmpty())
            return QString();
        body += table;
    }
    if (guide.example.inputs.isEmpty()) {
        *error = QStringLiteral("no example");
        return QString();
    }
    QString example;
    if (!writeTransformExample(*transform, guide.example, &example, error))
        return QString();
    body += QStringLiteral("<h2>Example</h2>\n") + example;

    QStringList keywords = transform->keywords().values();
    keywords.sort();
    body += QStringLiteral("<h2>Keywords</h2>\n<p>Typing any of these words in the left pane's "
                           "'Transform keywords' box finds this transform: %1.</p>\n")
                .arg(P::escaped(keywords.join(QStringLiteral(", "))));
    // The help's search reads the page's text: the words people use for the task are written out.
    QStringList otherWords;
    for (const QString &word : guide.keywords) {
        // Compared without regard to case, so a guide's 'Sort' is not repeated when the transform
        // already has 'sort'.
        if (!keywords.contains(word, Qt::CaseInsensitive))
            otherWords.append(word);
    }
    if (!otherWords.isEmpty())
        body += QStringLiteral("<p>Other words for what it does: %1.</p>\n")
                    .arg(P::escaped(otherWords.join(QStringLiteral(", "))));
    body += QStringLiteral("<p>See also: <a href=\"Transforms.html\">all transforms</a>, "
                           "<a href=\"Quick_start_guide.html\">Quick start guide</a>.</p>\n");
    return body;
}

} // namespace

// Returns false with the reason in error. Faults in guides are collected over all prototypes, one
// line each, while a page that cannot be written ends the run at once. Pages written before a
// failure are not taken back.
bool writeTransformPages(HelpProject &project, const QList<Transform *> &prototypes,
                         const QString &guideFolder, QString *error)
{
    using P = HelpProject;
    // Ordered by the category's number, which sets the order of the categories in the list and in
    // the contents; within one, transforms keep the order of prototypes.
    QMap<int, QList<const Transform *>> byCategory;
    QStringList errors;
    for (const Transform *prototype : prototypes) {
        // A copy with its options defined as a new item has them, without an input yet.
        std::unique_ptr<Transform> defined(prototype->clone());
        // Done on the clone, so that the prototype, which others may share, is left as it was.
        defined->defineParameters({}, false);
        QStringList keywords = prototype->keywords().values();
        QFile guideFile(QDir(guideFolder).filePath(prototype->identifier() + QStringLiteral(".html")));
        if (!guideFile.open(QIODevice::ReadOnly)) {
            errors.append(QStringLiteral("%1: no page in %2").arg(prototype->identifier(), guideFolder));
            continue;
        }
        const TransformGuide guide = readGuide(QString::fromUtf8(guideFile.readAll()));
        keywords += guide.keywords;
        keywords.sort();
        // Words that both the transform and its guide give enter the index once; the comparison is
        // case-sensitive.
        keywords.removeDuplicates();
        QString pageError;
        const QString body = transformBody(prototype, defined.get(), guide, &pageError);
        // Every page's faults at once, so that one build names them all.
        if (!pageError.isEmpty()) {
            errors.append(QStringLiteral("%1: %2").arg(prototype->identifier(), pageError));
            continue;
        }
        if (!project.writePage(prototype->identifier(), prototype->displayName(), body, keywords)) {
            *error = QStringLiteral("cannot write the page of %1").arg(prototype->identifier());
            return false;
        }
        byCategory[prototype->category()].append(prototype);
    }
    // Checked before the lists are written, since they would lack the transforms that failed.
    if (!errors.isEmpty()) {
        *error = errors.join(QLatin1Char('\n'));
        return false;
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
                           {QStringLiteral("transform list")})) {
        *error = QStringLiteral("cannot write the transform list");
        return false;
    }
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
                               QStringLiteral("<ul>\n%1</ul>\n").arg(list), {})) {
            *error = QStringLiteral("cannot write the category pages");
            return false;
        }
        // The identifiers are the page names used above, which ties the contents entries to the
        // pages already written.
        project.addChildren(topic, children);
        categoryTopics.append(topic);
    }
    project.addChildren(QStringLiteral("Transforms"), categoryTopics);
    return true;
}
