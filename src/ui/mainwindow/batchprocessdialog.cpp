/*
 * Shows and edits a table of file sets, one column per input or output alias, and runs a batch
 * over its rows. The constructor collects the usable nodes, builds the columns from their aliases,
 * then fills the rows from the stored batch values, in that order because each step reads what the
 * last one set. Processing takes a snapshot of the rows and hands it to a batch object that
 * reports back through callbacks. While m_batchRun is set, closing, restarting and button updates
 * are held off. The destructor writes the table and options back.
 */
#include "batchprocessdialog.h"

#include "core/enums.h"
#include "core/theming.h"
#include "document/batchvalues.h"
#include "formats/output/placeholders.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "services/applicationservices.h"
#include "services/settings.h"
#include "services/settings_keys.h"
#include "ui/appaccess.h"
#include "ui/help.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/parameters/tablewidget.h"
#include "ui/widgets/browsefilewidget.h"
#include "ui/widgets/logpane.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableWidgetItem>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Holds the replacement for the completion sound in one function-local object, so the static
// setter and onProcess share it across dialogs. It starts empty, which means the application beep
// is used.
std::function<void()> &beepHook()
{
    static std::function<void()> hook;
    return hook;
}

// In a QDialog push buttons are auto-default unless told otherwise, so Enter typed in a field
// could click one of these. Turning that off leaves them to a click or to their own focus.
QPushButton *commandButton(const QString &name, const QString &text, const QString &toolTip, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setAutoDefault(false);
    return button;
}

QCheckBox *checkBox(const QString &name, const QString &text, const QString &toolTip, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setToolTip(toolTip);
    return box;
}

// Several nodes may share an alias and then share one column, so duplicates are dropped. Sorting
// makes the column order independent of the order of the nodes: "b", "a", "a" gives "a", "b".
QStringList sortedDistinctAliases(const QList<Node *> &nodes)
{
    QStringList aliases;
    for (const Node *node : nodes) {
        if (!aliases.contains(node->alias()))
            aliases.append(node->alias());
    }
    std::sort(aliases.begin(), aliases.end());
    return aliases;
}

// The HTML of one log line: spaces kept, error lines in red.
QString logLineHtml(const QString &message, bool error)
{
    // Escaping must come first, or the ampersands of the inserted entities would be escaped too.
    // The span is added last because its own tag contains a space that must not be replaced. For
    // example "a <b" becomes "a&nbsp;&lt;b".
    QString html = message.toHtmlEscaped();
    html.replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
    if (error)
        html = QStringLiteral("<span style=\"color: red;\">%1</span>").arg(html);
    return html;
}

} // namespace

