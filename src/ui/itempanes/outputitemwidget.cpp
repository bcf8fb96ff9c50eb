/*
 * Builds the option rows and toolbar of an output item and carries each edit to its OutputNode.
 * Widgets are filled from the node before their signals are connected, so building the pane does
 * not count as editing. A typical slot opens an UndoScope, sets the value on the node, stores it
 * as a default with rememberOption and calls optionsChanged, which marks the item out of date.
 * Enabled state decides which rows show: updateOptionRows and updateOutputFilesRows set it, then
 * layoutOptions hides the disabled ones. Path edits go through onPathChanged instead, which runs
 * the item at once under auto run.
 */
#include "outputitemwidget.h"

#include "core/dataset.h"
#include "core/filetypes.h"
#include "core/paths.h"
#include "formats/output/placeholders.h"
#include "graph/balloontips.h"
#include "graph/outputnode.h"
#include "services/applicationservices.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "services/shellservices.h"
#include "services/signalblocker.h"
#include "services/undoscope.h"
#include "ui/appaccess.h"
#include "ui/itempanes/delimwidget.h"
#include "ui/itempanes/excelcolumnformatsdialog.h"
#include "ui/itempanes/excelcolumnformatswidget.h"
#include "ui/itempanes/jsoncolumntypesdialog.h"
#include "ui/itempanes/jsoncolumntypeswidget.h"
#include "ui/itempanes/writeheaderwidget.h"
#include "ui/itempanes/writemodewidget.h"
#include "ui/parameters/nodecolumncombobox.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"
#include "ui/widgets/browsefilewidget.h"
#include "ui/widgets/delayededitlineedit.h"
#include "ui/widgets/headerlabel.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int outputTipDurationMs = 20000;
// Index of the per-column choice in both the Excel formatting and the JSON value type combo boxes.
// The two slots compare currentIndex() with it to decide whether to open the column dialog, so
// that choice must stay third in both lists.
constexpr int outputManualMode = 2;
// Besides appearing in a tool tip, this is the sheet name offerExtensionChange shows for a
// workbook path without one, so it has to agree with the name the workbook writer uses.
const char *const productName = "Morvane";

// The size policy takes the width from the minimum contents length instead of the longest entry,
// so a long encoding or type name does not widen the pane.
QComboBox *createOptionCombo(QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    installMouseWheelFilter(combo);
    return combo;
}

// Finds the entry by its stored enum value, so the display order is free to differ from the
// enum's. A value with no entry leaves the selection as it is. Signals are not blocked here, which
// is why callers select before they connect; selectFileType is the one to use on a connected combo
// box.
void selectItemWithData(QComboBox *combo, int value)
{
    const int index = combo->findData(value);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

// The text is set here, before the caller connects textChanged, because that signal also fires for
// changes made by code and would otherwise record the initial text as an edit.
QPlainTextEdit *createXmlTextEdit(QWidget *parent, const QString &text, const QString &toolTip)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->document()->setDocumentMargin(0);
    edit->setPlainText(text);
    // Twice the height of a line edit, and a little.
    edit->setMaximumHeight(62);
    edit->setToolTip(toolTip);
    return edit;
}

QCheckBox *createCheckBox(QWidget *parent, const QString &text, bool checked, const QString &toolTip)
{
    auto *box = new QCheckBox(text, parent);
    box->setChecked(checked);
    box->setToolTip(toolTip);
    return box;
}

// The path with its extension replaced, in the same folder.
QString pathWithExtension(const QString &path, const QString &extension)
{
    const QFileInfo info(path);
    // Only the last suffix is replaced: "data.tar.gz" with "csv" gives "data.tar.csv", and a name
    // without a suffix simply gains one.
    const QString name = info.completeBaseName() + QLatin1Char('.') + extension;
    const QString folder = info.path();
    // QFileInfo reports "." as the folder of a bare file name. Returning the name alone turns
    // "sales.csv" into "sales.json" and not "./sales.json", while a path the user wrote with a
    // leading "./" keeps its folder.
    if (folder == QLatin1String(".") && !path.startsWith(QLatin1String("./")))
        return name;
    return QDir(folder).filePath(name);
}

} // namespace

OutputItemWidget::OutputItemWidget(QWidget *parent, OutputNode *node)
    : ItemWidget(parent, node)
    , m_outputNode(node)
{
    // The order matters: the toolbar goes on the data page that createTabs makes, and
    // updateOutputFilesRows enables two buttons that createToolbar makes. The two update calls
    // come last because they touch widgets from all the earlier steps.
    createOptionRows();
    createTabs();
    createToolbar();
    updateOutputFilesRows();
    updateOptionRows();
    updateUITheme();
}

OutputItemWidget::~OutputItemWidget()
{
    // From here on a slot reached while the widget is being torn down finds no node and returns at
    // its first check.
    m_outputNode = nullptr;
}

void OutputItemWidget::createOptionRows()
{
    // addOptionRow appends, so the order of these calls, and of the rows inside each helper, is
    // the order of the form from top to bottom. Rows for every file type are created once here and
    // later only shown or hidden.
    createTargetRows();
    createTextRows();
    createFormatRows();
    createMarkupRows();
    createWriteRows();
}

