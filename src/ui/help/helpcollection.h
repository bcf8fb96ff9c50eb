#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

class QHelpEngine;

// The help file registered in a collection of the user's cache folder, where the full-text index
// can be written even when the program's folder is read-only. The collection is made again
// whenever the help file is another or has changed.
class HelpCollection : public QObject
{
    Q_OBJECT

public:
    explicit HelpCollection(QObject *parent = nullptr);

    // False when the file is missing or no help file; then the engine is null.
    bool open(const QString &helpFile);
    QString helpFile() const { return m_helpFile; }
    QHelpEngine *engine() const { return m_engine; }

    // The address of the topic's page, empty when the help file has no such page.
    QUrl topicUrl(const QString &topic) const;
    // The page's topic: its file name without the extension.
    static QString topicOf(const QUrl &url);

private:
    QHelpEngine *m_engine = nullptr;
    QString m_helpFile;
    QString m_namespace;
};