// The batch values are used again in the destructor, so they must outlive the dialog. The scene
// pointer and the node pointers taken from it are kept for the whole life of the dialog as well.
BatchProcessDialog::BatchProcessDialog(QWidget *parent, GraphScene *scene, BatchValues *values,
                                       const QString &documentPath)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_scene(scene)
    , m_batchValues(values)
    , m_documentPath(documentPath)
{
    // Creates every widget the rest of the constructor touches, so it has to run first.
    setupUi();
    m_stopButton->setEnabled(false);

    BatchItems items = usableBatchItems(scene);
    m_inputs = items.inputs;
    m_outputs = items.outputs;
    // Items that cannot take part are reported in the main window's log. Without a main window
    // these lines are dropped.
    if (MainWindow *window = mainWindow()) {
        for (const QString &line : qAsConst(items.ignoredLines))
            window->logPane()->appendMessage(line);
    }
    // Where nodes share an alias the first one decides, the same choice appendRow makes when it
    // looks up the node for a column.
    for (const InputNode *input : qAsConst(m_inputs)) {
        if (!m_inputIsExcel.contains(input->alias()))
            m_inputIsExcel.insert(input->alias(), input->isExcel());
    }
    // Every output is checked here, also those whose alias is already known, so a second node with
    // the same alias can still bring up the clear option.
    bool anyAppend = false;
    for (const OutputNode *output : qAsConst(m_outputs)) {
        if (!m_outputWriteModes.contains(output->alias()))
            m_outputWriteModes.insert(output->alias(), int(output->writeMode()));
        anyAppend = anyAppend || output->writeMode() == WriteMode::Append;
    }

    // Tips, sound and clearing are application settings, while the log options further down belong
    // to the document's batch values. storeRows writes them back to the same two places.
    Settings *settings = appSettings();
    m_tipsCheckBox->setChecked(settings->batchShowTips());
    m_soundCheckBox->setChecked(settings->batchCompletionSound());
    m_clearAppendCheckBox->setChecked(settings->batchClearBeforeAppend());
    m_clearAppendCheckBox->setVisible(anyAppend);
    m_helpLabel->setText(tipText());

    // The headers need the write modes gathered above, and the rows need the aliases and column
    // count that setHeaders fills in.
    setHeaders();
    restoreRows();
    resizeColumns();

    m_verboseCheckBox->setChecked(values->verboseLogging());
    m_logCheckBox->setChecked(values->loggingEnabled());
    // An empty stored path is replaced by the default, so clearing the field brings the default
    // back the next time the dialog is opened.
    m_logLineEdit->setText(values->logPath().isEmpty() ? defaultLogPath() : values->logPath());
    m_logLineEdit->setToolTip(
        m_logLineEdit->toolTip()
        + QStringLiteral("\nYou can use variables: %1, %2 and %3.")
              .arg(QStringLiteral("{datetime}"), QStringLiteral("{date}"), QStringLiteral("{time}")));
    m_logModeComboBox->setCurrentText(values->logMode() ? QStringLiteral("Append")
                                                        : QStringLiteral("Overwrite"));

    // The toggle signals are not connected yet, so the states that depend on the check boxes are
    // applied by hand. Connecting later also keeps this loading from running the slots.
    m_helpLabel->setVisible(m_tipsCheckBox->isChecked());
    for (QWidget *widget : {static_cast<QWidget *>(m_logLineEdit), static_cast<QWidget *>(m_logBrowseButton),
                            static_cast<QWidget *>(m_logModeComboBox)})
        widget->setEnabled(m_logCheckBox->isChecked());
    onUpdateButtons();

    connect(m_addButton, &QPushButton::clicked, this, &BatchProcessDialog::onAddRow);
    // The table's key actions go through the same slots as the Add and Remove buttons, so focus,
    // button states and the modified mark are handled alike.
    m_tableWidget->setRowKeyActions([this] { onAddRow(); }, [this] { onRemoveRows(); });
    connect(m_removeButton, &QPushButton::clicked, this, &BatchProcessDialog::onRemoveRows);
    connect(m_clearButton, &QPushButton::clicked, this, &BatchProcessDialog::onClear);
    connect(m_processButton, &QPushButton::clicked, this, &BatchProcessDialog::onProcess);
    connect(m_stopButton, &QPushButton::clicked, this, &BatchProcessDialog::onStop);
    connect(m_buttonBox, &QDialogButtonBox::helpRequested, this, &BatchProcessDialog::onHelpRequested);
    addHelpKey(this, m_buttonBox->button(QDialogButtonBox::Help));
    connect(m_tableWidget, &QTableWidget::itemSelectionChanged, this, &BatchProcessDialog::onUpdateButtons);
    connect(m_logCheckBox, &QCheckBox::toggled, this, &BatchProcessDialog::onEnableLogging);
    connect(m_logLineEdit, &QLineEdit::textEdited, this, &BatchProcessDialog::onEditLogFile);
    connect(m_logBrowseButton, &QToolButton::clicked, this, &BatchProcessDialog::onBrowseLogFile);
    connect(m_logModeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &BatchProcessDialog::onModeChangeLogFile);
    connect(m_tipsCheckBox, &QCheckBox::toggled, this, &BatchProcessDialog::onTipsToggled);
    restoreWindowGeometry(this, SettingsKey::batchWindowGeometry, false);
    // The slot works from actual widget heights, which are not settled until the dialog has been
    // shown and laid out, hence the delay. With this as the context object, the call is dropped if
    // the dialog is destroyed first.
    QTimer::singleShot(200, this, &BatchProcessDialog::onSetSplitterDefaultLayout);

    // appendRow marks the window as modified while the rows are being restored, so the mark is
    // cleared once loading is done.
    setWindowModified(false);
}

// Child widgets are deleted later, by the base class destructor, so the table and fields can still
// be read here. Storing does not depend on how the dialog was closed; there is no way to leave it
// that discards the edits.
BatchProcessDialog::~BatchProcessDialog()
{
    storeRows();
}

void BatchProcessDialog::setBeepHook(std::function<void()> hook)
{
    beepHook() = std::move(hook);
}