void OutputItemWidget::createTargetRows()
{
    OutputNode *output = m_outputNode;

    m_outputToCombo = createOptionCombo(this);
    for (OutputFiles files : outputFilesOrder())
        m_outputToCombo->addItem(outputFilesName(files), int(files));
    // The enum value serves as the item index here, in updateOutputFilesRows and in
    // onOutputSingleOrMultiChanged, so outputFilesOrder must list the values in numeric order. The
    // data stored with each item is not consulted for this combo box.
    m_outputToCombo->setCurrentIndex(int(output->singleOrMulti()));
    m_outputToCombo->setToolTip(QStringLiteral(
        "Choose to output to:\n - a single file; or\n - multiple files read from a column of the dataset."));
    addOptionRow(QStringLiteral("Output to:"), m_outputToCombo);
    connect(m_outputToCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OutputItemWidget::onOutputSingleOrMultiChanged);

    m_pathEditor = new BrowseFileWidget(this, output->pathText(true), BrowseFileMode::Write, false);
    addOptionRow(QStringLiteral("File:"), m_pathEditor);
    connect(m_pathEditor, &BrowseFileWidget::pathChanged, this, &OutputItemWidget::onPathChanged);

    m_filesColumnCombo = new NodeColumnComboBox(this);
    m_filesColumnCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    installMouseWheelFilter(m_filesColumnCombo);
    m_filesColumnCombo->setToolTip(
        QStringLiteral("Choose the column file names/paths are stored in.\nPaths can be relative to the "
                       ".transform file. E.g.:\n")
        + QStringList {QStringLiteral("output.csv"), QStringLiteral("output.xlsx[sheet1]"),
                       QStringLiteral("results/output.csv"), QStringLiteral("/home/user/output.csv"),
                       QStringLiteral("../output.csv")}
              .join(QLatin1Char('\n'))
        + QStringLiteral("\n\nFolders output to must already exist. The files column is not output."));
    refreshFilesColumnCombo();
    addOptionRow(QStringLiteral("Files column:"), m_filesColumnCombo);
    connect(m_filesColumnCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OutputItemWidget::onMultiFileColumnComboChanged);

    m_confirmFilesCheckBox = createCheckBox(
        this, QStringLiteral("confirm files"), output->multiFileConfirm(),
        QStringLiteral("Confirm files written to, before writing.\nIgnored for command line processing."));
    // A label of one space is not empty, so the check box keeps to the widget column instead of
    // spanning both columns. The other unlabelled rows do the same.
    addOptionRow(QStringLiteral(" "), m_confirmFilesCheckBox);
    connect(m_confirmFilesCheckBox, &QCheckBox::toggled, this,
            &OutputItemWidget::onMultiFileConfirmCheckBoxToggled);

    m_fileTypeCombo = createOptionCombo(this);
    QString typeToolTip = QStringLiteral("Choose file type.");
    // One pass fills the combo box and adds a line per type to the tool tip, so the two list the
    // same types in the same order.
    for (FileType type : outputFileTypes()) {
        m_fileTypeCombo->addItem(fileTypeName(type), int(type));
        typeToolTip += QStringLiteral("\n%1: %2").arg(fileTypeName(type), fileTypeDescription(type));
    }
    m_fileTypeCombo->setToolTip(typeToolTip);
    selectFileType(output->fileType());
    addOptionRow(QStringLiteral("Type:"), m_fileTypeCombo);
    connect(m_fileTypeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OutputItemWidget::onFileTypeChanged);
}

