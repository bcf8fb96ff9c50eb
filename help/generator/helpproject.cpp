/*
 * Gathers the help pages in an output folder and writes the project that Qt's help generator
 * reads. Pages written from code and pages copied from the tree leave their title and index words
 * under a topic, and their file name in a common list. Further children for the contents can be
 * given by topic. The project step comes last: it checks the contents file against the recorded
 * pages, builds the nested contents, and adds keywords and files.
 */
#include "helpproject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

namespace {

// The title fills both places of %1. Both values go in with one arg call, so a percent sign and
// digit inside the body are not taken for a place marker.
const QString pageTemplate
    = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                     "<link rel=\"stylesheet\" type=\"text/css\" "
                     "href=\"morvane.css\">\n</head>\n<body>\n<h1>%1</h1>\n%2</body>\n</html>\n");

// An empty file and an unreadable one both give empty text, so callers must look at ok to tell
// them apart.
QString readUtf8(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeUtf8(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text.toUtf8()) >= 0;
}

} // namespace

HelpProject::HelpProject(const QString &outputFolder)
    : m_outputFolder(outputFolder)
{ }

QString HelpProject::escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

QString HelpProject::escapedLines(const QString &text)
{
    // Escaping comes first: break tags put in before it would be escaped themselves and show as
    // text.
    return escaped(text).replace(QLatin1Char('\n'), QStringLiteral("<br>\n"));
}

// The body goes in as it stands, so callers escape the values they put in it; the title is escaped
// here. Nothing is recorded when the file cannot be written.
bool HelpProject::writePage(const QString &topic, const QString &title, const QString &body,
                            const QStringList &keywords)
{
    const QString fileName = topic + QStringLiteral(".html");
    if (!writeUtf8(m_outputFolder + QLatin1Char('/') + fileName, pageTemplate.arg(escaped(title), body)))
        return false;
    // Titles are kept unescaped and are escaped again wherever the project prints them.
    m_titles.insert(topic, title);
    m_keywords.insert(topic, keywords);
    m_files.append(fileName);
    return true;
}

bool HelpProject::copyPage(const QString &path)
{
    bool ok = false;
    QString text = readUtf8(path, &ok);
    if (!ok)
        return false;
    // Drops the last suffix alone: "Sort.v2.html" gives the topic "Sort.v2". The project adds
    // ".html" back to form its references, so copied pages need that suffix.
    const QString topic = QFileInfo(path).completeBaseName();
    const QRegularExpression titleTag(QStringLiteral("<title>([^<]*)</title>"));
    // Matches just this spelling: name before content, one space between them, double quotes.
    const QRegularExpression keywordsTag(QStringLiteral("<meta name=\"keywords\" content=\"([^\"]*)\""));
    const QString title = titleTag.match(text).captured(1).trimmed();
    m_titles.insert(topic, title.isEmpty() ? topic : title);
    QStringList keywords;
    // A page without the tag gives an empty capture, whose blank piece is dropped here; "sort, ,
    // order" gives two keywords.
    for (const QString &keyword : keywordsTag.match(text).captured(1).split(QLatin1Char(','))) {
        if (!keyword.trimmed().isEmpty())
            keywords.append(keyword.trimmed());
    }
    m_keywords.insert(topic, keywords);
    // The help's search reads only the page's text: the index words are written at its end too.
    const int end = text.lastIndexOf(QLatin1String("</body>"));
    if (!keywords.isEmpty() && end >= 0)
        text.insert(end,
                    QStringLiteral("<p class=\"words\">Other words for this page: %1.</p>\n")
                        .arg(escaped(keywords.join(QStringLiteral(", ")))));
    // The copy keeps its file name, which the stylesheet links and links between pages depend on.
    const QString fileName = QFileInfo(path).fileName();
    if (!writeUtf8(m_outputFolder + QLatin1Char('/') + fileName, text))
        return false;
    m_files.append(fileName);
    return true;
}

bool HelpProject::copyFile(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    const QString target = m_outputFolder + QLatin1Char('/') + fileName;
    // QFile::copy does not overwrite, so an existing target has to go first.
    QFile::remove(target);
    if (!QFile::copy(path, target))
        return false;
    // A copy can take over the source's permissions; a read-only source would otherwise leave a
    // read-only file in the output.
    QFile::setPermissions(target,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                              | QFileDevice::ReadOther);
    m_files.append(fileName);
    return true;
}

void HelpProject::addChildren(const QString &topic, const QStringList &children)
{
    // Repeated calls for a topic add to its list in call order.
    m_children[topic].append(children);
}