// Builds the widgets and layouts without any data. Parents own what is created here, so nothing is
// deleted by hand. The "[*]" in the title is where Qt shows the modified mark set by
// setWindowModified.
void BatchProcessDialog::setupUi()
{
    setObjectName(QStringLiteral("BatchProcessDialog"));
    resize(838, 519);
    setWindowIcon(themedIcon(QStringLiteral("pages-stack@2x.png")));
    setWindowTitle(QStringLiteral("Batch Process[*]"));
    auto *layout = new QVBoxLayout(this);

    m_helpLabel = new QLabel(QStringLiteral("<message>"), this);
    m_helpLabel->setObjectName(QStringLiteral("m_helpLabel"));
    layout->addWidget(m_helpLabel);

    auto *buttonRow = new QHBoxLayout;
    m_addButton = commandButton(QStringLiteral("m_addButton"), QStringLiteral("Add"),
                                QStringLiteral("Add a row to process."), this);
    m_removeButton = commandButton(QStringLiteral("m_removeButton"), QStringLiteral("Remove"),
                                   QStringLiteral("Remove selected row(s)."), this);
    m_removeButton->setEnabled(false);
    m_clearButton = commandButton(QStringLiteral("m_clearButton"), QStringLiteral("Clear"),
                                  QStringLiteral("Clear all rows."), this);
    m_clearButton->setEnabled(false);
    m_clearAppendCheckBox = checkBox(
        QStringLiteral("m_clearAppendCheckBox"), QStringLiteral("clear 'Append' outputs before first append"),
        QStringLiteral("Check if you want to clear any ouytput files with 'Write "
                       "mode'=Append before the first append."),
        this);
    m_tipsCheckBox = checkBox(QStringLiteral("m_tipsCheckBox"), QStringLiteral("show tips"),
                              QStringLiteral("Check to show helpful tips."), this);
    buttonRow->addWidget(m_addButton);
    buttonRow->addWidget(m_removeButton);
    buttonRow->addWidget(m_clearButton);
    buttonRow->addWidget(m_clearAppendCheckBox);
    buttonRow->addStretch();
    buttonRow->addWidget(m_tipsCheckBox);
    layout->addLayout(buttonRow);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("m_splitter"));
    // Neither the table nor the log can be dragged down to nothing.
    m_splitter->setChildrenCollapsible(false);
    auto *tablePart = new QWidget(m_splitter);
    auto *tableLayout = new QVBoxLayout(tablePart);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    m_tableWidget = new TableWidget(tablePart, false);
    m_tableWidget->setObjectName(QStringLiteral("m_tableWidget"));
    m_tableWidget->setToolTip(
        QStringLiteral("<html><head/><body><p>List the input and output files to process. "
                       "</p><p>See 'help' for details.</p></body></html>"));
    QSizePolicy tablePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tablePolicy.setHorizontalStretch(1);
    tablePolicy.setVerticalStretch(1);
    m_tableWidget->setSizePolicy(tablePolicy);
    m_tableWidget->setAlternatingRowColors(true);
    tableLayout->addWidget(m_tableWidget);
    auto *processRow = new QHBoxLayout;
    m_processButton = commandButton(QStringLiteral("m_processButton"), QStringLiteral("Process"),
                                    QStringLiteral("Start processing."), tablePart);
    m_stopButton = commandButton(QStringLiteral("m_stopButton"), QStringLiteral("Stop"),
                                 QStringLiteral("Stop processing."), tablePart);
    m_soundCheckBox
        = checkBox(QStringLiteral("m_soundCheckBox"), QStringLiteral("make a sound on completion"),
                   QStringLiteral("Check to make a sound when batch processing complete."), tablePart);
    processRow->addStretch();
    processRow->addWidget(m_processButton);
    processRow->addWidget(m_stopButton);
    processRow->addWidget(m_soundCheckBox);
    processRow->addStretch();
    tableLayout->addLayout(processRow);

    m_logTextEdit = new QPlainTextEdit(m_splitter);
    m_logTextEdit->setObjectName(QStringLiteral("m_logTextEdit"));
    m_logTextEdit->setToolTip(QStringLiteral("Processing results. Use splitter above to resize."));
    m_logTextEdit->setReadOnly(true);
    m_logTextEdit->setAcceptDrops(false);
    // With a vertical stretch of 2 against the table's 1, the log takes the larger share of extra
    // height until onSetSplitterDefaultLayout sets explicit sizes.
    QSizePolicy logPolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    logPolicy.setHorizontalStretch(1);
    logPolicy.setVerticalStretch(2);
    m_logTextEdit->setSizePolicy(logPolicy);
    layout->addWidget(m_splitter);

    auto *logRow = new QHBoxLayout;
    m_verboseCheckBox = checkBox(QStringLiteral("m_verboseCheckBox"), QStringLiteral("verbose"),
                                 QStringLiteral("Check for verbose results."), this);
    m_logCheckBox = checkBox(QStringLiteral("m_logCheckBox"), QStringLiteral("log results to"),
                             QStringLiteral("Check to enabled logging of batch processing."), this);
    m_logLineEdit = new QLineEdit(this);
    m_logLineEdit->setObjectName(QStringLiteral("m_logLineEdit"));
    m_logLineEdit->setToolTip(QStringLiteral("The name and location of the log file to write to."));
    m_logBrowseButton = new QToolButton(this);
    m_logBrowseButton->setObjectName(QStringLiteral("m_logBrowseButton"));
    m_logBrowseButton->setText(QStringLiteral("..."));
    m_logBrowseButton->setToolTip(QStringLiteral("Click to change the log file location."));
    m_logModeComboBox = new QComboBox(this);
    m_logModeComboBox->setObjectName(QStringLiteral("m_logModeComboBox"));
    // These texts are also the stored state: storeRows and onProcess compare the current text with
    // "Append", and the constructor selects by text. Changing or translating one means changing
    // all of those places.
    m_logModeComboBox->addItems({QStringLiteral("Overwrite"), QStringLiteral("Append")});
    m_logModeComboBox->setToolTip(QStringLiteral(
        "Whether to overwrite or append to any existing log file with the same name and location."));
    auto *fileRow = new QHBoxLayout;
    fileRow->setSpacing(0);
    fileRow->addWidget(m_logLineEdit);
    fileRow->addWidget(m_logBrowseButton);
    logRow->addWidget(m_verboseCheckBox);
    logRow->addWidget(m_logCheckBox);
    logRow->addLayout(fileRow);
    logRow->addWidget(m_logModeComboBox);
    logRow->addStretch();
    m_buttonBox
        = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Help, Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_buttonBox->setFocusPolicy(Qt::StrongFocus);
    logRow->addWidget(m_buttonBox);
    layout->addLayout(logRow);
    // The box has only Close and Help. Close carries the reject role, so it ends in reject(),
    // which refuses while a batch is running.
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Tab order follows this list from top to bottom of the dialog. Each widget is chained to the
    // one before it, so the loop starts at 1, and a new control has to be inserted at its place
    // here.
    QWidget *order[] = {m_addButton,     m_removeButton,    m_clearButton,     m_clearAppendCheckBox,
                        m_tipsCheckBox,  m_tableWidget,     m_processButton,   m_stopButton,
                        m_soundCheckBox, m_logTextEdit,     m_verboseCheckBox, m_logCheckBox,
                        m_logLineEdit,   m_logBrowseButton, m_logModeComboBox, m_buttonBox};
    for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Reads m_inputs and m_inputIsExcel, so both must be filled before it is called. The example uses