void OutputItemWidget::createTextRows()
{
    OutputNode *output = m_outputNode;

    m_jsonTypesWidget = new JsonColumnTypesWidget(this, int(output->jsonTypes()));
    addOptionRow(QStringLiteral("Value types:"), m_jsonTypesWidget);
    connect(m_jsonTypesWidget, &JsonColumnTypesWidget::comboChanged, this,
            &OutputItemWidget::onJsonOutputTypeChanged);
    // comboChanged fires when the mode changes, whereas this signal lets the user open the column
    // dialog again while the manual mode is already chosen.
    connect(m_jsonTypesWidget, &JsonColumnTypesWidget::manualEditClicked, this,
            &OutputItemWidget::onJsonOutputTypeSetManual);

    m_delimWidget = new DelimWidget(this, output->delimiter(), output->customDelimiter(), false);
    addOptionRow(QStringLiteral("Delimiter:"), m_delimWidget);
    connect(m_delimWidget, &DelimWidget::delimChanged, this, &OutputItemWidget::onDelimiterChanged);

    m_quotingCombo = createOptionCombo(this);
    for (OutputQuoting quoting : outputQuotingOrder())
        m_quotingCombo->addItem(outputQuotingName(quoting), int(quoting));
    selectItemWithData(m_quotingCombo, int(output->quoting()));
    m_quotingCombo->setToolTip(QStringLiteral("Choose when to surround values with pairs of quotes (\")."));
    addOptionRow(QStringLiteral("Quoting:"), m_quotingCombo);
    connect(m_quotingCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OutputItemWidget::onQuoteDelimitedChanged);

    m_lineEndingsCombo = createOptionCombo(this);
    const QString automatic = QStringLiteral("Automatic");
    // The automatic entry gets its own caption, shared with the tool tip below, so that both name
    // it alike. The stored data is still the enum value, and it alone is read back.
    for (LineEnding ending : lineEndingOrder())
        m_lineEndingsCombo->addItem(ending == LineEnding::Automatic ? automatic : lineEndingName(ending),
                                    int(ending));
    selectItemWithData(m_lineEndingsCombo, int(output->lineEndings()));
    m_lineEndingsCombo->setToolTip(
        QStringLiteral("Choose the line endings. '%1' chooses standard line endings "
                       "for the current operating system.")
            .arg(automatic));
    addOptionRow(QStringLiteral("Line endings:"), m_lineEndingsCombo);
    connect(m_lineEndingsCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OutputItemWidget::onLineEndingsChanged);

    m_encodingCombo = createOptionCombo(this);
    m_encodingCombo->addItems(ApplicationServices::codecNames());
    // The node's encoding has to match a listed codec name exactly, including case; without a
    // match the combo box keeps the entry it has.
    const int encodingIndex
        = m_encodingCombo->findText(output->encoding(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (encodingIndex >= 0)
        m_encodingCombo->setCurrentIndex(encodingIndex);
    m_encodingCombo->setToolTip(QStringLiteral("Choose the file encoding. If in doubt, choose UTF-8."));
    addOptionRow(QStringLiteral("Encoding:"), m_encodingCombo);
    connect(m_encodingCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &OutputItemWidget::onEncodingChanged);

    m_bomCheckBox
        = createCheckBox(this, QStringLiteral("Byte Order Mark"), output->bom(),
                         QStringLiteral("Write Byte Order Mark (BOM). The BOM is a special character to "
                                        "signify Unicode output.\nThe BOM is not written when appending "
                                        "to an existing file."));
    addOptionRow(QStringLiteral(" "), m_bomCheckBox);
    connect(m_bomCheckBox, &QCheckBox::toggled, this, &OutputItemWidget::onBOMToggled);
}

void OutputItemWidget::createFormatRows()
{
    OutputNode *output = m_outputNode;

    m_excelFormatsWidget = new ExcelColumnFormatsWidget(this, int(output->excelOutput()));
    addOptionRow(QStringLiteral("Formatting:"), m_excelFormatsWidget);
    connect(m_excelFormatsWidget, &ExcelColumnFormatsWidget::comboChanged, this,
            &OutputItemWidget::onExcelOutputFormatChanged);
    connect(m_excelFormatsWidget, &ExcelColumnFormatsWidget::manualEditClicked, this,
            &OutputItemWidget::onExcelOutputFormatSetManual);

    // The check box and the path editor share one row, so hiding or enabling the group acts on
    // both. The editor also has a state of its own, because the path is of use only while the box
    // is checked.
    m_styleTemplateGroup = new QWidget(this);
    auto *templateLayout = new QHBoxLayout(m_styleTemplateGroup);
    templateLayout->setSpacing(2);
    templateLayout->setContentsMargins(0, 0, 0, 0);
    m_useStyleTemplateCheckBox = createCheckBox(
        m_styleTemplateGroup, QStringLiteral("use style template"), output->useStyleTemplate(),
        QStringLiteral("Check to use another Excel sheet for styling.\nRow height, column width, row/column "
                       "hidden status, colors and fonts\nwill be copied from this sheet (but no content)."));
    templateLayout->addWidget(m_useStyleTemplateCheckBox);
    m_styleTemplateEditor = new BrowseFileWidget(m_styleTemplateGroup, output->styleTemplatePath(),
                                                 BrowseFileMode::Read, false);
    m_styleTemplateEditor->setEnabled(output->useStyleTemplate());
    templateLayout->addWidget(m_styleTemplateEditor);
    addOptionRow(QStringLiteral(" "), m_styleTemplateGroup);
    connect(m_useStyleTemplateCheckBox, &QCheckBox::toggled, this,
            &OutputItemWidget::onUseExcelTemplateToggled);
    connect(m_styleTemplateEditor, &BrowseFileWidget::pathChanged, this,
            &OutputItemWidget::onExcelTemplatePathChanged);

    m_removeEmptyCheckBox = createCheckBox(
        this, QStringLiteral("remove empty"), output->removeEmpty(),
        QStringLiteral(
            "Check to recursively remove empty 'leaf' values.\n\nClick the ? button for more details."));
    addOptionRow(QStringLiteral(" "), m_removeEmptyCheckBox);
    connect(m_removeEmptyCheckBox, &QCheckBox::toggled, this, &OutputItemWidget::onRemoveEmptyToggled);
}

void OutputItemWidget::createMarkupRows()
{
    OutputNode *output = m_outputNode;

    const QString nestedNames
        = QStringLiteral("\nUse '.' for nested nodes. E.g. 'a.b' for <a><b>..</b></a>.");
    m_xmlAboveRootEdit
        = createXmlTextEdit(this, output->xmlAboveRoot(), QStringLiteral("XML to output above root tag."));
    addOptionRow(QStringLiteral("Above root:"), m_xmlAboveRootEdit);
    // QPlainTextEdit has no signal limited to user edits, so text set by code would run the slot
    // too. The line edits for the root and row names use textEdited, which fires only when the
    // user types.
    connect(m_xmlAboveRootEdit, &QPlainTextEdit::textChanged, this, &OutputItemWidget::onXmlAboveRootEdited);

    m_xmlRootEdit = new HighlightEmptyLineEdit(this);
    m_xmlRootEdit->setText(output->xmlRoot());
    m_xmlRootEdit->setToolTip(QStringLiteral("The name to use for the XML root node.") + nestedNames);
    addOptionRow(QStringLiteral("Root name:"), m_xmlRootEdit);
    connect(m_xmlRootEdit, &QLineEdit::textEdited, this, &OutputItemWidget::onXmlRootEdited);

    m_xmlBelowRootEdit
        = createXmlTextEdit(this, output->xmlBelowRoot(), QStringLiteral("XML to output below root tag."));
    addOptionRow(QStringLiteral("Below root:"), m_xmlBelowRootEdit);
    connect(m_xmlBelowRootEdit, &QPlainTextEdit::textChanged, this, &OutputItemWidget::onXmlBelowRootEdited);

    m_xmlRowEdit = new HighlightEmptyLineEdit(this);
    m_xmlRowEdit->setText(output->xmlRow());
    m_xmlRowEdit->setToolTip(QStringLiteral("The name to use for the XML row nodes.") + nestedNames);
    addOptionRow(QStringLiteral("Row name:"), m_xmlRowEdit);
    connect(m_xmlRowEdit, &QLineEdit::textEdited, this, &OutputItemWidget::onXmlRowEdited);

    m_htmlEscapeCheckBox = createCheckBox(
        this, QStringLiteral("escape special characters"), output->htmlEncode(),
        QStringLiteral(
            "Escape special HTML characters in column names and data values.\nFor example escape "
            "'<' to '&lt;' so that it will be displayed as '<'.\nUncheck this if you want to output "
            "raw HTML, such as '<a href=\"https://example.com\">Example</a>'.\nSee also the "
            "'Decode' transform."));
    addOptionRow(QStringLiteral(" "), m_htmlEscapeCheckBox);
    connect(m_htmlEscapeCheckBox, &QCheckBox::toggled, this, &OutputItemWidget::onHtmlEscapeToggled);
}

void OutputItemWidget::createWriteRows()
{
    OutputNode *output = m_outputNode;

    // The header widget gets the write mode as well, since its choices include one about
    // appending. onWriteModeChanged passes later changes on, as the two widgets do not know each
    // other.
    m_writeHeaderWidget = new WriteHeaderWidget(this, int(output->writeMode()), output->writeHeader(),
                                                output->writeHeaderFirstAppendOnly());
    addOptionRow(QStringLiteral(" "), m_writeHeaderWidget);
    connect(m_writeHeaderWidget, &WriteHeaderWidget::changed, this, &OutputItemWidget::onWriteHeaderChanged);

    m_writeModeWidget
        = new WriteModeWidget(this, int(output->writeMode()), output->overwriteSheet(), output->isExcel());
    addOptionRow(QStringLiteral("Write mode:"), m_writeModeWidget);
    connect(m_writeModeWidget, &WriteModeWidget::writeModeChanged, this,
            &OutputItemWidget::onWriteModeChanged);
    connect(m_writeModeWidget, &WriteModeWidget::excelOverwriteModeChanged, this,
            &OutputItemWidget::onExcelOverwriteModeChanged);

    m_fileCommentEdit = new QLineEdit(this);
    m_fileCommentEdit->setText(output->fileComment(false));
    m_fileCommentEdit->setToolTip(
        QStringLiteral(
            "A comment to be added to the top of the output file.\nCan include variables such as: "
            "%1, %2, %3 and %4.\nLeave empty for no comment.\nSee 'File name variables' in the help "
            "for more details.")
            .arg(placeholderDate(), placeholderTime(), placeholderDateTime(), placeholderVersion()));
    addOptionRow(QStringLiteral("File comment:"), m_fileCommentEdit);
    connect(m_fileCommentEdit, &QLineEdit::textEdited, this, &OutputItemWidget::onFileCommentEdited);

    m_aliasEdit = new DelayedEditLineEdit(this);
    m_aliasEdit->setText(output->alias());
    m_aliasEdit->setToolTip(
        QStringLiteral("Alias for command line arguments and batch processing. See 'batch "
                       "processing' in help for more details."));
    addOptionRow(QStringLiteral("Alias:"), m_aliasEdit);
    connect(m_aliasEdit, &DelayedEditLineEdit::delayedEditTextChanged, this,
            &OutputItemWidget::onAliasEdited);
}

void OutputItemWidget::createToolbar()
{
    auto *toolbar = new QHBoxLayout;
    addRunButton(toolbar);
    // Called once the button exists: before that, runButton() is null and the tool tip would not
    // be set.
    updateRunButton();
    addClipboardButton(toolbar);
    m_editOutputButton = createToolButton(
        QStringLiteral("edit@2x.png"),
        QStringLiteral("Open the output file in a local editor.\nChanges made in the editor may later be "
                       "overwritten by %1.")
            .arg(QLatin1String(productName)));
    connect(m_editOutputButton, &QToolButton::clicked, this, &OutputItemWidget::onClickedEditOutputFile);
    toolbar->addWidget(m_editOutputButton);
    m_showFolderButton = createToolButton(QStringLiteral("folder@2x.png"),
                                          QStringLiteral("Open the folder containing the output file."));
    connect(m_showFolderButton, &QToolButton::clicked, this, &OutputItemWidget::onClickedShowOutputFolder);
    toolbar->addWidget(m_showFolderButton);
    // The toolbar goes on the data page first and the data table after it.
    finishDataToolbar(toolbar);
    createDataView(m_outputNode);
}

// Sets which rows apply to the node's file type and encoding, then rebuilds the form, where a
// disabled row is hidden with its label. For JSON, for instance, the value types, remove empty and
// line endings rows are enabled, while the delimiter, quoting, Excel, XML and HTML rows disappear.
// Call it after each change of type or encoding; setting an enabled state without the
// layoutOptions call at the end would leave the row visible.
void OutputItemWidget::updateOptionRows()
{
    if (!m_outputNode)
        return;
    const FileType type = m_outputNode->fileType();
    const bool excel = isExcelFileType(type);
    m_delimWidget->setEnabled(type == FileType::DelimitedText);
    m_quotingCombo->setEnabled(type == FileType::DelimitedText);
    m_lineEndingsCombo->setEnabled(!excel);
    m_encodingCombo->setEnabled(m_outputNode->encodingApplies());
    m_bomCheckBox->setEnabled(m_outputNode->bomApplies());
    m_excelFormatsWidget->setEnabled(excel);
    m_styleTemplateGroup->setEnabled(excel);
    // The editor depends on two things: the row must apply to Excel, and the box must be checked.
    // With the box unchecked the row still shows, with the editor greyed beside it.
    m_styleTemplateEditor->setEnabled(excel && m_useStyleTemplateCheckBox->isChecked());
    m_jsonTypesWidget->setEnabled(type == FileType::Json);
    // The casts give the list a single element type, as it mixes plain text edits with line edits.
    for (QWidget *xmlRow : {static_cast<QWidget *>(m_xmlAboveRootEdit), static_cast<QWidget *>(m_xmlRootEdit),
                            static_cast<QWidget *>(m_xmlBelowRootEdit), static_cast<QWidget *>(m_xmlRowEdit)})
        xmlRow->setEnabled(type == FileType::Xml);
    m_htmlEscapeCheckBox->setEnabled(type == FileType::Html);
    m_removeEmptyCheckBox->setEnabled(type == FileType::Json || type == FileType::Xml);
    m_writeHeaderWidget->setEnabled(isTabularFileType(type));
    m_fileCommentEdit->setEnabled(m_outputNode->isMarkupType());
    m_writeModeWidget->setIsExcel(m_outputNode->isExcel());
    layoutOptions(true);
}

// Swaps the rows for one file with those for many: the path editor and the two file buttons on one
// side, the files column and its confirmation on the other. It reads the combo box, not the node,
// and needs the toolbar buttons to exist.
void OutputItemWidget::updateOutputFilesRows()
{
    const bool single = m_outputToCombo->currentIndex() == int(OutputFiles::SingleFile);
    m_pathEditor->setEnabled(single);
    m_editOutputButton->setEnabled(single);
    m_showFolderButton->setEnabled(single);
    m_filesColumnCombo->setEnabled(!single);
    m_confirmFilesCheckBox->setEnabled(!single);
    layoutOptions(true);
}

// Rebuilds the list of columns and selects the one the node refers to. The names come from the
// item's own dataset when it is processed and has columns, else from its single upstream item when
// that is processed. With neither, the list holds only the entry for no column.
void OutputItemWidget::refreshFilesColumnCombo()
{
    // Rebuilding changes the current index; unblocked, that would reach
    // onMultiFileColumnComboChanged and be stored as if the user had picked another column.
    SignalBlocker blocker(m_filesColumnCombo);
    QStringList names {QStringLiteral("<None selected>")};
    // The empty first sample belongs to the entry for no column and keeps names and samples
    // aligned index by index.
    QStringList samples {QString()};
    const Node *source = nullptr;
    Node *upstream = m_outputNode ? m_outputNode->upstreamNode() : nullptr;
    if (m_outputNode && m_outputNode->isProcessed() && m_outputNode->constDataset().columnCount() > 0) {
        source = m_outputNode;
    } else if (m_outputNode) {
        const QList<Node *> upstreamNodes = m_outputNode->upstreamNodes(false);
        if (upstreamNodes.size() == 1 && upstreamNodes.first()->isProcessed())
            source = upstreamNodes.first();
    }
    if (source) {
        names += source->columnNames();
        samples += columnSamples(source);
    }
    int current = 0;
    if (upstream) {
        const ColumnIndex position = upstream->constDataset().columnIndex(m_outputNode->filesColumnId());
        // Entry 0 stands for no column, so the column at position p is item p + 1. With three
        // columns there are four names: position 2 gives item 3, which is below 4 and is selected.
        // A position beyond the list falls back to item 0, as does an id that is not found.
        if (position.isValid() && position.value() + 1 < names.size())
            current = position.value() + 1;
    }
    m_filesColumnCombo->setColumns(names, samples, current);
}

// Shows a type without reporting it as a user's choice: onFileTypeChanged does not run, so no
// extension change is offered. The caller has to set the type on the node itself. A type that is
// not among the output types leaves the selection alone.
void OutputItemWidget::selectFileType(FileType type)
{
    const int index = m_fileTypeCombo->findData(int(type));
    if (index < 0)
        return;
    SignalBlocker blocker(m_fileTypeCombo);
    m_fileTypeCombo->setCurrentIndex(index);
}

void OutputItemWidget::updateHeaderText()
{
    if (m_outputNode)
        headerLabel()->setText(m_outputNode->headerText());
}

void OutputItemWidget::repaintNode()
{
    if (m_outputNode)
        m_outputNode->update();
}

void OutputItemWidget::onProcessChanges()
{
    // A postponed run returns here with the overwrite flag still set, so the warning is not lost
    // but waits for the next run that goes through.
    if (!runPendingChanges())
        return;
    repaintNode();
    if (m_warnOverwritingOutput) {
        // Cleared before the signal goes out, so that a run started by a receiver does not give
        // the same warning again.
        m_warnOverwritingOutput = false;
        emit warnOverwritingOutputMoreThanOnce();
    }
}

void OutputItemWidget::refreshData()
{
    ItemWidget::refreshData();
    // A change in the data can bring other columns, so the choice of files column is rebuilt along
    // with the table.
    refreshFilesColumnCombo();
}

// The run button of an output writes the file, so it is shown whatever the auto run setting is.
// Nothing happens while the button has not been built.
void OutputItemWidget::updateRunButton()
{
    if (QToolButton *button = runButton()) {
        button->setToolTip(QStringLiteral("Write to file."));
        button->setVisible(true);
    }
}

void OutputItemWidget::onProcessSelected()
{
    // This run takes the place of the one the timer was going to start.
    if (isAutoRunOn())
        emit stopTimer();
    if (!m_outputNode)
        return;
    // A path typed but not yet confirmed is the one to write.
    m_outputNode->setPathAndSheet(m_pathEditor->path(false), m_pathEditor->sheetName());
    // Marked out of date even when no option was changed, so that an explicit request gives the
    // run below something to do.
    m_outputNode->setStatus(NodeStatus::NeedsUpdating, true);
    refreshData();
    onProcessChanges();
}

// The common end of most option edits. It marks the node out of date, refreshes the data and
// messages, and signals that the status changed and the document needs saving. The run itself is
// left to the timer, which restarts only when the caller asks for it and auto run is on.
void OutputItemWidget::optionsChanged(bool startTimer)
{
    // Processing events can run other code, including code that deletes the item, so the node is
    // checked after this call even though the slots have checked it already.
    ApplicationServices::heartBeatAndProcessEvents();
    if (startTimer && isAutoRunOn())
        emit restartTimer();
    // An output has nothing downstream.
    if (m_outputNode)
        m_outputNode->setStatus(NodeStatus::NeedsUpdating, false);
    refreshData();
    emit nodeStatusChanged();
    emit changeNeedsSave();
}

// Stores the value as a default for outputs like this one, keyed by the node's medium, file type
// and suffix at the time of the call. The node must not be null, which callers check first. They
// set the node and then pass the value read back from it, so the default matches what the node
// holds.
void OutputItemWidget::rememberOption(const QString &key, const QVariant &value)
{
    appSettings()->setOutputDefault(m_outputNode->medium(), m_outputNode->fileType(),
                                    m_outputNode->fileSuffix(), key, value);
}

void OutputItemWidget::onOutputSingleOrMultiChanged()
{
    if (!m_outputNode)
        return;
    // The scope lasts to the end of the slot, so all that follows forms one undo step. Its text
    // comes from the row's label: "Output to:" gives "'Output to' change".
    UndoScope undo(optionChangeHint(m_outputToCombo));
    const auto files = OutputFiles(m_outputToCombo->currentIndex());
    m_outputNode->setSingleOrMulti(files);
    // A single file has no use for a files column, so the reference is dropped along with the
    // selection. The combo box is silenced because its own slot would otherwise handle the reset
    // as a second edit inside this one.
    if (files == OutputFiles::SingleFile) {
        SignalBlocker blocker(m_filesColumnCombo);
        m_filesColumnCombo->setCurrentIndex(0);
        m_outputNode->setFilesColumnId(ColumnId());
    }
    updateOutputFilesRows();
    updateHeaderText();
    optionsChanged(true);
}

void OutputItemWidget::onMultiFileColumnComboChanged()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_filesColumnCombo));
    ColumnId id;
    const int item = m_filesColumnCombo->currentIndex();
    // Entry 0 leaves the id unset, meaning no column. Any other entry is one ahead of its column,
    // so item 3 refers to column 2 of the upstream dataset. This is the reverse of the offset in
    // refreshFilesColumnCombo.
    if (item >= 1) {
        if (Node *upstream = m_outputNode->upstreamNode())
            id = upstream->constDataset().columnId(ColumnIndex(item - 1));
    }
    m_outputNode->setFilesColumnId(id);
    optionsChanged(true);
}

