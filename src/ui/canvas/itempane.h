#pragma once

#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

class ItemWidget;
class Node;
class QFont;
class QVBoxLayout;
class TransformNode;

// The right-hand pane: the editor of the one selected item, and the processing-delay timer that
// turns edits into a run once the user has paused.
class ItemPane : public QWidget
{
    Q_OBJECT

public:
    explicit ItemPane(QWidget *parent = nullptr);
    ~ItemPane() override;

    ItemWidget *itemWidget() const { return m_itemWidget; }
    QTimer &delayTimer() { return m_delayTimer; }
    int currentTab() const { return m_currentTab; }

    // Shows the editor of a single selected item; any other count shows the placeholder.
    void setSelectedNodes(const QList<Node *> &nodes);
    // Builds a fresh editor for the node, running pending changes of the old one first.
    void showNode(Node *node);
    // Removes the editor, running pending changes first.
    void clearItemWidget();
    virtual void refreshForNode(Node *node);
    void transformNodeDataChanged(TransformNode *node);
    void updateRunButton();
    void updateUITheme();
    void updateColors();
    void focusFirstOption();
    // The editor's data table takes the font.
    void setDataFont(const QFont &font);
    // Fits the columns of the editor's data table to their contents.
    void resizeDataColumns();
    void enterItemFullScreen();
    void leaveItemFullScreen();
    void appendToNote(QChar c);
    // Opens the editor's help topic; false when there is no editor.
    bool showHelp();
    QString selectedCellsSummary() const;

    // The delay in milliseconds, read from the settings at every start.
    static int processingDelayMs();

signals:
    void nodeStatusChanged();
    void nodeCommentChanged(Node *node);
    void closed();
    void selectedDataCellsChanged();
    void changeNeedsSave();

public slots:
    void onFullScreenReleased(ItemWidget *widget);
    void onWarnOverwritingOutputMoreThanOnce();
    void onProcessChanges();
    void onFlushTimer();
    void onRestartTimer();
    void onStopTimer();
    void onRestartTimerIfActive();
    void onItemCurrentTabChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QVBoxLayout *m_layout = nullptr;
    ItemWidget *m_itemWidget = nullptr;
    QTimer m_delayTimer;
    int m_currentTab = 0;
};