// the first input alias in sorted order; with no inputs that part of the text stays empty.
QString BatchProcessDialog::tipText() const
{
    QStringList inputAliases;
    for (const InputNode *input : qAsConst(m_inputs)) {
        if (!inputAliases.contains(input->alias()))
            inputAliases.append(input->alias());
    }
    std::sort(inputAliases.begin(), inputAliases.end());
    QMap<QString, bool> isExcel;
    for (auto it = m_inputIsExcel.cbegin(); it != m_inputIsExcel.cend(); ++it)
        isExcel.insert(it.key(), it.value());
    QString documents
        = QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // The separator is added only when missing, as a drive root already ends in one, and the
    // patterns follow the folder directly.
    if (!documents.endsWith(QDir::separator()))
        documents += QDir::separator();
    // All values go in through one arg call, which substitutes in a single pass, so a percent sign
    // in the folder name or an alias is not taken for a place marker.
    return QStringLiteral(
               "Input locations can include wildcards and Excel sheet names:\nE.g. '%1*.csv' or "
               "'%1*.xlsx[*]'.\nOutput locations can include variables:\nE.g. '%1output%2%3.csv'.\n"
               "Where:%4\nClick 'Help' for more details.")
        .arg(documents, QString(QDir::separator()),
             inputAliases.isEmpty() ? QString() : aliasFileNamePlaceholder(inputAliases.first()),
             placeholderHelpText(inputAliases, isExcel));
}