void OutputItemWidget::onMultiFileConfirmCheckBoxToggled()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_confirmFilesCheckBox));
    m_outputNode->setMultiFileConfirm(m_confirmFilesCheckBox->isChecked());
    // Confirming files does not alter what is written, so the item is not marked out of date and
    // no run is started; the setting only needs saving.
    emit changeNeedsSave();
}

// Handles a confirmed path in three stages: reject a blocked extension, apply the path in one undo
// step, then run the item under auto run or just refresh the view. The timer is stopped first,
// since under auto run the item is run directly at the end.
void OutputItemWidget::onPathChanged()
{
    if (isAutoRunOn())
        emit stopTimer();
    if (!m_outputNode)
        return;
    const QString path = m_pathEditor->path(false);
    if (appSettings()->isOutputFileBlocked(path)) {
        promptService()->showWarningMessage(
            this,
            QStringLiteral("The extension for this file is blocked in 'Preferences>Output Extensions':\n%1")
                .arg(path),
            PromptButton::Ok);
        // The node has not been touched yet, so its path is still the last accepted one and serves
        // to put the editor back.
        m_pathEditor->setPath(m_outputNode->pathText(true));
        return;
    }
    {
        UndoScope undo(optionChangeHint(m_pathEditor));
        applyPathChange(path);
    }
    // The run comes after the step is closed, so that edits made while it runs get steps of their own.
    if (isAutoRunOn()) {
        onProcessChanges();
    } else {
        repaintNode();
        refreshData();
    }
}

