/*
 * Puts input files, pasted text, outputs, notes and transforms into the scene. The file dialog and
 * a clipboard holding URLs both lead to addDroppedFiles, which flattens folders into one list of
 * paths and then either opens a document found in it or adds the paths as inputs. A clipboard
 * without URLs goes to addDroppedText as plain text. An output is added only after its selection,
 * path and extension have passed a chain of checks, and the note commands differ only in the arrow
 * they hand to addNoteAt.
 */
#include "ui/mainwindow/mainwindow.h"

#include "core/enums.h"
#include "core/paths.h"
#include "document/autorecovery.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "services/applicationservices.h"
#include "services/busycursor.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "services/undoscope.h"
#include "ui/appaccess.h"
#include "ui/canvas/itempane.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

// Dropped folders give at most this many files; from askFromFiles files on, the user confirms.
constexpr int maxDroppedFiles = 1000;
constexpr int askFromFiles = 5;

} // namespace

void MainWindow::onInputDataFromFile(const QPointF &scenePoint)
{
    if (m_scene->isRunning())
        return;
    const QStringList paths = promptService()->getOpenFileNames(this, QStringLiteral("Files to input"),
                                                                ApplicationServices::inputFolder(),
                                                                appSettings()->inputFileDialogFilter());
    // The dialog leaves the screen before the files are read.
    QCoreApplication::processEvents();
    // Leaving on an empty list also keeps first() below valid, since it must not be called on an
    // empty list.
    if (paths.isEmpty())
        return;
    ApplicationServices::setInputFolder(paths.first());
    QList<QUrl> urls;
    // The chosen paths become URLs so that the dialog shares one route with pasting, including the
    // file limit and the confirmation.
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    addDroppedFiles(urls, scenePoint);
}

void MainWindow::onInputFromClipboard(const QPointF &scenePoint)
{
    if (m_scene->isRunning())
        return;
    addFromClipboard(scenePoint);
}

// Makes no check for a running scene itself; onInputFromClipboard does that before calling.
void MainWindow::addFromClipboard(const QPointF &scenePoint)
{
    const QMimeData *mimeData = QApplication::clipboard()->mimeData();
    if (!mimeData)
        return;
    // URLs are tried before text because copied files can offer their paths as text too, and would
    // then be added as text instead of as files.
    if (mimeData->hasUrls()) {
        addDroppedFiles(mimeData->urls(), scenePoint);
        return;
    }
    const QString text = clipboardText(mimeData);
    if (text.isEmpty()) {
        promptService()->showCriticalMessage(this, QStringLiteral("Data type pasted not recognized."));
        return;
    }
    addDroppedText(text, scenePoint);
}

void MainWindow::addDroppedText(const QString &text, const QPointF &scenePoint)
{
    BusyCursor busy;
    UndoScope undo(QStringLiteral("add clipboard"));
    m_scene->addClipboardInput(text, scenePoint);
}

// Works in two stages: the URLs are first turned into one list of file paths, and only then is it
// decided what to do with the list. The scene is untouched until the end, so going over the limit
// or answering Cancel adds nothing.
void MainWindow::addDroppedFiles(const QList<QUrl> &urls, const QPointF &scenePoint)
{
    if (urls.isEmpty())
        return;
    QStringList paths;
    bool limitExceeded = false;
    for (const QUrl &url : urls) {
        // A URL that is not local is reported and skipped; the others still go through.
        if (!url.isLocalFile()) {
            promptService()->showCriticalMessage(
                this, QStringLiteral("'%1' is not a local file").arg(url.path(QUrl::FullyDecoded)));
            continue;
        }
        const QFileInfo info(url.toLocalFile());
        // A link counts as what it points at, so a link to a folder brings the folder's files.
        const QString path = info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath();
        if (!QFileInfo(path).isDir()) {
            paths.append(path);
            continue;
        }
        paths += m_scene->filesInFolder(path, maxDroppedFiles, limitExceeded);
        if (limitExceeded)
            break;
    }
    // Past the limit the whole drop is given up, including the files collected before the folder
    // that exceeded it.
    if (limitExceeded) {
        promptService()->showCriticalMessage(
            this, QStringLiteral("More than %1 files found.").arg(maxDroppedFiles));
        return;
    }

    // The first path with the suffix "transform", in any letter case, decides the whole drop. With
    // a.csv, b.Transform and c.transform, only b.Transform is opened and the other two are
    // ignored.
    for (const QString &path : qAsConst(paths)) {
        if (QFileInfo(path).suffix().trimmed().toLower() != QLatin1String("transform"))
            continue;
        // The order matters: the user is asked about unsaved changes only if nothing is running,
        // loading starts only after that answer, and the recovery file goes only once the load has
        // succeeded.
        if (!m_scene->isRunning() && confirmSaveChanges() && loadDocument(path))
            removeOwnAutoRecoveryFile();
        // Returns even when the document was not loaded, so the remaining paths are not added as
        // inputs instead.
        return;
    }

    // Counts files after folders are expanded: four files are added without a question, while a
    // single folder that yields five brings up the prompt.
    if (paths.size() >= askFromFiles) {
        const PromptButton answer = promptService()->showWarningMessage(
            this, QStringLiteral("Add %1 files?").arg(paths.size()), PromptButton::Ok | PromptButton::Cancel);
        if (answer != PromptButton::Ok)
            return;
    }
    UndoScope undo(QStringLiteral("add file(s)"));
    m_scene->addInputsFromFiles(paths, scenePoint);
}