// Fixes the column layout that the other methods rely on: sorted input aliases first, then sorted
// output aliases. With inputs "b" and "a" and an output "out", the columns are a, b, out and
// m_inputColumns is 2, so a column below 2 is an input.
void BatchProcessDialog::setHeaders()
{
    // A list of InputNode pointers does not convert to a list of Node pointers, so the elements
    // are copied over one by one.
    QList<Node *> inputs;
    for (InputNode *input : qAsConst(m_inputs))
        inputs.append(input);
    QList<Node *> outputs;
    for (OutputNode *output : qAsConst(m_outputs))
        outputs.append(output);
    const QStringList inputAliases = sortedDistinctAliases(inputs);
    const QStringList outputAliases = sortedDistinctAliases(outputs);
    m_inputColumns = inputAliases.size();
    m_aliases = inputAliases + outputAliases;
    m_tableWidget->setColumnCount(m_aliases.size());
    for (int column = 0; column < m_aliases.size(); ++column) {
        const QString &alias = m_aliases.at(column);
        const bool input = column < m_inputColumns;
        auto *item = new QTableWidgetItem(
            input ? QStringLiteral("Input alias=%1").arg(alias)
                  : QStringLiteral("Output alias='%1' (%2)")
                        .arg(alias, writeModeName(WriteMode(m_outputWriteModes.value(alias)))));
        item->setBackground(ApplicationServices::color(input ? ColourRole::InputBox : ColourRole::OutputBox));
        item->setForeground(
            ApplicationServices::color(input ? ColourRole::InputText : ColourRole::OutputText));
        m_tableWidget->setHorizontalHeaderItem(column, item);
    }
}

// Rows are first made by appendRow, which gives each cell its kind and a starting text, and then
// overwritten from the record. With nothing stored, the single row keeps the nodes' own files.
void BatchProcessDialog::restoreRows()
{
    if (m_batchValues->isEmpty()) {
        appendRow();
        return;
    }
    // The stored keys are gathered first so that a cell stored as empty can be told apart from one
    // that was never stored, such as a column for an alias added since.
    QSet<QPair<int, QString>> stored;
    for (const BatchValueKey &key : m_batchValues->keys())
        stored.insert(qMakePair(key.row, key.alias));
    for (int row = 0; row < m_batchValues->rowCount(); ++row) {
        appendRow();
        for (int column = 0; column < m_aliases.size(); ++column) {
            const QString &alias = m_aliases.at(column);
            auto *cell = qobject_cast<BrowseFileWidget *>(m_tableWidget->cellWidget(row, column));
            // A cell stored empty stays empty; only a cell the record lacks keeps its copied text.
            if (cell && !alias.isEmpty() && stored.contains(qMakePair(row, alias)))
                cell->setPath(m_batchValues->value({row, alias}));
        }
    }
}

// Next to a saved document, the name is built from the part before the first dot:
// "/data/sales.v2.x" gives "/data/sales_log_{datetime}.txt". An unsaved document with outputs uses
// the document folder, and one without outputs gets no default at all.
QString BatchProcessDialog::defaultLogPath() const
{
    const QString name = QStringLiteral("_log_{datetime}.txt");
    if (!m_documentPath.isEmpty()) {
        const QFileInfo info(m_documentPath);
        return QDir::toNativeSeparators(QDir(info.absolutePath()).filePath(info.baseName() + name));
    }
    if (!m_scene->outputNodes().isEmpty())
        return QDir::toNativeSeparators(QDir::cleanPath(ApplicationServices::documentFolder()
                                                        + QLatin1Char('/') + QStringLiteral("MVN") + name));
    return QString();
}

// A file cell is a widget and a multiple-files cell is a plain item, so both are tried. A cell
// with neither gives an empty string.
QString BatchProcessDialog::cellText(int row, int column) const
{
    if (auto *cell = qobject_cast<BrowseFileWidget *>(m_tableWidget->cellWidget(row, column)))
        return cell->path(true);
    const QTableWidgetItem *item = m_tableWidget->item(row, column);
    return item ? item->text() : QString();
}

// Only the alias columns are read, so the progress column that onProcess adds never gets into a
// row.
QList<BatchRun::Row> BatchProcessDialog::rows() const
{
    QList<BatchRun::Row> result;
    for (int row = 0; row < m_tableWidget->rowCount(); ++row) {
        BatchRun::Row cells;
        for (int column = 0; column < m_aliases.size(); ++column)
            cells.insert(m_aliases.at(column), cellText(row, column));
        result.append(cells);
    }
    return result;
}