// Stores the path and sheet on the node and may switch the file type to suit the extension. It is
// called inside onPathChanged's undo scope, so a changed type and the new path are undone
// together.
void OutputItemWidget::applyPathChange(const QString &path)
{
    const QString sheet = m_pathEditor->sheetName();
    // An empty path has no extension to ask about.
    if (!path.isEmpty()) {
        ApplicationServices::setOutputFolder(path);
        const FileType type = appSettings()->outputFileType(this, path, FileType::DelimitedText, true);
        // A differing type is only offered. Unless the answer is Yes, the path is taken with the
        // old type, so a file named "sales.json" can still be written as delimited text. The type
        // must also be one the combo box lists.
        if (type != m_outputNode->fileType()) {
            const PromptButton answer = promptService()->showInformationMessage(
                this, QStringLiteral("Change file type to '%1'?").arg(fileTypeName(type)),
                PromptButton::Yes | PromptButton::No, PromptButton::NoButton);
            if (answer == PromptButton::Yes && m_fileTypeCombo->findData(int(type)) >= 0) {
                // The silent selection matters here: the normal slot would go on to offer a new
                // extension for the path that is just being applied.
                selectFileType(type);
                m_outputNode->setFileType(type);
            }
        }
    }
    m_outputNode->setPathAndSheet(path, sheet);
    updateHeaderText();
    // Follows any change of type above, because the rows are chosen from the type held by the
    // node.
    updateOptionRows();
    // With writing enabled, the new path may be written again on each change of the data. The flag
    // only notes this; onProcessChanges gives the warning after the next run that goes through.
    if (m_outputNode->writeMode() != WriteMode::Disabled)
        m_warnOverwritingOutput = true;
    m_outputNode->setStatus(NodeStatus::NeedsUpdating, true);
    emit nodeStatusChanged();
    emit changeNeedsSave();
}

