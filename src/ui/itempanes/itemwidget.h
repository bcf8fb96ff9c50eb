#pragma once

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class CharsWidget;
class DataTableView;
class DelayedEditPlainTextEdit;
class DelayedFilterEdit;
class HeaderLabel;
class Node;
class QAbstractButton;
class QBoxLayout;
class QChar;
class QComboBox;
class QFont;
class QFormLayout;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolButton;
class QVBoxLayout;
class TransformNode;

// The base of the editors shown in the item pane: a header with the item's colours and the view
// and full-screen buttons, an optional help row, a form of options and, built by the concrete
// editors, the tabs with the item's data and its processing messages. Its signals drive the
// pane's processing timer and tell the main window of changes.
class ItemWidget : public QFrame
{
    Q_OBJECT

public:
    // The tabs built by createTabs, in order.
    enum Tab { DataTab = 0, CharactersTab, WarningsTab, InfoTab, CommentTab, DetailsTab };

    ItemWidget(QWidget *parent, Node *node);
    ~ItemWidget() override;

    // Null once the item was deleted.
    Node *node() const;

    // Appends a row to the options form; an empty label takes no label widget, and the widget
    // then spans both columns.
    void addOptionRow(const QString &label, QWidget *widget);
    // Rebuilds the options form. A row without widget, or with hideDisabled a row whose widget
    // is disabled, is hidden with its label.
    void layoutOptions(bool hideDisabled);
    // "'%1' change" with the option's row label (or a check box's text), trimmed and without a
    // trailing ":"; empty for a widget in no row or without a name.
    QString optionChangeHint(QWidget *optionWidget) const;

    // The header takes the item's fill, text and outline colours.
    void updateHeaderColors();
    // A modal widget is active, or an option's editor or combo box has its list open.
    bool isUserBusy() const;
    void focusFirstOption();
    // Tab and Shift+Tab go through the editor's shown widgets in reading order: the header, the
    // options with every cell of their tables, the tabs, the data tools and the table.
    void orderTabStops();
    // Switches the tab widget to the index with its signals blocked, when the index is valid and
    // differs from the current one.
    void setCurrentTab(int index);
    QTabWidget *tabWidget() const { return m_tabWidget; }
    bool isFullScreenShown() const { return m_fullScreen; }
    // The summary of the selected data cells while a data table is shown; else empty.
    virtual QString selectedCellsSummary() const;
    // The table showing the item's data; null while the editor has none.
    virtual QTableView *dataTable() const;
    // The data table takes the font and fits its columns to their contents again.
    virtual void setDataFont(const QFont &font);
    // Opens the item's help topic, as the help button does.
    void showHelp();

    // Writes the item's dataset to the path in the type its extension is registered for, asking
    // for a type when none is; false when nothing was written. An existing file is replaced only
    // by a complete copy.
    bool writeDataToFile(const QString &path);

    HeaderLabel *headerLabel() const { return m_headerLabel; }
    QWidget *optionsArea() const { return m_optionsArea; }
    // The view buttons: options and data (F8), only options (F9), only data (F10).
    QList<QToolButton *> viewButtons() const;
    QToolButton *fullScreenButton() const { return m_fullScreenButton; }
    QToolButton *helpButton() const { return m_helpButton; }
    // Whether the options area ends in the stretch that keeps its rows at the top.
    bool hasOptionsStretch() const;
    // The file name of the icon of a button of the editor; empty for another button.
    QString iconFileName(QAbstractButton *button) const { return m_iconFiles.value(button); }

    // The data tab's tools; null while not built.
    QToolButton *runButton() const { return m_runButton; }
    QToolButton *clipboardButton() const { return m_clipboardButton; }
    QToolButton *showWhitespaceButton() const { return m_showWhitespaceButton; }
    QToolButton *columnValuesButton() const { return m_columnValuesButton; }
    QToolButton *rowValuesButton() const { return m_rowValuesButton; }
    QToolButton *filterButton() const { return m_filterButton; }
    DelayedFilterEdit *filterEdit() const { return m_filterEdit; }
    QComboBox *filterCombo() const { return m_filterCombo; }
    // Left all the way, left, right, right all the way, top, up, down, bottom.
    QList<QToolButton *> scrollButtons() const { return m_scrollButtons; }
    QLabel *sizeLabel() const { return m_sizeLabel; }
    QLabel *statusTextLabel() const { return m_statusTextLabel; }
    QPlainTextEdit *warningsEdit() const { return m_warningsEdit; }
    QPlainTextEdit *infoEdit() const { return m_infoEdit; }
    QTextEdit *detailsEdit() const { return m_detailsEdit; }
    DataTableView *dataTableView() const { return m_dataTable; }
    CharsWidget *charsWidget() const { return m_charsWidget; }
    DelayedEditPlainTextEdit *commentEdit() const { return m_commentEdit; }

public slots:
    // Runs the pending changes.
    virtual void onProcessChanges();
    // Brings the data table and the tabs up to date with the item.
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