// Puts a path editor in the cell whatever was there before. The table owns the new widget, and
// edits in it mark the window as modified.
void BatchProcessDialog::setPathCell(int row, int column, const QString &text, BrowseFileMode mode)
{
    // deleteLater frees the old widget only once control is back in the event loop, so it is
    // hidden at once and does not show through in the meantime.
    if (QWidget *old = m_tableWidget->cellWidget(row, column)) {
        old->hide();
        old->deleteLater();
        m_tableWidget->removeCellWidget(row, column);
    }
    // takeItem hands ownership to the caller, so the item must be deleted here. A null result is
    // harmless to delete.
    delete m_tableWidget->takeItem(row, column);
    auto *cell = new BrowseFileWidget(m_tableWidget, text, mode, mode == BrowseFileMode::Read);
    m_tableWidget->setCellWidget(row, column, cell);
    connect(cell, &BrowseFileWidget::pathChanged, this, &BatchProcessDialog::onPathModified);
}

// The cell is a disabled, read-only item rather than a path editor, and that difference is what
// appendRow and storeRows go by. It does not remove a cell widget; appendRow uses it on the cells
// of a new row, which have none.
void BatchProcessDialog::setMultipleFilesCell(int row, int column)
{
    auto *item = new QTableWidgetItem(outputFilesName(OutputFiles::MultipleFiles));
    item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsEditable));
    m_tableWidget->setItem(row, column, item);
}

// Columns share the width but never go below 400 pixels, so several aliases bring up the
// horizontal scroll bar. onProcess calls this again after taking its progress column away.
void BatchProcessDialog::resizeColumns()
{
    QHeaderView *header = m_tableWidget->horizontalHeader();
    if (m_tableWidget->columnCount() > 0)
        header->setMinimumSectionSize(400);
    header->setSectionResizeMode(QHeaderView::Stretch);
    // Three rows stay in view however the splitter is dragged, above the scroll bar that the wide
    // columns bring.
    constexpr int rowsInView = 3;
    // Adds up header, three rows, scroll bar and both frame edges. With a header of 30, rows of
    // 24, a scroll bar of 16 and a frame of 1, the minimum is 30 + 72 + 16 + 2 = 120.
    m_tableWidget->setMinimumHeight(
        header->sizeHint().height() + rowsInView * m_tableWidget->verticalHeader()->defaultSectionSize()
        + m_tableWidget->horizontalScrollBar()->sizeHint().height() + 2 * m_tableWidget->frameWidth());
}

// The record is emptied first so that removed rows do not linger in it. Multiple-files cells are
// skipped, since their text comes from the node and not from the user.
void BatchProcessDialog::storeRows()
{
    m_batchValues->clear();
    for (int column = 0; column < m_aliases.size(); ++column) {
        for (int row = 0; row < m_tableWidget->rowCount(); ++row) {
            if (auto *cell = qobject_cast<BrowseFileWidget *>(m_tableWidget->cellWidget(row, column)))
                m_batchValues->setValue({row, m_aliases.at(column)}, cell->path(true));
        }
    }
    Settings *settings = appSettings();
    settings->setBatchShowTips(m_tipsCheckBox->isChecked());
    settings->setBatchCompletionSound(m_soundCheckBox->isChecked());
    settings->setBatchClearBeforeAppend(m_clearAppendCheckBox->isChecked());
    m_batchValues->setLogging(m_verboseCheckBox->isChecked(), m_logCheckBox->isChecked(),
                              m_logLineEdit->text(),
                              m_logModeComboBox->currentText() == QLatin1String("Append"));
    saveWindowGeometry(this, SettingsKey::batchWindowGeometry);
}

void BatchProcessDialog::onAddRow()
{
    appendRow();
    m_tableWidget->focusRow(m_tableWidget->lastRow());
}

// Adds one row and fills every alias column. The first row takes its files from the nodes; later
// rows copy the row directly above, including edits made there, so a series of similar sets needs
// only small changes.
void BatchProcessDialog::appendRow()
{
    const int row = m_tableWidget->rowCount();
    m_tableWidget->setRowCount(row + 1);
    for (int column = 0; column < m_aliases.size(); ++column) {
        // The kind of cell is copied along with the text: a path editor above gives one with the
        // same mode, and anything else gives a multiple-files cell.
        if (row > 0) {
            if (auto *above = qobject_cast<BrowseFileWidget *>(m_tableWidget->cellWidget(row - 1, column)))
                setPathCell(row, column, above->path(true), above->mode());
            else
                setMultipleFilesCell(row, column);
            continue;
        }
        const QString &alias = m_aliases.at(column);
        if (column < m_inputColumns) {
            // The search cannot fail, because the column aliases were collected from these same
            // nodes. With a shared alias the first node supplies the path.
            const auto input
                = std::find_if(m_inputs.cbegin(), m_inputs.cend(),
                               [&alias](const InputNode *node) { return node->alias() == alias; });
            setPathCell(row, column, (*input)->pathText(true), BrowseFileMode::Read);
            continue;
        }
        const auto output = std::find_if(m_outputs.cbegin(), m_outputs.cend(),
                                         [&alias](const OutputNode *node) { return node->alias() == alias; });
        if ((*output)->singleOrMulti() != OutputFiles::SingleFile) {
            setMultipleFilesCell(row, column);
        } else {
            // An output in Append mode gets its default path without alias suffixes; the other
            // write modes ask for them.
            const bool suffixes = WriteMode(m_outputWriteModes.value(alias)) != WriteMode::Append;
            setPathCell(row, column, (*output)->pathWithAliasPlaceholders(true, suffixes),
                        BrowseFileMode::BatchWrite);
        }
    }
    onUpdateButtons();
    setWindowModified(true);
}