void OutputItemWidget::onFileTypeChanged()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_fileTypeCombo));
    // Set before the two calls below, as both read the type from the node: offerExtensionChange to
    // find the extension, updateOptionRows to pick the rows.
    m_outputNode->setFileType(FileType(m_fileTypeCombo->currentData().toInt()));
    offerExtensionChange();
    updateOptionRows();
    optionsChanged(true);
}

// Offers to rename the path after the type was changed. For example, "out/sales.csv" switched to a
// type whose extension is "json" becomes "out/sales.json" once the user agrees. Declining either
// question leaves the path alone but does not take back the new type.
void OutputItemWidget::offerExtensionChange()
{
    const QString path = m_pathEditor->path(false);
    const QString sheet = m_pathEditor->sheetName();
    // Nothing to rename, and no extension to ask the user about.
    if (path.isEmpty())
        return;
    const FileType type = m_outputNode->fileType();
    // An extension that already belongs to the chosen type needs no renaming.
    if (appSettings()->outputFileType(this, path, type, true) == type)
        return;
    const QString extension = appSettings()->outputExtensionForType(type);
    if (extension.isEmpty())
        return;
    if (promptService()->showInformationMessage(
            this, QStringLiteral("Change file extension to '%1'?").arg(extension),
            PromptButton::Yes | PromptButton::No, PromptButton::NoButton)
        != PromptButton::Yes)
        return;
    // The path is split and joined with forward slashes, the form Qt's path classes work on, and
    // turned back to the platform's separators for display.
    const QString newPath
        = QDir::toNativeSeparators(pathWithExtension(QDir::fromNativeSeparators(path), extension));
    // The user chose the old name, not this one, so a file that already exists under the new name
    // is confirmed before the path is pointed at it.
    if (QFileInfo::exists(newPath)
        && promptService()->showWarningMessage(
               this, QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(newPath),
               PromptButton::Yes | PromptButton::No, PromptButton::NoButton)
            != PromptButton::Yes)
        return;
    {
        // Unblocked, the new path would enter onPathChanged, which could ask about the type again
        // and start a run in the middle of this edit. The node is therefore given the path
        // directly below.
        SignalBlocker blocker(m_pathEditor);
        // The workbook writer names an unnamed sheet after the program.
        m_pathEditor->setPath(m_outputNode->isExcel() ? pathWithSheet(
                                  newPath, sheet.isEmpty() ? QLatin1String(productName) : sheet)
                                                      : newPath);
    }
    m_outputNode->setPathAndSheet(newPath, sheet);
    updateHeaderText();
}

