#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

class HeaderLabel;
class Node;
class QChar;
class QFont;
class QFormLayout;
class QTabWidget;
class QTableView;
class QToolButton;
class TransformNode;

// The base of the editors shown in the item pane: a header with the item's colours, the three
// view buttons and the help button above a form of options. Its signals drive the pane's
// processing timer and tell the main window of changes.
class ItemWidget : public QFrame
{
    Q_OBJECT

public:
    ItemWidget(QWidget *parent, Node *node);
    ~ItemWidget() override;

    // Null once the item was deleted.
    Node *node() const;

    // Appends a row to the options form; an empty label takes no label widget.
    void addOptionRow(const QString &label, QWidget *widget);
    // Rebuilds the options form. A row without widget, or with hideDisabled a row whose widget
    // is disabled, is hidden.
    void layoutOptions(bool hideDisabled);
    // "'%1' change" with the option's row label (or a check box's text), trimmed and without a
    // trailing ":".
    QString optionChangeHint(QWidget *optionWidget) const;

    // The header takes the item's fill, text and outline colours.
    void updateHeaderColors();
    // A modal widget is active or one of the editor's combo boxes has its list open.
    bool isUserBusy() const;
    void focusFirstOption();
    // Switches the tab widget to the index with its signals blocked, when the index is valid and
    // differs from the current one.
    void setCurrentTab(int index);
    QTabWidget *tabWidget() const { return m_tabWidget; }
    // Shows the editor full screen, detached from the pane, or puts it back: leaving emits
    // fullScreenReleased for the pane to take it again.
    void onClickedFullscreen(bool on);
    bool isFullScreenShown() const { return m_fullScreen; }
    // The summary of the selected data cells while a data table is shown; else empty.
    virtual QString selectedCellsSummary() const;
    // The table showing the item's data; null while the editor has none.
    virtual QTableView *dataTable() const;
    // The data table takes the font and fits its columns to their contents again.
    virtual void setDataFont(const QFont &font);
    // Opens the item's help topic, as the help button does.
    void showHelp();

    HeaderLabel *headerLabel() const { return m_headerLabel; }
    QWidget *optionsArea() const { return m_optionsArea; }
    // The view buttons: options and data (F8), only options (F9), only data (F10).
    QList<QToolButton *> viewButtons() const;
    QToolButton *helpButton() const { return m_helpButton; }

public slots:
    // Runs the pending changes.
    virtual void onProcessChanges();
    virtual void refreshData();
    virtual void transformNodeDataChanged(TransformNode *node);
    virtual void updateUITheme();
    virtual void updateRunButton();
    // Typing on the canvas while a note is selected; only the note editor takes it.
    virtual void appendToNote(QChar c);
    // Runs this item.
    virtual void onProcessSelected();
    virtual void onClickedRunButton();
    // After an option edit.
    virtual void optionsChanged(bool startTimer);
    virtual void updateDataButtons();

signals:
    void nodeCommentChanged(Node *node);
    void nodeStatusChanged();
    void changeNeedsSave();
    void restartTimer();
    void stopTimer();
    void flushTimer();
    void restartTimerIfActive();
    void fullScreenReleased(ItemWidget *widget);
    void selectedDataCellsChanged();
    void currentTabChanged(int index);
    void warnOverwritingOutputMoreThanOnce();

protected:
    // Installs the editor's tab widget; its tab changes are reported by currentTabChanged.
    void setTabWidget(QTabWidget *tabs);
    // Adds a tab widget below the options with an empty page per name and installs it.
    void addTabs(const QStringList &names);

    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct OptionRow
    {
        QString label;
        QWidget *labelWidget = nullptr;
        QWidget *widget = nullptr;
    };

    QToolButton *addViewButton(const QString &toolTip, int key);

    // Guarded: an edit may be flushed after its item was deleted.
    QPointer<Node> m_node;
    HeaderLabel *m_headerLabel = nullptr;
    QToolButton *m_viewBothButton = nullptr;
    QToolButton *m_viewOptionsButton = nullptr;
    QToolButton *m_viewDataButton = nullptr;
    QToolButton *m_helpButton = nullptr;
    QWidget *m_optionsArea = nullptr;
    QFormLayout *m_optionsLayout = nullptr;
    QList<OptionRow> m_optionRows;
    QTabWidget *m_tabWidget = nullptr;
    QPointer<QWidget> m_paneParent;
    bool m_fullScreen = false;
};