// Once the last row is gone, the next one added is a first row again and starts from the nodes'
// own files.
void BatchProcessDialog::onRemoveRows()
{
    m_tableWidget->removeSelectedRows();
    onUpdateButtons();
    setWindowModified(true);
}

// Only the rows go; the columns and their headers stay, so rows can be added again straight away.
void BatchProcessDialog::onClear()
{
    m_tableWidget->setRowCount(0);
    onUpdateButtons();
    setWindowModified(true);
}

// Switches between idle and running. Enabling leaves Remove and Clear as they are and turns
// Process on even for an empty table, so onUpdateButtons has to follow to set all three from the
// table.
void BatchProcessDialog::setCommandButtonsEnabled(bool enabled)
{
    m_processButton->setEnabled(enabled);
    m_addButton->setEnabled(enabled);
    m_buttonBox->setEnabled(enabled);
    m_stopButton->setEnabled(!enabled);
    if (!enabled) {
        m_removeButton->setEnabled(false);
        m_clearButton->setEnabled(false);
    }
}

void BatchProcessDialog::appendLogLine(const QString &message, bool error)
{
    m_logTextEdit->appendHtml(logLineHtml(message, error));
}

// Runs the batch synchronously: the method returns when the last row is done or the batch has
// stopped. The guard keeps a second call, arriving while the first is still running, from starting
// another batch.
void BatchProcessDialog::onProcess()
{
    if (m_batchRun)
        return;
    m_logTextEdit->clear();
    setCommandButtonsEnabled(false);
    m_stopRequested = false;

    const int rowCount = m_tableWidget->rowCount();
    const QList<BatchRun::Row> tableRows = rows();
    // The bars go in one extra column after the aliases. With three aliases its index is 3, and
    // m_aliases still describes columns 0 to 2.
    const int progressColumn = m_tableWidget->columnCount();
    m_tableWidget->setColumnCount(progressColumn + 1);
    m_tableWidget->setHorizontalHeaderItem(progressColumn, new QTableWidgetItem(QStringLiteral("Progress")));
    for (int row = 0; row < rowCount; ++row) {
        auto *bar = new QProgressBar(m_tableWidget);
        bar->setRange(0, 100);
        bar->setValue(0);
        m_tableWidget->setCellWidget(row, progressColumn, bar);
    }

    BatchRunOptions options;
    options.verbose = m_verboseCheckBox->isChecked();
    // A hidden clear option must not take effect even though its stored state may be checked.
    // isVisibleTo asks whether the box itself was hidden, so the answer does not depend on the
    // dialog being on screen.
    options.clearBeforeAppend
        = m_clearAppendCheckBox->isVisibleTo(this) && m_clearAppendCheckBox->isChecked();
    options.logToFile = m_logCheckBox->isChecked();
    options.logPath = m_logLineEdit->text();
    options.appendToLog = m_logModeComboBox->currentText() == QLatin1String("Append");
    options.documentPath = m_documentPath;

    BatchRun batch(m_scene, m_inputs, m_outputs);
    batch.showLine = [this](const QString &message, bool error) { appendLogLine(message, error); };
    // A file cell holds a widget and no item, so scrolling to its row goes through the model index
    // instead.
    batch.rowStarted = [this](int row) {
        if (QTableWidgetItem *item = m_tableWidget->item(row, 0))
            m_tableWidget->scrollToItem(item);
        else
            m_tableWidget->scrollTo(m_tableWidget->model()->index(row, 0));
    };
    // The cast gives null when the row has no bar, and the report is then ignored.
    batch.rowProgress = [this, progressColumn](int row, int percent) {
        if (auto *bar = qobject_cast<QProgressBar *>(m_tableWidget->cellWidget(row, progressColumn)))
            bar->setValue(percent);
    };
    batch.stopRequested = [this] { return m_stopRequested; };
    // The batch lives on this stack frame. The pointer is set just for the run, so that log
    // messages reach it and closing is refused, and is reset before the object goes out of scope.
    m_batchRun = &batch;
    batch.run(tableRows, options);
    m_batchRun = nullptr;

    for (int row = 0; row < m_tableWidget->rowCount(); ++row)
        m_tableWidget->removeCellWidget(row, progressColumn);
    // Back to the alias columns alone, which also drops the progress header.
    m_tableWidget->setColumnCount(m_aliases.size());
    resizeColumns();
    // The order matters: onUpdateButtons corrects the Process button that this call enables, and
    // it does nothing unless m_batchRun is already null.
    setCommandButtonsEnabled(true);
    onUpdateButtons();
    m_stopRequested = false;
    if (m_soundCheckBox->isChecked()) {
        if (beepHook())
            beepHook()();
        else
            QApplication::beep();
    }
}