void OutputItemWidget::onDelimiterChanged()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_delimWidget));
    // The delimiter and its custom character go together in one undo step, and both are stored as
    // defaults so that a later output gets a matching pair.
    m_outputNode->setDelimiter(m_delimWidget->delimiter());
    m_outputNode->setCustomDelimiter(m_delimWidget->customDelimiter());
    rememberOption(QStringLiteral("delimiter"), int(m_outputNode->delimiter()));
    const QChar custom = m_outputNode->customDelimiter();
    // A null QChar made into a string would be one character long, so the absence of a custom
    // delimiter is stored as an empty string instead.
    rememberOption(QStringLiteral("custom_delimiter"), custom.isNull() ? QString() : QString(custom));
    optionsChanged(true);
}

void OutputItemWidget::onQuoteDelimitedChanged()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_quotingCombo));
    // The type of quoting is read from the item's data and not its index, so the entries can be
    // reordered without changing what is stored.
    m_outputNode->setQuoting(OutputQuoting(m_quotingCombo->currentData().toInt()));
    rememberOption(QStringLiteral("quoting"), int(m_outputNode->quoting()));
    optionsChanged(true);
}

void OutputItemWidget::onFileCommentEdited()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_fileCommentEdit));
    m_outputNode->setFileComment(m_fileCommentEdit->text());
    rememberOption(QStringLiteral("file_comment"), m_outputNode->fileComment(false));
    optionsChanged(true);
}

void OutputItemWidget::onLineEndingsChanged()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_lineEndingsCombo));
    m_outputNode->setLineEndings(fromInt<LineEnding>(m_lineEndingsCombo->currentData().toInt()));
    rememberOption(QStringLiteral("line_endings"), int(m_outputNode->lineEndings()));
    optionsChanged(true);
}

void OutputItemWidget::onEncodingChanged()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_encodingCombo));
    // The encoding entries carry no separate data; the text itself is the codec name that the node
    // stores and that the constructor looks up again.
    m_outputNode->setEncoding(m_encodingCombo->currentText());
    rememberOption(QStringLiteral("encoding"), m_outputNode->encoding());
    // The byte order mark row comes and goes with a Unicode encoding.
    updateOptionRows();
    optionsChanged(true);
}

void OutputItemWidget::onBOMToggled()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_bomCheckBox));
    m_outputNode->setBom(m_bomCheckBox->isChecked());
    rememberOption(QStringLiteral("bom"), m_outputNode->bom());
    optionsChanged(true);
}

// The mode is stored before the column dialog opens. Cancelling the dialog keeps the manual mode
// and the column formats as they were, and optionsChanged still runs because the mode itself
// changed.
void OutputItemWidget::onExcelOutputFormatChanged()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_excelFormatsWidget));
    m_outputNode->setExcelOutput(ExcelFormatsMode(m_excelFormatsWidget->currentIndex()));
    if (m_excelFormatsWidget->currentIndex() == outputManualMode)
        editExcelColumnFormats();
    optionsChanged(true);
}

void OutputItemWidget::onExcelOutputFormatSetManual()
{
    if (!m_outputNode)
        return;
    // Its own step, so that undoing the edit before it does not take this one with it.
    UndoScope undo(optionChangeHint(m_excelFormatsWidget));
    // The mode stays the same here, so a cancelled or unchanged dialog leaves nothing to update.
    if (editExcelColumnFormats())
        optionsChanged(true);
}

void OutputItemWidget::onUseExcelTemplateToggled()
{
    if (!m_outputNode)
        return;
    const bool checked = m_useStyleTemplateCheckBox->isChecked();
    m_styleTemplateEditor->setEnabled(m_outputNode->isExcel() && checked);
    // Checking the box without a path opens the file browser straight away. If the user cancels,
    // the box stays checked and the path stays empty.
    if (checked && m_styleTemplateEditor->path(true).isEmpty())
        m_styleTemplateEditor->onBrowseClicked();
    // The node is checked again because the item may be deleted while the browser is open.
    if (!m_outputNode)
        return;
    UndoScope undo(QString {});
    m_outputNode->setUseStyleTemplate(checked);
    // Stored together with the check box state, so a file picked while browsing is on the node by
    // the time the item is marked out of date.
    m_outputNode->setStyleTemplatePath(m_styleTemplateEditor->path(true));
    optionsChanged(true);
}

void OutputItemWidget::onExcelTemplatePathChanged()
{
    if (!m_outputNode)
        return;
    UndoScope undo(QString {});
    m_outputNode->setStyleTemplatePath(m_styleTemplateEditor->path(true));
    optionsChanged(true);
}

// Works as onExcelOutputFormatChanged does: the mode is kept even when the column dialog is
// cancelled.
void OutputItemWidget::onJsonOutputTypeChanged()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_jsonTypesWidget));
    m_outputNode->setJsonTypes(JsonTypesMode(m_jsonTypesWidget->currentIndex()));
    if (m_jsonTypesWidget->currentIndex() == outputManualMode)
        editJsonColumnTypes();
    optionsChanged(true);
}

void OutputItemWidget::onJsonOutputTypeSetManual()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_jsonTypesWidget));
    if (editJsonColumnTypes())
        optionsChanged(true);
}

// Runs the column dialog and returns true only when it was accepted with formats that differ from
// those held, so callers can skip the update otherwise. Columns are known only once the single
// source of names, the upstream item, is processed; before that the dialog opens with empty lists.
bool OutputItemWidget::editExcelColumnFormats()
{
    QList<ExcelCellType> formats;
    QStringList names;
    Node *upstream = m_outputNode ? m_outputNode->upstreamNode() : nullptr;
    if (upstream && upstream->isProcessed()) {
        formats = m_outputNode->excelColumnFormats();
        names = upstream->columnNames();
    }
    ExcelColumnFormatsDialog dialog(this, names, formats);
    // The item may be gone by the time the dialog closes, so an accepted result still needs a node
    // to go to.
    if (dialog.exec() != QDialog::Accepted || !m_outputNode)
        return false;
    const QList<ExcelCellType> chosen = dialog.formats();
    if (chosen == formats)
        return false;
    m_outputNode->setExcelColumnFormats(chosen);
    return true;
}

