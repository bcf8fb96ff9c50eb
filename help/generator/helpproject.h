#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The pages of the help file and the project that lists them for Qt's help generator: the table
// of contents, the index keywords and the files.
class HelpProject
{
public:
    explicit HelpProject(const QString &outputFolder);

    // Writes a page of the program's look; body is HTML. False when the file cannot be written.
    bool writePage(const QString &topic, const QString &title, const QString &body,
                   const QStringList &keywords);
    // Copies a written page from the tree and takes its title and keywords from its head.
    bool copyPage(const QString &path);
    bool copyFile(const QString &path);

    bool hasPage(const QString &topic) const { return m_titles.contains(topic); }
    QString title(const QString &topic) const { return m_titles.value(topic); }
    // Pages listed under the topic in the contents, after those the contents file names.
    void addChildren(const QString &topic, const QStringList &children);

    // The contents file holds one topic a line, indented by two spaces for each level.
    bool writeProject(const QString &contentsPath, QString *error);

    static QString escaped(const QString &text);
    // Line breaks of the program's texts become <br>.
    static QString escapedLines(const QString &text);

private:
    QString tocEntries(const QString &topic, int depth, QSet<QString> &listed) const;

    QString m_outputFolder;
    QMap<QString, QString> m_titles;
    QMap<QString, QStringList> m_keywords;
    QMap<QString, QStringList> m_children;
    QStringList m_files;
};
