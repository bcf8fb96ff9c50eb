/*
 * Keeps two lists of recently used documents, a short one for the submenu and a longer one for the
 * Open Recent chooser, and stores both in the settings. Adding a document puts it first in both
 * lists, saves them and rebuilds the menu. The current document and files that no longer exist are
 * left out of the menu, but their entries stay in the lists. Opening an entry first lets the user
 * save or discard changes.
 */
#include "ui/mainwindow/mainwindow.h"

#include "core/paths.h"
#include "document/autorecovery.h"
#include "graph/graphscene.h"
#include "services/applicationservices.h"
#include "services/promptservice.h"
#include "services/settings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSet>

namespace {

const QString recentDocsKey = QStringLiteral("recent_docs");
const QString recentDocsWindowKey = QStringLiteral("recent_docs_window");
const int recentDocsLimit = 7;
const int recentDocsWindowLimit = 15;

// Removing before prepending moves a known path instead of repeating it: putting b into a, b, c
// gives b, a, c. The path must not refer to an element of the list, as the removal would destroy
// it.
void putFirst(QStringList &list, const QString &path, int limit)
{
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > limit)
        list.removeLast();
}

// Portable entries are stored relative to the program's folder; they are looked for there.
bool recentDocumentExists(const QString &path)
{
    return QFileInfo::exists(
        QDir::isRelativePath(path) ? resolvePath(path, ApplicationServices::applicationFolder()) : path);
}

} // namespace

void MainWindow::readRecentDocuments()
{
    Settings *settings = appSettings();
    m_recentDocs = settings->value(recentDocsKey).toStringList();
    m_recentDocsWindow = settings->value(recentDocsWindowKey).toStringList();
    // Without a stored window list, the longer list starts from the menu entries.
    if (m_recentDocsWindow.isEmpty())
        m_recentDocsWindow = m_recentDocs;
}

void MainWindow::writeRecentDocuments()
{
    Settings *settings = appSettings();
    settings->setValue(recentDocsKey, m_recentDocs);
    settings->setValue(recentDocsWindowKey, m_recentDocsWindow);
}

void MainWindow::addRecentDocument(const QString &path)
{
    if (m_cli)
        return;
    QString entry = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // With settings in an ini file, entries are kept relative to the program's folder, the form
    // that recentDocumentExists() resolves.
    if (appSettings()->isIniFile())
        entry = relativePathTo(entry, ApplicationServices::applicationFolder());
    putFirst(m_recentDocs, entry, recentDocsLimit);
    putFirst(m_recentDocsWindow, entry, recentDocsWindowLimit);
    writeRecentDocuments();
    onUpdateRecentDocs();
}

void MainWindow::onUpdateRecentDocs()
{
    m_fileRecentDocsMenu->clear();
    QSet<QString> listed;
    for (const QString &path : qAsConst(m_recentDocs)) {
        // The key ignores case, separator style and outer spaces, so two spellings of one path
        // give a single menu entry.
        const QString key = QDir::toNativeSeparators(path).trimmed().toLower();
        if (path == m_documentPath || !recentDocumentExists(path) || listed.contains(key))
            continue;
        // onRecentDocSelected() reads the path back from this text, so the text must be nothing
        // but the path.
        auto *entry = new QAction(QDir::toNativeSeparators(path), m_fileRecentDocsMenu);
        entry->setStatusTip(QStringLiteral("Open this .transform document."));
        connect(entry, &QAction::triggered, this, &MainWindow::onRecentDocSelected);
        m_fileRecentDocsMenu->addAction(entry);
        listed.insert(key);
    }
    if (!listed.isEmpty()) {
        m_fileRecentDocsMenu->addSeparator();
        QAction *clear = m_fileRecentDocsMenu->addAction(QStringLiteral("&Clear Menu"));
        clear->setStatusTip(QStringLiteral("Clear the recent .transform documents menu."));
        connect(clear, &QAction::triggered, this, &MainWindow::onClearRecentDocSelected);
    }
    m_fileRecentDocsMenu->setEnabled(!listed.isEmpty());
    const bool offered
        = std::any_of(m_recentDocsWindow.cbegin(), m_recentDocsWindow.cend(),
                      [this](const QString &p) { return p != m_documentPath && recentDocumentExists(p); });
    m_fileOpenRecentAction->setEnabled(offered);
}

void MainWindow::onRecentDocSelected()
{
    auto *entry = qobject_cast<QAction *>(sender());
    if (!entry)
        return;
    const QString path = entry->text();
    // The file may have vanished since the menu was built.
    if (!recentDocumentExists(path)) {
        promptService()->showCriticalMessage(this, QStringLiteral("'%1' not found.").arg(path));
        return;
    }
    if (!confirmSaveChanges())
        return;
    m_viewZoomFitAction->setChecked(true);
    if (!loadDocument(path))
        onUpdateRecentDocs();
}

// Only the submenu list is emptied; the Open Recent list keeps its entries.
void MainWindow::onClearRecentDocSelected()
{
    m_recentDocs.clear();
    writeRecentDocuments();
    onUpdateRecentDocs();
}

void MainWindow::onFileOpenRecentAction()
{
    if (m_scene->isRunning())
        return;
    const std::optional<QString> chosen
        = promptService()->chooseRecentDocument(this, m_recentDocsWindow, m_documentPath);
    // A run can start while the chooser is open, so the scene is asked again before the document
    // is replaced.
    if (!chosen || m_scene->isRunning() || !confirmSaveChanges())
        return;
    if (loadDocument(*chosen))
        removeOwnAutoRecoveryFile();
}