// Checks the selection, asks for a path, then validates and records it before the output is added.
// Each refusal or Cancel returns before addOutput, so the scene gains no output.
void MainWindow::onOutputDataToFile()
{
    if (m_scene->isRunning())
        return;
    const NodeTypeCounts selected = countNodeTypes(m_scene->nodes(true));
    // Notes are not among the counts passed on, so a note selected along with the item does not by
    // itself stop the output; it is deselected further down.
    if (!canAddOutput(selected.inputs, selected.transforms, selected.outputs)) {
        promptService()->showWarningMessage(
            this,
            QStringLiteral("To add an output you need to first select a single transform or input "
                           "item in the Center pane."));
        return;
    }
    Settings *settings = appSettings();
    const QString proposal = uniqueFilePath(ApplicationServices::outputFolder(), QStringLiteral("output"),
                                            settings->defaultOutputExtension(), m_scene->dataFilePaths());
    const QString filters = settings->outputFileDialogFilter();
    QString selectedFilter = filterMatchingFile(proposal, filters);
    const QString path = promptService()->getSaveFileName(this, QStringLiteral("Output"), proposal, filters,
                                                          &selectedFilter);
    if (path.isEmpty())
        return;
    // Tested before the settings are written, so a blocked extension does not become the default
    // for the next output.
    if (settings->isOutputFileBlocked(path)) {
        promptService()->showWarningMessage(
            this,
            QStringLiteral("The extension for this file is blocked in 'Preferences>Output Extensions':\n%1")
                .arg(path));
        return;
    }
    // Folder and extension are remembered before the question below, so they stay even if the user
    // then cancels. A path ending in Result.CSV stores "csv".
    ApplicationServices::setOutputFolder(path);
    settings->setDefaultOutputExtension(QFileInfo(path).suffix().trimmed().toLower());
    if (m_scene->hasInputFile(path)) {
        const PromptButton answer = promptService()->showWarningMessage(
            this,
            QStringLiteral("Outputting to '%1' (which %2 is also inputting from) could cause a rip in the "
                           "space-time continuum. Are you sure you want to do that?")
                .arg(path, QStringLiteral("Morvane")),
            PromptButton::Ok | PromptButton::Cancel, PromptButton::Cancel);
        if (answer != PromptButton::Ok)
            return;
    }
    const FileType type = settings->outputFileType(this, path, FileType::DelimitedText, true);
    // The scene hangs the output below its one selected item: selected notes do not count.
    for (NoteNode *note : m_scene->noteNodes(true))
        note->setSelected(false);
    m_scene->addOutput(path, int(type));
    // Runs after the output is added, so that the new output takes part in the check.
    checkOutputsWritingSameFile();
}

void MainWindow::onAddNoteAuto(const QPointF &scenePoint)
{
    addNoteAt(scenePoint, NoteArrowType::None);
}

// A note placed below the point points up at it, and so on round.
void MainWindow::onAddNoteBelow(const QPointF &scenePoint)
{
    addNoteAt(scenePoint, NoteArrowType::Up);
}

void MainWindow::onAddNoteLeft(const QPointF &scenePoint)
{
    addNoteAt(scenePoint, NoteArrowType::Right);
}

void MainWindow::onAddNoteAbove(const QPointF &scenePoint)
{
    addNoteAt(scenePoint, NoteArrowType::Down);
}

void MainWindow::onAddNoteRight(const QPointF &scenePoint)
{
    addNoteAt(scenePoint, NoteArrowType::Left);
}

// The five note commands all end here, so this single check keeps them from adding a note during a
// run.
void MainWindow::addNoteAt(const QPointF &scenePoint, NoteArrowType arrow)
{
    if (m_scene->isRunning())
        return;
    m_scene->addNote(scenePoint, int(arrow));
}

void MainWindow::onAddedTransform(Transform *transform)
{
    m_scene->addTransform(transform);
}

void MainWindow::onAppendToNote(QChar c)
{
    m_itemPane->appendToNote(c);
}