// Only raises a flag. The batch asks for it through its stopRequested callback and ends by itself,
// after which onProcess restores the buttons and resets the flag.
void BatchProcessDialog::onStop()
{
    m_stopRequested = true;
    m_stopButton->setEnabled(false);
}

void BatchProcessDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Batch_processing"), this);
}

void BatchProcessDialog::onUpdateButtons()
{
    // During a run the button states belong to setCommandButtonsEnabled. A selection change must
    // not turn Remove, Clear or Process back on.
    if (m_batchRun)
        return;
    const bool hasRows = m_tableWidget->rowCount() > 0;
    m_removeButton->setEnabled(!m_tableWidget->selectedRows().isEmpty());
    m_clearButton->setEnabled(hasRows);
    m_processButton->setEnabled(hasRows);
}

void BatchProcessDialog::onPathModified()
{
    setWindowModified(true);
}

void BatchProcessDialog::onEnableLogging()
{
    const bool enabled = m_logCheckBox->isChecked();
    m_logLineEdit->setEnabled(enabled);
    m_logBrowseButton->setEnabled(enabled);
    m_logModeComboBox->setEnabled(enabled);
    setWindowModified(true);
}

// Connected to textEdited, which reports typing but not setText, so loading or browsing for a path
// does not come through here.
void BatchProcessDialog::onEditLogFile()
{
    setWindowModified(true);
}

void BatchProcessDialog::onBrowseLogFile()
{
    QString selectedFilter;
    const QString chosen = getSaveFileName(this, QStringLiteral("Save"), m_logLineEdit->text(),
                                           QStringLiteral("log file (*.txt *.log)"), &selectedFilter);
    // An empty result means the file dialog was cancelled, and the current path is kept. After a
    // choice the modified mark is set by hand, because setText does not emit textEdited.
    if (chosen.isEmpty())
        return;
    m_logLineEdit->setText(QDir::toNativeSeparators(chosen));
    setWindowModified(true);
}

void BatchProcessDialog::onModeChangeLogFile()
{
    setWindowModified(true);
}

void BatchProcessDialog::onTipsToggled()
{
    m_helpLabel->setVisible(m_tipsCheckBox->isChecked());
}

// Gives the table just the height its rows need and the rest to the log. With panes of 300 and
// 100, a table 250 high and a fitting height of 150, spare is 100 and both panes become 200.
void BatchProcessDialog::onSetSplitterDefaultLayout()
{
    const QList<int> sizes = m_splitter->sizes();
    if (sizes.size() < 2)
        return;
    const int table = sizes.at(0);
    const int log = sizes.at(1);
    const int spare = m_tableWidget->height() - m_tableWidget->fittingHeight();
    int newTable = table - spare;
    int newLog = log + spare;
    // Keeps a long table from squeezing out the log. With panes of 200 and 200, a height of 150
    // and a fitting height of 400, spare is -250, which would give 450 and -50; the split becomes
    // 268 and 132 instead.
    if (newTable > 2 * newLog) {
        newTable = int((table + log) * 0.67);
        newLog = table + log - newTable;
    }
    m_splitter->setSizes({newTable, newLog});
}

// Passes a node's message on to the batch in progress. Outside a run there is nothing to take it,
// and the message is dropped.
void BatchProcessDialog::onShowNodeLogMessage(const QString &message)
{
    if (m_batchRun)
        m_batchRun->log(message);
}

// Escape, the Close button and the window's close button all arrive here. Refusing during a run
// keeps the dialog open while onProcess is still using its widgets; Stop has to end the batch
// first.
void BatchProcessDialog::reject()
{
    if (m_batchRun)
        return;
    QDialog::reject();
}
