#pragma once

#include "document/batchrun.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class BatchValues;
class GraphScene;
class InputNode;
class OutputNode;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QToolButton;
class TableWidget;
enum class BrowseFileMode;

// File > Batch Process: a table with a column per input and output alias and a row per set of
// files, kept in the document's batch values, and the log of the batch runs over copies of the
// graph. The graph itself is never changed.
class BatchProcessDialog : public QDialog
{
    Q_OBJECT

public:
    BatchProcessDialog(QWidget *parent, GraphScene *scene, BatchValues *values, const QString &documentPath);
    // Stores the table and the log options into the batch values.
    ~BatchProcessDialog() override;

    // The alias of every column, in column order.
    const QStringList &aliases() const { return m_aliases; }
    TableWidget *tableWidget() const { return m_tableWidget; }
    // A cell's text: the location, or "Multiple files".
    QString cellText(int row, int column) const;
    // The table's rows as the batch reads them.
    QList<BatchRun::Row> rows() const;
    QPlainTextEdit *logTextEdit() const { return m_logTextEdit; }
    QLabel *helpLabel() const { return m_helpLabel; }

    // Replaces the sound at the end of a batch (tests record it); null restores it.
    static void setBeepHook(std::function<void()> hook);

    void setPathCell(int row, int column, const QString &text, BrowseFileMode mode);
    void setMultipleFilesCell(int row, int column);
    void resizeColumns();
    void storeRows();

public slots:
    void onAddRow();
    void onRemoveRows();
    void onClear();
    void onProcess();
    void onStop();
    void onHelpRequested();
    void onUpdateButtons();
    void onPathModified();
    void onEnableLogging();
    void onEditLogFile();
    void onBrowseLogFile();
    void onModeChangeLogFile();
    void onTipsToggled();
    void onSetSplitterDefaultLayout();
    void onShowNodeLogMessage(const QString &message);

    // Closing waits for the batch in progress.
    void reject() override;

private:
    void setupUi();
    // A row of the first row's files (or of the items' own, for the first); onAddRow also puts
    // the focus in it.
    void appendRow();
    void setHeaders();
    void restoreRows();
    QString defaultLogPath() const;
    QString tipText() const;
    void appendLogLine(const QString &message, bool error);
    void setCommandButtonsEnabled(bool enabled);

    GraphScene *m_scene = nullptr;
    QList<InputNode *> m_inputs;
    QList<OutputNode *> m_outputs;
    BatchValues *m_batchValues = nullptr;
    QStringList m_aliases;
    QHash<QString, int> m_outputWriteModes;
    bool m_stopRequested = false;
    // The batch in progress, which keeps the log file; none outside a run.
    BatchRun *m_batchRun = nullptr;
    QString m_documentPath;
    QHash<QString, bool> m_inputIsExcel;
    int m_inputColumns = 0;

    QLabel *m_helpLabel = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_clearButton = nullptr;
    QCheckBox *m_clearAppendCheckBox = nullptr;
    QCheckBox *m_tipsCheckBox = nullptr;
    QSplitter *m_splitter = nullptr;
    TableWidget *m_tableWidget = nullptr;
    QPushButton *m_processButton = nullptr;
    QPushButton *m_stopButton = nullptr;
    QCheckBox *m_soundCheckBox = nullptr;
    QPlainTextEdit *m_logTextEdit = nullptr;
    QCheckBox *m_verboseCheckBox = nullptr;
    QCheckBox *m_logCheckBox = nullptr;
    QLineEdit *m_logLineEdit = nullptr;
    QToolButton *m_logBrowseButton = nullptr;
    QComboBox *m_logModeComboBox = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