// Walks the contents depth first and notes in listed each topic it reaches, which writeProject
// uses to find pages left out. Recursion ends at topics without children, so the child lists must
// not form a loop.
QString HelpProject::tocEntries(const QString &topic, int depth, QSet<QString> &listed) const
{
    listed.insert(topic);
    // Six spaces at depth 0, eight at depth 1, to sit inside the toc element of the project text.
    const QString indent(2 * depth + 6, QLatin1Char(' '));
    QString entries;
    const QStringList children = m_children.value(topic);
    // A topic without children closes its own tag; a parent stays open until its children are
    // written.
    entries += QStringLiteral("%1<section title=\"%2\" ref=\"%3.html\"%4>\n")
                   .arg(indent, escaped(title(topic)), topic,
                        children.isEmpty() ? QStringLiteral("/") : QString());
    if (children.isEmpty())
        return entries;
    for (const QString &child : children)
        entries += tocEntries(child, depth + 1, listed);
    return entries + indent + QStringLiteral("</section>\n");
}

bool HelpProject::writeProject(const QString &contentsPath, QString *error)
{
    bool ok = false;
    const QString contents = readUtf8(contentsPath, &ok);
    if (!ok) {
        *error = QStringLiteral("cannot read %1").arg(contentsPath);
        return false;
    }
    // The contents file's nesting joins the children given in code.
    QStringList topLevel;
    // The path of topics open above the current line, outermost first; its last entry is the
    // parent of the next topic.
    QStringList parents;
    QMap<QString, QStringList> listedChildren;
    for (const QString &line : contents.split(QLatin1Char('\n'))) {
        const QString topic = line.trimmed();
        if (topic.isEmpty())
            continue;
        if (!hasPage(topic)) {
            *error = QStringLiteral("the contents name %1, which has no page").arg(topic);
            return false;
        }
        // Four leading spaces give depth 2: the path is cut to two topics and the second becomes
        // the parent. Whitespace at the line's end counts too, so lines should have none. A line
        // indented too far becomes a child of the topic before it.
        const int depth = (line.size() - line.trimmed().size()) / 2;
        while (parents.size() > depth)
            parents.removeLast();
        if (parents.isEmpty())
            topLevel.append(topic);
        else
            listedChildren[parents.last()].append(topic);
        parents.append(topic);
    }
    // Contents file children go before those from addChildren: B and C from the file and D from
    // code give B, C, D. This changes m_children, so the project is to be written once.
    for (auto it = listedChildren.constBegin(); it != listedChildren.constEnd(); ++it)
        m_children[it.key()] = it.value() + m_children.value(it.key());

    QSet<QString> listed;
    QString toc;
    for (const QString &topic : topLevel)
        toc += tocEntries(topic, 0, listed);
    // A child given in code counts as listed only if its parent is reached from a top-level topic.
    for (auto it = m_titles.constBegin(); it != m_titles.constEnd(); ++it) {
        if (!listed.contains(it.key())) {
            *error = QStringLiteral("the page %1 is missing from the contents").arg(it.key());
            return false;
        }
    }

    QString keywords;
    for (auto it = m_keywords.constBegin(); it != m_keywords.constEnd(); ++it) {
        // The title is an index word as well; a keyword spelt the same is then written once.
        QStringList names {title(it.key())};
        names += it.value();
        names.removeDuplicates();
        for (const QString &name : names)
            keywords += QStringLiteral("      <keyword name=\"%1\" ref=\"%2.html\"/>\n")
                            .arg(escaped(name), it.key());
    }
    QString files;
    QStringList sortedFiles = m_files;
    // Sorting makes the list independent of the order in which pages were made, and a file
    // recorded twice appears once.
    sortedFiles.sort();
    sortedFiles.removeDuplicates();
    for (const QString &file : sortedFiles)
        files += QStringLiteral("      <file>%1</file>\n").arg(escaped(file));

    const QString project = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                           "<QtHelpProject version=\"1.0\">\n"
                                           "  <namespace>palvenor.morvane</namespace>\n"
                                           "  <virtualFolder>morvane</virtualFolder>\n"
                                           "  <filterSection>\n"
                                           "    <toc>\n%1    </toc>\n"
                                           "    <keywords>\n%2    </keywords>\n"
                                           "    <files>\n%3    </files>\n"
                                           "  </filterSection>\n"
                                           "</QtHelpProject>\n")
                                .arg(toc, keywords, files);
    if (!writeUtf8(m_outputFolder + QStringLiteral("/Morvane.qhp"), project)) {
        *error = QStringLiteral("cannot write the help project in %1").arg(m_outputFolder);
        return false;
    }
    return true;
}
