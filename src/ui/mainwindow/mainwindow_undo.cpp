#include "ui/mainwindow/mainwindow.h"

#include "core/enums.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "services/applicationservices.h"
#include "services/busycursor.h"
#include "services/settings.h"
#include "services/signalblocker.h"
#include "ui/canvas/actionpane.h"
#include "ui/canvas/graphpane.h"
#include "ui/canvas/itempane.h"
#include "ui/dialogs/finditemsdialog.h"

#include <QAction>

#include <initializer_list>

namespace {

constexpr int maxUndoSteps = 10;

} // namespace

void MainWindow::dropUndoScene(int index)
{
    GraphScene *scene = m_undoScenes.takeAt(index);
    if (scene != m_scene) {
        if (scene == m_savedScene)
            m_savedScene = nullptr;
        delete scene;
    }
}

void MainWindow::markGraphChanged()
{
    if (m_savedScene == m_scene)
        m_savedScene = nullptr;
    showModified(true);
}

void MainWindow::markDocumentChanged()
{
    m_savedScene = nullptr;
    showModified(true);
}

void MainWindow::markSaved()
{
    m_savedScene = m_scene;
    showModified(false);
}

void MainWindow::showModified(bool modified)
{
    // Whatever the steps of opening mark, the title shows no change until the outcome is known.
    if (!m_openingDocument)
        setWindowModified(modified);
}

void MainWindow::onPrepareUndo(const QString &hint)
{
    // First, so that the recovery copy holds the state before the edit.
    saveAutoRecovery();
    BusyCursor busy;
    if (m_undoIndex >= 0) {
        for (int i = 0; i <= m_undoIndex && !m_undoScenes.isEmpty(); ++i)
            dropUndoScene(0);
    }
    m_undoIndex = -1;
    GraphScene *snapshot = GraphScene::clone(m_scene);
    snapshot->setUndoHint(hint);
    // The live scene is about to change: the saved state lives on in its copy.
    if (m_savedScene == m_scene)
        m_savedScene = snapshot;
    m_undoScenes.prepend(snapshot);
    while (m_undoScenes.size() > maxUndoSteps)
        dropUndoScene(m_undoScenes.size() - 1);
}

void MainWindow::onFinishUndo()
{
    BusyCursor busy;
    if (!m_undoScenes.isEmpty() && m_undoIndex == -1 && m_undoScenes.first() != m_scene
        && m_scene->equals(m_undoScenes.first())) {
        // Nothing changed: if the copy held the saved state, the live scene still does.
        const bool wasSaved = m_undoScenes.first() == m_savedScene;
        dropUndoScene(0);
        if (wasSaved)
            markSaved();
    }
    updateUndoRedoActions();
}

void MainWindow::onEditUndo()
{
    if (m_scene->isRunning())
        return;
    BusyCursor busy;
    if (m_undoIndex == -1) {
        // The current state goes in front, so that Redo can come back to it.
        onPrepareUndo(QString());
        if (m_undoScenes.size() >= 2)
            m_undoIndex = 1;
    } else if (m_undoIndex < m_undoScenes.size() - 1) {
        ++m_undoIndex;
    }
    if (m_undoIndex >= 0 && m_undoIndex < m_undoScenes.size())
        setScene();
    setWindowModified(m_scene != m_savedScene);
    updateUndoRedoActions();
}

void MainWindow::onEditRedo()
{
    if (m_scene->isRunning())
        return;
    BusyCursor busy;
    if (m_undoIndex > 0 && m_undoIndex < m_undoScenes.size()) {
        --m_undoIndex;
        setScene();
    }
    setWindowModified(m_scene != m_savedScene);
    updateUndoRedoActions();
}

void MainWindow::setScene()
{
    GraphScene *incoming = m_undoScenes.at(m_undoIndex);
    if (incoming == m_scene)
        return;
    m_itemPane->clearItemWidget();
    // The find dialog searches the outgoing graph, which may be deleted here.
    delete m_findItemsDialog;
    GraphScene *outgoing = m_scene;
    // Deaf and mute from here: kept for later, or deleted, which reports its selection cleared.
    for (QObject *receiver : std::initializer_list<QObject *> {this, m_graphPane, m_actionPane})
        outgoing->disconnect(receiver);
    m_actionPane->disconnect(outgoing);
    if (m_undoScenes.contains(outgoing)) {
        for (InputNode *input : outgoing->inputNodes())
            input->updateFileWatch(false);
    } else {
        delete outgoing;
    }
    m_scene = incoming;
    if (m_editSnapToGridAction->isChecked() != m_scene->snapToGrid()) {
        SignalBlocker blocker(m_editSnapToGridAction);
        m_editSnapToGridAction->setChecked(m_scene->snapToGrid());
    }
    m_scene->setBackgroundBrush(QBrush(ApplicationServices::color(ColourRole::Background)));
    m_scene->clearSelection();
    m_graphPane->setScene(m_scene);
    connectScene();
    for (InputNode *input : m_scene->inputNodes())
        input->updateFileWatch(true);
    m_graphPane->onZoomToFit();
    onGraphSelectionChanged();
    m_graphPane->viewport()->update();
    m_undoRedoTimer.stop();
    m_undoRedoTimer.setSingleShot(true);
    m_undoRedoTimer.start(static_cast<int>(appSettings()->processingDelay() * 1000));
}

void MainWindow::onProcessUndoRedoChanges()
{
    m_undoRedoTimer.stop();
    m_scene->autoRun();
}

void MainWindow::updateUndoRedoActions()
{
    if (!m_editUndoAction || !m_editRedoAction)
        return;
    const int size = m_undoScenes.size();
    const bool canUndo = size > 0 && m_undoIndex < size - 1;
    m_editUndoAction->setText(
        canUndo ? QStringLiteral("&Undo %1").arg(m_undoScenes.at(m_undoIndex + 1)->undoHint())
                : QStringLiteral("&Undo"));
    m_editUndoAction->setEnabled(canUndo);
    const bool canRedo = m_undoIndex > 0 && m_undoIndex < size;
    m_editRedoAction->setText(canRedo
                                  ? QStringLiteral("&Redo %1").arg(m_undoScenes.at(m_undoIndex)->undoHint())
                                  : QStringLiteral("&Redo"));
    m_editRedoAction->setEnabled(canRedo);
}
