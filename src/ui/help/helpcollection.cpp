/*
 * Registers a help file in a cached collection and finds topics in it. A successful open() comes
 * first, as it sets the engine and namespace that topicUrl() needs. A stamp file beside the
 * collection tells a later open() whether the cache still fits.
 */
#include "ui/help/helpcollection.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngine>
#include <QHelpSearchEngine>
#include <QStandardPaths>

namespace {

// The folder the help project puts its pages in.
const QString helpVirtualFolder = QStringLiteral("morvane");

// Which help file the cached collection was made from, and when that file last changed.
QString fileStamp(const QFileInfo &file)
{
    return QStringLiteral("%1\n%2\n%3")
        .arg(file.absoluteFilePath())
        .arg(file.size())
        .arg(file.lastModified().toMSecsSinceEpoch());
}

QString readText(const QString &path)
{
    // A missing stamp reads as empty, which matches no help file, so open() then starts from an
    // empty folder.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool writeText(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

} // namespace

HelpCollection::HelpCollection(QObject *parent)
    : QObject(parent)
{ }

bool HelpCollection::open(const QString &helpFile)
{
    // The old engine goes before its folder may be removed, and every failure below leaves the
    // pointer null.
    delete m_engine;
    m_engine = nullptr;
    m_helpFile = helpFile;
    const QFileInfo info(helpFile);
    if (!info.isFile())
        return false;
    m_namespace = QHelpEngineCore::namespaceName(info.absoluteFilePath());
    if (m_namespace.isEmpty())
        return false;

    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
        + QStringLiteral("/help");
    const QString stampPath = folder + QStringLiteral("/source");
    const QString stamp = fileStamp(info);
    if (readText(stampPath) != stamp)
        QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        return false;

    auto engine = new QHelpEngine(folder + QStringLiteral("/Morvane.qhc"), this);
    bool usable = engine->setupData();
    // A collection kept from an earlier run already holds the namespace, and registering it twice
    // would fail.
    if (usable && !engine->registeredDocumentations().contains(m_namespace))
        usable = engine->registerDocumentation(info.absoluteFilePath()) && writeText(stampPath, stamp);
    if (!usable) {
        delete engine;
        // Nothing half made stays behind to be taken for a good cache next time.
        QDir(folder).removeRecursively();
        return false;
    }
    m_engine = engine;
    // Indexing is only scheduled here, so open() returns before the index is ready.
    m_engine->searchEngine()->scheduleIndexDocumentation();
    return true;
}

QUrl HelpCollection::topicUrl(const QString &topic) const
{
    if (!m_engine || topic.isEmpty())
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("qthelp"));
    url.setHost(m_namespace);
    url.setPath(QStringLiteral("/%1/%2.html").arg(helpVirtualFolder, topic));
    // No data means no such page; a page that is empty counts as missing too.
    return m_engine->fileData(url).isEmpty() ? QUrl() : url;
}

QString HelpCollection::topicOf(const QUrl &url)
{
    // Only the last extension goes: "/morvane/a.b.html" gives "a.b", the topic topicUrl() would
    // take.
    return QFileInfo(url.path()).completeBaseName();
}