// The JSON counterpart of editExcelColumnFormats, with the same result: true only when the
// accepted types differ from the ones held before.
bool OutputItemWidget::editJsonColumnTypes()
{
    QList<JsonType> types;
    QStringList names;
    Node *upstream = m_outputNode ? m_outputNode->upstreamNode() : nullptr;
    if (upstream && upstream->isProcessed()) {
        types = m_outputNode->jsonColumnTypes();
        names = upstream->columnNames();
    }
    JsonColumnTypesDialog dialog(this, names, types);
    if (dialog.exec() != QDialog::Accepted || !m_outputNode)
        return false;
    const QList<JsonType> chosen = dialog.types();
    if (chosen == types)
        return false;
    m_outputNode->setJsonColumnTypes(chosen);
    return true;
}

void OutputItemWidget::onWriteModeChanged()
{
    if (!m_outputNode)
        return;
    const int mode = m_writeModeWidget->writeMode();
    {
        UndoScope undo(optionChangeHint(m_writeModeWidget));
        // The header widget is told first, so its choices fit the new mode before optionsChanged
        // processes events and refreshes the pane.
        m_writeHeaderWidget->setWriteMode(mode);
        m_outputNode->setWriteMode(fromInt<WriteMode>(mode));
        optionsChanged(true);
    }
    // Disabling the output leaves the flag as it is. Any other mode asks for the overwrite warning
    // after the next completed run.
    if (mode != int(WriteMode::Disabled))
        m_warnOverwritingOutput = true;
}

void OutputItemWidget::onExcelOverwriteModeChanged()
{
    if (!m_outputNode)
        return;
    {
        UndoScope undo(optionChangeHint(m_writeModeWidget));
        // Replacing a sheet is a choice separate from the write mode, though both come from one
        // widget and share its undo text.
        m_outputNode->setOverwriteSheet(m_writeModeWidget->excelOverwriteMode());
        optionsChanged(true);
    }
    m_warnOverwritingOutput = true;
}

void OutputItemWidget::onClickedEditOutputFile()
{
    // The helper itself tells the user when the file is missing or cannot be opened, so the path
    // is not tested here.
    if (m_outputNode)
        openFileWithDefaultApp(this, m_outputNode->displayPath(false));
}

void OutputItemWidget::onClickedShowOutputFolder()
{
    if (m_outputNode)
        openContainingFolder(this, m_outputNode->displayPath(false));
}

void OutputItemWidget::onXmlAboveRootEdited()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_xmlAboveRootEdit));
    // This runs for each change of the text, not once at the end of editing, so the node and the
    // stored default follow the typing.
    m_outputNode->setXmlAboveRoot(m_xmlAboveRootEdit->toPlainText());
    rememberOption(QStringLiteral("xml_above_root"), m_outputNode->xmlAboveRoot());
    optionsChanged(true);
}

void OutputItemWidget::onXmlRootEdited()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_xmlRootEdit));
    m_outputNode->setXmlRoot(m_xmlRootEdit->text());
    rememberOption(QStringLiteral("xml_root_name"), m_outputNode->xmlRoot());
    optionsChanged(true);
}

void OutputItemWidget::onXmlBelowRootEdited()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_xmlBelowRootEdit));
    m_outputNode->setXmlBelowRoot(m_xmlBelowRootEdit->toPlainText());
    rememberOption(QStringLiteral("xml_below_root"), m_outputNode->xmlBelowRoot());
    optionsChanged(true);
}

void OutputItemWidget::onXmlRowEdited()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_xmlRowEdit));
    m_outputNode->setXmlRow(m_xmlRowEdit->text());
    rememberOption(QStringLiteral("xml_row_name"), m_outputNode->xmlRow());
    optionsChanged(true);
}

void OutputItemWidget::onHtmlEscapeToggled()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_htmlEscapeCheckBox));
    m_outputNode->setHtmlEncode(m_htmlEscapeCheckBox->isChecked());
    // The default is kept for the current file type, so an HTML output's escaping choice does not
    // affect outputs of other types.
    rememberOption(QStringLiteral("escape_html"), m_outputNode->htmlEncode());
    optionsChanged(true);
}

void OutputItemWidget::onRemoveEmptyToggled()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_removeEmptyCheckBox));
    m_outputNode->setRemoveEmpty(m_removeEmptyCheckBox->isChecked());
    rememberOption(QStringLiteral("remove_empty"), m_outputNode->removeEmpty());
    optionsChanged(true);
}

void OutputItemWidget::onWriteHeaderChanged()
{
    if (!m_outputNode)
        return;
    // The row's label is blank and the widget is no check box, so optionChangeHint would find no
    // name for this step; the text is given directly.
    UndoScope undo(QStringLiteral("write header"));
    m_outputNode->setWriteHeader(m_writeHeaderWidget->writeHeader(), m_writeHeaderWidget->firstAppendOnly());
    // Only the choice to write a header becomes a default; whether it applies to the first append
    // alone is kept on this item.
    rememberOption(QStringLiteral("write_header"), m_outputNode->writeHeader());
    optionsChanged(true);
}

void OutputItemWidget::onAliasEdited()
{
    if (!m_outputNode)
        return;
    UndoScope undo(optionChangeHint(m_aliasEdit));
    m_outputNode->setAlias(m_aliasEdit->text());
    // An alias only names the item for command line and batch use. The output is the same, so the
    // item is not marked out of date.
    emit changeNeedsSave();
}

void OutputItemWidget::showEvent(QShowEvent *event)
{
    ItemWidget::showEvent(event);
    // The tip points at the write mode widget, so it is left out while that widget is not visible.
    // The base handler has run by then.
    if (m_writeModeWidget && m_writeModeWidget->isVisible())
        showBalloonTipOnce(
            m_writeModeWidget, nullptr, QStringLiteral("tip_auto_output"), QStringLiteral("Automatic output"),
            QStringLiteral("If 'Write mode' is not 'Disabled' outputs are written automatically, "
                           "every time the dataset changes."),
            QString(), outputTipDurationMs, true, true, false);
}