    void showFullscreen(bool on);
    void onClickedShowOptionsAndData();
    void onClickedShowOptions();
    void onClickedShowData();
    // Shows the editor full screen, detached from the pane, or puts it back: leaving emits
    // fullScreenReleased for the pane to take it again.
    void onClickedFullscreen(bool on);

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
    // A tool button with its themed icon, entered in the icon map.
    QToolButton *createToolButton(const QString &iconFile, const QString &toolTip);
    // Enters a button the editor made itself in the icon map and gives it its icon.
    void setButtonIcon(QAbstractButton *button, const QString &iconFile);

    // The tab widget with its six pages, below the options.
    void createTabs();
    QVBoxLayout *dataPageLayout() const { return m_dataPageLayout; }
    // The data table in the data page, compared with the single upstream item's data.
    void createDataView(Node *node);
    void addRunButton(QBoxLayout *row);
    void addClipboardButton(QBoxLayout *row);
    void addShowWhitespaceButton(QBoxLayout *row);
    void addColumnValuesButton(QBoxLayout *row);
    void addRowValuesButton(QBoxLayout *row);
    // The filter toggle, the filter edit and the filter kind combo.
    void addDataFilter(QBoxLayout *row);
    void addScrollButtons(QBoxLayout *row);
    // The tools every pane's data toolbar ends with; then the toolbar goes on the data page.
    void finishDataToolbar(QBoxLayout *row);

    // The status, size and message tabs and the enablement, after the item changed.
    void updateStatus();
    void updateSizeLabel();
    void updateWarnings();
    void updateInfo();
    void updateDetails();
    void updateCommentTitle();
    void updateEnabled();

    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // Runs the scene for the pending changes and gives the focus back; false when the run was
    // postponed because the user is busy in an option.
    bool runPendingChanges();

    // The widget that had the focus when a run started, to be given it back.
    QPointer<QWidget> m_focusWidget;

protected slots:
    void onClickedClipboard();
    void onClickedEditTemp();
    void onCommentChanged();
    void onToggledDataFilterButton();
    void onDataFilterTextChanged();
    void onDataFilterComboChanged();
    void onScrollXLeft();
    void onScrollLeft();
    void onScrollRight();
    void onScrollXRight();
    void onScrollTop();
    void onScrollUp();
    void onScrollDown();
    void onScrollBottom();
    void onUpdateDataScrollButtons();
    void onClickedShowWhitespace();
    void onShowSelectedColData();
    void onShowSelectedRowData();
    void onUpdateRowValuesButtonStatus();
    void onUpdateColFrequencyButtonStatus();
    // From the data table's context menu: filter rows (or columns) holding the value.
    void onFilterRowColContains(const QString &value, bool row);

private:
    struct OptionRow
    {
        QLabel *label = nullptr;
        QWidget *widget = nullptr;
    };

    QToolButton *addViewButton(const QString &iconFile, const QString &toolTip, int key);
    void updateViewLayout();
    void applyFilterButtonState();
    // The row and column value views need processed data with at least one row.
    bool hasProcessedRows() const;

    // Guarded: an edit may be flushed after its item was deleted.
    QPointer<Node> m_node;
    QPointer<QWidget> m_homeParent;
    QVBoxLayout *m_mainLayout = nullptr;
    HeaderLabel *m_headerLabel = nullptr;
    QToolButton *m_viewBothButton = nullptr;
    QToolButton *m_viewOptionsButton = nullptr;
    QToolButton *m_viewDataButton = nullptr;
    QToolButton *m_fullScreenButton = nullptr;
    QToolButton *m_helpButton = nullptr;
    QWidget *m_optionsArea = nullptr;
    QVBoxLayout *m_optionsAreaLayout = nullptr;
    QFormLayout *m_optionsLayout = nullptr;
    QList<OptionRow> m_optionRows;
    QHash<QAbstractButton *, QString> m_iconFiles;
    bool m_fullScreen = false;

    QTabWidget *m_tabWidget = nullptr;
    QVBoxLayout *m_dataPageLayout = nullptr;
    QLabel *m_sizeLabel = nullptr;
    QLabel *m_statusIconLabel = nullptr;
    QLabel *m_statusTextLabel = nullptr;
    QPlainTextEdit *m_warningsEdit = nullptr;
    QPlainTextEdit *m_infoEdit = nullptr;
    QTextEdit *m_detailsEdit = nullptr;
    DelayedEditPlainTextEdit *m_commentEdit = nullptr;
    QToolButton *m_runButton = nullptr;
    QToolButton *m_clipboardButton = nullptr;
    QToolButton *m_showWhitespaceButton = nullptr;
    QToolButton *m_columnValuesButton = nullptr;
    QToolButton *m_rowValuesButton = nullptr;
    QToolButton *m_filterButton = nullptr;
    DelayedFilterEdit *m_filterEdit = nullptr;
    QComboBox *m_filterCombo = nullptr;
    QList<QToolButton *> m_scrollButtons;
    DataTableView *m_dataTable = nullptr;
    CharsWidget *m_charsWidget = nullptr;
};

// Opens the file, or the folder holding it, with the desktop's default application, telling the
// user when it is missing or cannot be opened. A file that may be a program or script is opened
// only when the user confirms.
void openFileWithDefaultApp(QWidget *parent, const QString &path);
void openContainingFolder(QWidget *parent, const QString &path);
// Whether opening the file with its default application may run it: an executable permission
// bit or a launcher or script suffix.
bool mayRunWhenOpened(const QString &path);
