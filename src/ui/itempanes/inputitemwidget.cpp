/*
 * Builds the pane that edits an input node, from a file or the clipboard, and passes each change
 * on to that node. The controls are filled from the node when they are made, and from then on
 * their signals lead to slots that write back to it. A typical slot opens an undo scope, stores
 * the value, remembers it as a default for some options and calls optionsChanged(). The node is
 * the source of truth: enabled states are worked out from its file type, so the type has to be
 * stored before applyEnablementRules() runs. Path changes and clipboard imports take longer
 * routes, because they may also ask about the file type and start a run.
 */
#include "inputitemwidget.h"

#include "graph/balloontips.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "services/applicationservices.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "services/shellservices.h"
#include "services/signalblocker.h"
#include "services/undoscope.h"
#include "ui/appaccess.h"
#include "ui/itempanes/delimwidget.h"
#include "ui/itempanes/fixedwidthautomanualwidget.h"
#include "ui/itempanes/fixedwidthmanualdialog.h"
#include "ui/itempanes/metainfowidget.h"
#include "ui/itempanes/schemawidget.h"
#include "ui/widgets/browsefilewidget.h"
#include "ui/widgets/delayededitlineedit.h"
#include "ui/widgets/headerlabel.h"
#include "ui/widgets/hlayoutwidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QTextCodec>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

constexpr int inputTipDurationMs = 20000;
// Shared by onShowWideLongTip(), which shows the tip once, and onLongWideChanged(), which marks it
// as shown.
const QString longOrWideTipKey = QStringLiteral("tip_long_or_wide");
// Starts with a line break because it is appended to tool tips that already have text.
const QString notDownstream = QStringLiteral("\nDoes not run items downstream.");

} // namespace

InputItemWidget::InputItemWidget(QWidget *parent, InputNode *node)
    : ItemWidget(parent, node)
    , m_inputNode(node)
{
    // The order matters. createButtonRow() calls updateRunButton(), which sets the tool tip of the
    // watch check box made in createOptions(), and applyEnablementRules() uses the option controls
    // without testing them for null. refreshData() comes last, when there is a complete pane to
    // refresh.
    createOptions();
    createTabs();
    createButtonRow();
    applyEnablementRules();
    updateUITheme();
    refreshData();
}

InputItemWidget::~InputItemWidget() = default;

QComboBox *InputItemWidget::createComboBox()
{
    // With this policy the width does not follow the longest item, so long names in a list cannot
    // force the pane wider.
    auto *combo = new QComboBox(this);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

QCheckBox *InputItemWidget::createCheckBox(const QString &text, bool checked, const QString &toolTip)
{
    // The state is set before the caller connects toggled, so building the pane does not count as
    // an edit.
    auto *box = new QCheckBox(text, this);
    box->setChecked(checked);
    box->setToolTip(toolTip);
    return box;
}

HLayoutWidget *InputItemWidget::createGroup(QCheckBox *first, QCheckBox *second)
{
    // The stretch takes up the spare width and keeps the two boxes together at the left. A group
    // can also be enabled or disabled as one widget, as applyEnablementRules() does for the hidden
    // rows and columns.
    auto *group = new HLayoutWidget(this);
    group->addWidget(first);
    group->addWidget(second);
    group->rowLayout()->addStretch();
    return group;
}

void InputItemWidget::createOptions()
{
    // Each control receives the node's value before its signal is connected. Connecting first
    // would send the initial values through the slots, which would open undo steps and report
    // changes while the pane is still being built.
    InputNode *input = m_inputNode;
    const bool isFile = input->isFile();

    // The path, watch and alias controls are made for file inputs alone, so code that also runs
    // for the clipboard has to test those pointers first.
    if (isFile) {
        m_browseFileWidget = new BrowseFileWidget(this, input->pathText(true), BrowseFileMode::Read, false);
        addOptionRow(QStringLiteral("File:"), m_browseFileWidget);
        connect(m_browseFileWidget, &BrowseFileWidget::pathChanged, this, &InputItemWidget::onPathChanged);
    }

    m_fileTypeComboBox = createComboBox();
    QString typeToolTip = QStringLiteral("Choose file type.");
    // The list depends on the medium. The enum value is kept as item data, so a row number says
    // nothing about the type, and look-ups go through findData() and currentData().
    for (FileType type : inputFileTypes(input->isClipboard())) {
        m_fileTypeComboBox->addItem(fileTypeName(type), int(type));
        typeToolTip += QStringLiteral("\n%1: %2").arg(fileTypeName(type), fileTypeDescription(type));
    }
    m_fileTypeComboBox->setToolTip(typeToolTip);
    selectFileType(input->fileType());
    installMouseWheelFilter(m_fileTypeComboBox);
    addOptionRow(QStringLiteral("Type:"), m_fileTypeComboBox);
    connect(m_fileTypeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InputItemWidget::onFileTypeChanged);

    m_delimWidget = new DelimWidget(this, input->delimiter(), input->customDelimiter(), true);
    addOptionRow(QStringLiteral("Delimiter:"), m_delimWidget);
    connect(m_delimWidget, &DelimWidget::delimChanged, this, &InputItemWidget::onDelimiterChanged);

    m_ignoreRepeatedDelimCheckBox = createCheckBox(
        QStringLiteral("ignore repeated delimiters"), input->ignoreRepeatedDelimiters(),
        QStringLiteral("Treat multiple consecutive delimiters as a single delimiter.\nYou will usually want "
                       "to leave this unchecked."));
    addOptionRow(QStringLiteral(" "), m_ignoreRepeatedDelimCheckBox);
    connect(m_ignoreRepeatedDelimCheckBox, &QCheckBox::toggled, this,
            &InputItemWidget::onToggledIgnoreRepeatedDelim);

    m_quotingComboBox = createComboBox();
    for (Quoting quoting : quotingOrder())
        m_quotingComboBox->addItem(quotingName(quoting), int(quoting));
    // findData() gives -1 for a value that is not in the list, and std::max turns that into 0, so
    // the first entry is shown rather than an empty box.
    m_quotingComboBox->setCurrentIndex(std::max(0, m_quotingComboBox->findData(int(input->quoting()))));
    m_quotingComboBox->setToolTip(
        QStringLiteral("Set to '%1' if values can contain delimiters and Carriage Returns enclosed within "
                       "quotes (\").\nSet to '%2' if quoting is not used.\nSet to '%3' to make an "
                       "intelligent guess based on the delimiter.\nTypically Comma separated values are "
                       "quoted and Tab separated values are unquoted.")
            .arg(quotingName(Quoting::Quoted), quotingName(Quoting::Unquoted),
                 quotingName(Quoting::Automatic)));
    installMouseWheelFilter(m_quotingComboBox);
    addOptionRow(QStringLiteral("Quoting:"), m_quotingComboBox);
    connect(m_quotingComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InputItemWidget::onQuotingChanged);

    // The second argument is a plain bool: true for automatic widths, false for manual ones.
    m_fixedWidthWidget
        = new FixedWidthAutoManualWidget(this, input->autoFixedWidths() == ColumnWidthsMode::Automatic);
    addOptionRow(QStringLiteral("Columns:"), m_fixedWidthWidget);
    connect(m_fixedWidthWidget, &FixedWidthAutoManualWidget::comboChanged, this,
            &InputItemWidget::onFixedWidthAutoManualChanged);
    connect(m_fixedWidthWidget, &FixedWidthAutoManualWidget::manualEditClicked, this,
            &InputItemWidget::onFixedWidthSetManualCols);

    m_encodingComboBox = createComboBox();
    // Automatic has to stay at index 0, because it is also the fallback below: an encoding name
    // that is not in the list gives -1, which becomes 0. That changes just what is shown, as the
    // signal is not connected yet and the node keeps its stored name.
    m_encodingComboBox->addItem(QStringLiteral("Automatic"));
    m_encodingComboBox->addItems(ApplicationServices::codecNames());
    m_encodingComboBox->setCurrentIndex(std::max(
        0, m_encodingComboBox->findText(input->encoding(), Qt::MatchExactly | Qt::MatchCaseSensitive)));
    QString encodingToolTip
        = QStringLiteral("Choose the file encoding.\n'Automatic' makes an intelligent guess.");
    // Qt can return no codec for the locale, in which case the tool tip goes without its last
    // line.
    if (const QTextCodec *codec = QTextCodec::codecForLocale())
        encodingToolTip += QStringLiteral("\nThe encoding for your operating system locale is '%1'.")
                               .arg(QString::fromLatin1(codec->name()));
    m_encodingComboBox->setToolTip(encodingToolTip);
    installMouseWheelFilter(m_encodingComboBox);
    addOptionRow(QStringLiteral("Encoding:"), m_encodingComboBox);
    connect(m_encodingComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InputItemWidget::onEncodingChanged);

    // The range has to be set before the value, since a spin box holds a value to its current
    // range and the default upper limit is 99.
    m_ignoreRowsSpinBox = new QSpinBox(this);
    m_ignoreRowsSpinBox->setRange(0, std::numeric_limits<int>::max());
    m_ignoreRowsSpinBox->setValue(input->ignoredRows());
    m_ignoreRowsSpinBox->setPrefix(QStringLiteral("First "));
    m_ignoreRowsSpinBox->setSuffix(QStringLiteral(" row(s)"));
    m_ignoreRowsSpinBox->setToolTip(
        QStringLiteral("Number of rows to ignore before input starts (including empty rows)."));
    installMouseWheelFilter(m_ignoreRowsSpinBox);
    addOptionRow(QStringLiteral("Ignore:"), m_ignoreRowsSpinBox);
    connect(m_ignoreRowsSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &InputItemWidget::onIgnoreRowsChanged);

    m_hasHeaderCheckBox
        = createCheckBox(QStringLiteral("has header"), input->hasHeader(),
                         QStringLiteral("Select if the first row of the dataset is a header."));
    addOptionRow(QStringLiteral(" "), m_hasHeaderCheckBox);
    connect(m_hasHeaderCheckBox, &QCheckBox::toggled, this, &InputItemWidget::onToggledHasHeader);

    m_schemaWidget = new SchemaWidget(this, input);
    addOptionRow(QStringLiteral("Use schema:"), m_schemaWidget);
    connect(m_schemaWidget, &SchemaWidget::changed, this, &InputItemWidget::onSchemaChanged);

    m_longWideComboBox = createComboBox();
    m_longWideComboBox->addItem(jsonArrayLayoutName(JsonArrayLayout::Long), int(JsonArrayLayout::Long));
    m_longWideComboBox->addItem(jsonArrayLayoutName(JsonArrayLayout::Wide), int(JsonArrayLayout::Wide));
    // The indexes follow the order in which the two items were added, Long at 0 and Wide at 1. A
    // stored value other than Wide is shown as Long.
    m_longWideComboBox->setCurrentIndex(input->jsonArraysAsRows() != JsonArrayLayout::Wide ? 0 : 1);
    m_longWideComboBox->setToolTip(QStringLiteral("Choose whether to input JSON/XML arrays/repeat values as "
                                                  "long (extra rows) or wide (extra columns)."));
    installMouseWheelFilter(m_longWideComboBox);
    addOptionRow(QStringLiteral("Format:"), m_longWideComboBox);
    connect(m_longWideComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InputItemWidget::onLongWideChanged);

    m_trimCheckBox
        = createCheckBox(QStringLiteral("trim"), input->trimWhitespace(),
                         QStringLiteral("Trim whitespace (e.g. Spaces, Tabs and Carriage Returns) at "
                                        "the start and end of each cell (including headers)."));
    m_simplifyCheckBox
        = createCheckBox(QStringLiteral("simplify"), input->simplifyWhitespace(),
                         QStringLiteral("Within each cell convert Tabs and Line Feeds into Spaces "
                                        "and remove Carriage Returns (including headers)."));
    m_whitespaceGroup = createGroup(m_trimCheckBox, m_simplifyCheckBox);
    addOptionRow(QStringLiteral("Whitespace:"), m_whitespaceGroup);
    connect(m_trimCheckBox, &QCheckBox::toggled, this, &InputItemWidget::onToggledTrimWhitespace);
    connect(m_simplifyCheckBox, &QCheckBox::toggled, this, &InputItemWidget::onToggledSimplifyWhitespace);

    m_ignoreEmptyRowsCheckBox
        = createCheckBox(QStringLiteral("rows"), input->ignoreEmptyRows(),
                         QStringLiteral("Ignore empty rows (rows where all cells are empty)."));
    m_ignoreEmptyColumnsCheckBox = createCheckBox(
        QStringLiteral("columns"), input->ignoreEmptyColumns(),
        QStringLiteral("Ignore empty columns (columns where all non-header cells are empty)."));
    m_ignoreEmptyGroup = createGroup(m_ignoreEmptyRowsCheckBox, m_ignoreEmptyColumnsCheckBox);
    addOptionRow(QStringLiteral("Ignore empty:"), m_ignoreEmptyGroup);
    connect(m_ignoreEmptyRowsCheckBox, &QCheckBox::toggled, this, &InputItemWidget::onToggledIgnoreEmptyRows);
    connect(m_ignoreEmptyColumnsCheckBox, &QCheckBox::toggled, this,
            &InputItemWidget::onToggledIgnoreEmptyCols);

    m_ignoreHiddenRowsCheckBox = createCheckBox(QStringLiteral("rows"), input->ignoreExcelHiddenRows(),
                                                QStringLiteral("Ignore rows that are hidden in Excel."));
    m_ignoreHiddenColumnsCheckBox
        = createCheckBox(QStringLiteral("columns"), input->ignoreExcelHiddenColumns(),
                         QStringLiteral("Ignore columns that are hidden in Excel."));
    m_ignoreHiddenGroup = createGroup(m_ignoreHiddenRowsCheckBox, m_ignoreHiddenColumnsCheckBox);
    addOptionRow(QStringLiteral("Ignore hidden:"), m_ignoreHiddenGroup);
    connect(m_ignoreHiddenRowsCheckBox, &QCheckBox::toggled, this,
            &InputItemWidget::onToggledIgnoreHiddenExcelRows);
    connect(m_ignoreHiddenColumnsCheckBox, &QCheckBox::toggled, this,
            &InputItemWidget::onToggledIgnoreHiddenExcelCols);

    if (isFile) {
        // The tool tip is left empty here because its wording depends on auto run;
        // updateRunButton() fills it in.
        m_watchCheckBox = createCheckBox(QStringLiteral("watch file"), input->watching(), QString());
        addOptionRow(QStringLiteral(" "), m_watchCheckBox);
        connect(m_watchCheckBox, &QCheckBox::toggled, this, &InputItemWidget::onToggledWatch);
    }

    // The last argument tells the widget whether the input is a file.
    m_metaInfoWidget = new MetaInfoWidget(this, int(input->showMetaInfo()), input->metaInfoText(),
                                          input->metaInfoColumnName(), isFile);
    addOptionRow(QStringLiteral("Meta info:"), m_metaInfoWidget);
    connect(m_metaInfoWidget, &MetaInfoWidget::changed, this, &InputItemWidget::onMetaInfoChanged);

    if (isFile) {
        m_aliasEdit = new DelayedEditLineEdit(this);
        // The text is set before the connection below, so showing the stored alias does not write
        // it back.
        m_aliasEdit->setText(input->alias());
        m_aliasEdit->setToolTip(QStringLiteral("Alias for command line arguments and batch processing. See "
                                               "'batch processing' in help for more details."));
        addOptionRow(QStringLiteral("Alias:"), m_aliasEdit);
        connect(m_aliasEdit, &DelayedEditLineEdit::delayedEditTextChanged, this,
                &InputItemWidget::onAliasEdited);
    }
}

void InputItemWidget::createButtonRow()
{
    auto *row = new QHBoxLayout;
    addRunButton(row);
    // A clipboard input gets its own import button, because with auto run off the run button just
    // processes the text imported earlier.
    if (m_inputNode->isClipboard()) {
        m_importButton = createToolButton(QStringLiteral("clipboard-arrow-right-circle@2x.png"),
                                          QStringLiteral("Import from the clipboard.") + notDownstream);
        connect(m_importButton, &QToolButton::clicked, this, &InputItemWidget::onClickedImportFromClipboard);
        row->addWidget(m_importButton);
    }
    // Has to come after the import button is made, since it also decides whether that button is
    // visible.
    updateRunButton();
    addClipboardButton(row);
    if (m_inputNode->isFile()) {
        m_editButton = createToolButton(
            QStringLiteral("edit@2x.png"),
            QStringLiteral(
                "Open the input file in a local editor.\nChanges made to the file in the editor will "
                "cause the input to be updated if 'watch file' is selected."));
        connect(m_editButton, &QToolButton::clicked, this, &InputItemWidget::onClickedEditInput);
        row->addWidget(m_editButton);
        m_folderButton = createToolButton(QStringLiteral("folder@2x.png"),
                                          QStringLiteral("Open the folder containing the input file."));
        connect(m_folderButton, &QToolButton::clicked, this, &InputItemWidget::onClickedShowOutputFolder);
        row->addWidget(m_folderButton);
    }
    finishDataToolbar(row);
    createDataView(m_inputNode);
}

void InputItemWidget::applyEnablementRules()
{
    // Reads the type from the node and not from the combo box, so callers store a new type first.
    // For delimited text the delimiter, repeated delimiter and quoting controls are on and the
    // fixed-width control is off; for fixed width it is the other way round.
    if (!m_inputNode)
        return;
    const FileType type = m_inputNode->fileType();
    const bool delimited = type == FileType::DelimitedText;
    m_hasHeaderCheckBox->setEnabled(isTabularFileType(type));
    m_fixedWidthWidget->setEnabled(type == FileType::FixedWidth);
    m_delimWidget->setEnabled(delimited);
    m_ignoreRepeatedDelimCheckBox->setEnabled(delimited);
    m_quotingComboBox->setEnabled(delimited);
    m_encodingComboBox->setEnabled(m_inputNode->hasEncodingOption());
    m_ignoreRowsSpinBox->setEnabled(m_inputNode->hasIgnoredRowsOption());
    m_longWideComboBox->setEnabled(m_inputNode->isHierarchicalType());
    m_ignoreHiddenGroup->setEnabled(isExcelFileType(type));
    // Comes after the enabled states so that the layout call finds them up to date.
    layoutOptions(true);
}

void InputItemWidget::selectFileType(FileType type)
{
    // A type that this medium does not offer is not found, and the current selection then stays.
    const int index = m_fileTypeComboBox->findData(int(type));
    if (index < 0)
        return;
    // The signal is held back because the callers deal with the node themselves. Otherwise
    // onFileTypeChanged() would run as well, with a second undo scope and another optionsChanged()
    // in the middle of the caller's change.
    SignalBlocker blocker(m_fileTypeComboBox);
    m_fileTypeComboBox->setCurrentIndex(index);
}

bool InputItemWidget::askToChangeFileType(FileType type)
{
    // True is returned only when the user agreed and the node now has the new type. An unchanged
    // type returns false without a question. The enabled states are left to the caller, which has
    // to call applyEnablementRules() afterwards. Both callers hold an undo scope open, so the type
    // change belongs to their step.
    if (!m_inputNode || type == m_inputNode->fileType())
        return false;
    if (promptService()->showInformationMessage(
            this, QStringLiteral("Change file type to '%1'?").arg(fileTypeName(type)),
            PromptButton::Yes | PromptButton::No)
        != PromptButton::Yes)
        return false;
    selectFileType(type);
    m_inputNode->setFileType(type);
    return true;
}

void InputItemWidget::rememberDefault(const QString &key, const QVariant &value)
{
    // The default is filed under the node's medium, file type and file suffix as they are at the
    // time of the call, so a delimiter chosen for one suffix is stored apart from that of another.
    appSettings()->setInputDefault(m_inputNode->medium(), m_inputNode->fileType(), m_inputNode->fileSuffix(),
                                   key, value);
}

// Running

void InputItemWidget::onClickedRunButton()
{
    // With auto run on, updateRunButton() hides the import button, so the run button takes over
    // its work for a clipboard input. In the other cases it processes what the node already has.
    if (m_inputNode && m_inputNode->isClipboard() && isAutoRunOn())
        onClickedImportFromClipboard();
    else
        onProcessSelected();
}

void InputItemWidget::onProcessSelected()
{
    if (!m_inputNode)
        return;
    // Goes out before the node is touched, as in onPathChanged(), because the run is started
    // directly below.
    if (isAutoRunOn())
        emit stopTimer();
    // The path and sheet are taken from the widget again, so the run uses what it shows now.
    if (m_browseFileWidget)
        m_inputNode->setPathAndSheet(m_browseFileWidget->path(false), m_browseFileWidget->sheetName());
    // Marks the node as out of date even if no option changed, so pressing the button reads the
    // input again.
    m_inputNode->setStatus(NodeStatus::NeedsUpdating, true);
    onProcessChanges();
}

void InputItemWidget::refreshData()
{
    ItemWidget::refreshData();
    // The node's header setting may differ from the check box after an update, so the box is set
    // from the node. The signal is blocked because this is not an edit: onToggledHasHeader() would
    // otherwise open an undo step and report changed options.
    if (m_inputNode && m_hasHeaderCheckBox) {
        SignalBlocker blocker(m_hasHeaderCheckBox);
        m_hasHeaderCheckBox->setChecked(m_inputNode->hasHeader());
    }
}

void InputItemWidget::updateRunButton()
{
    if (!m_inputNode)
        return;
    // Everything below depends on the auto run setting, so this has to be called again when the
    // setting changes.
    const bool autoRun = isAutoRunOn();
    if (QToolButton *button = runButton()) {
        if (m_inputNode->isFile())
            button->setToolTip(QStringLiteral("Read from file.") + (autoRun ? QString() : notDownstream));
        else if (autoRun)
            button->setToolTip(QStringLiteral("Import from clipboard."));
        else
            button->setToolTip(
                QStringLiteral("Process data previously imported from the clipboard.") + notDownstream
                + QStringLiteral("\nPress the 'Import from clipboard' button to re-import from "
                                 "the clipboard."));
    }
    // Null for a clipboard input, as is the import button below for a file.
    if (m_watchCheckBox)
        m_watchCheckBox->setToolTip(
            autoRun
                ? QStringLiteral("Check to automatically re-input the file every time it changes.")
                : QStringLiteral("Check to automatically set the input to status 'needs update' every time "
                                 "the file changes."));
    // With auto run on, the run button does the import itself, so a second button would do the
    // same thing.
    if (m_importButton)
        m_importButton->setVisible(!autoRun);
}

void InputItemWidget::onClickedEditInput()
{
    if (m_inputNode)
        openFileWithDefaultApp(this, m_inputNode->pathText(false));
}

void InputItemWidget::onClickedShowOutputFolder()
{
    if (m_inputNode)
        openContainingFolder(this, m_inputNode->pathText(false));
}

void InputItemWidget::showEvent(QShowEvent *event)
{
    ItemWidget::showEvent(event);
    // A zero timer fires once control is back in the event loop, so the tip is placed after the
    // show event has been handled. With this as the context object, the call is dropped if the
    // pane is destroyed first.
    QTimer::singleShot(0, this, &InputItemWidget::onShowWideLongTip);
}

void InputItemWidget::onShowWideLongTip()
{
    // The box is enabled for hierarchical types alone, so other inputs do not get the tip.
    if (!m_longWideComboBox || !m_longWideComboBox->isEnabled())
        return;
    // Suggests the choice that is not in use: with Long at index 0 selected, the text names Wide.
    // This relies on the box having exactly two items.
    const QString other = m_longWideComboBox->itemText(m_longWideComboBox->currentIndex() == 0 ? 1 : 0);
    showBalloonTipOnce(m_longWideComboBox, nullptr, longOrWideTipKey, QStringLiteral("Long or wide"),
                       QStringLiteral("Try flattening the data as '%1'.").arg(other), QString(),
                       inputTipDurationMs, true, true, false);
}

// The path and the clipboard

void InputItemWidget::onPathChanged()
{
    if (!m_inputNode || !m_browseFileWidget)
        return;
    // Read once, so that stopping the timer, the direct update and the final run all follow the
    // same answer even if the setting changes while a prompt is open.
    const bool autoRun = isAutoRunOn();
    if (autoRun)
        emit stopTimer();
    {
        // The braces limit the life of the undo scope: the type, path, sheet and watch changes
        // form one step, which closes before the run below.
        UndoScope undo(optionChangeHint(m_browseFileWidget));
        const QString path = m_browseFileWidget->path(false);
        const QString sheet = m_browseFileWidget->sheetName();
        // A path that is empty or is not an existing file is still stored in the node below, but
        // it neither sets the input folder nor leads to a question about the type.
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            ApplicationServices::setInputFolder(path);
            // The answer can be ignored here because applyEnablementRules() is called below in
            // either case.
            askToChangeFileType(appSettings()->inputFileType(this, path, FileType::DelimitedText, false));
        }
        m_inputNode->setPathAndSheet(path, sheet);
        // The watch state is set again from the check box, after the new path is in place.
        m_inputNode->setWatching(m_watchCheckBox && m_watchCheckBox->isChecked());
        headerLabel()->setText(m_inputNode->headerText());
        applyEnablementRules();
        m_inputNode->setStatus(NodeStatus::NeedsUpdating, true);
        emit nodeStatusChanged();
        // Without auto run nothing is started after this block, so the node is updated here and
        // the pane refreshed to show the new file's data.
        if (!autoRun) {
            m_inputNode->update();
            refreshData();
        }
        emit changeNeedsSave();
    }
    // The run pumps events: edits made meanwhile take steps of their own, so it starts only once
    // this change's step is closed.
    if (autoRun)
        onProcessChanges();
}

void InputItemWidget::onClickedImportFromClipboard()
{
    if (!m_inputNode)
        return;
    const QString text = clipboardText(QApplication::clipboard()->mimeData());
    // Leaves before the undo scope opens, so a clipboard without text adds no step and the text
    // imported earlier stays.
    if (text.isEmpty())
        return;
    {
        UndoScope undo(QStringLiteral("import from clipboard"));
        // The type is settled before the text is stored, and both fall into the same undo step. If
        // the user declines, the text is still imported under the present type.
        if (askToChangeFileType(guessTextType(text)))
            applyEnablementRules();
        m_inputNode->setClipboardText(text);
        optionsChanged(true);
    }
    // Goes out after the undo scope has closed, in the same order as onPathChanged(), where the
    // run also starts outside the step.
    emit flushTimer();
}

// Option edits

void InputItemWidget::onFileTypeChanged()
{
    if (!m_inputNode)
        return;
    UndoScope undo(optionChangeHint(m_fileTypeComboBox));
    // The type has to be in the node before the next call, which works out the enabled states from
    // it. Changes made through selectFileType() do not arrive here, because its signal is blocked.
    m_inputNode->setFileType(FileType(m_fileTypeComboBox->currentData().toInt()));
    applyEnablementRules();
    optionsChanged(true);
}

void InputItemWidget::onDelimiterChanged()
{
    if (!m_inputNode)
        return;
    UndoScope undo(optionChangeHint(m_delimWidget));
    // Both values are stored before either default is remembered, since the defaults are read back
    // from the node and so match what it holds.
    m_inputNode->setDelimiter(m_delimWidget->delimiter());
    m_inputNode->setCustomDelimiter(m_delimWidget->customDelimiter());
    rememberDefault(QStringLiteral("delimiter"), int(m_inputNode->delimiter()));
    rememberDefault(QStringLiteral("custom_delimiter"), QString(m_inputNode->customDelimiter()));
    optionsChanged(true);
}

void InputItemWidget::onToggledIgnoreRepeatedDelim()
{
    if (!m_inputNode)
        return;
    UndoScope undo(optionChangeHint(m_ignoreRepeatedDelimCheckBox));
    m_inputNode->setIgnoreRepeatedDelimiters(m_ignoreRepeatedDelimCheckBox->isChecked());
    rememberDefault(QStringLiteral("ignore_repeated_delim"), m_inputNode->ignoreRepeatedDelimiters());
    optionsChanged(true);
}

void InputItemWidget::onQuotingChanged()
{
    if (!m_inputNode)
        return;
    UndoScope undo(optionChangeHint(m_quotingComboBox));
    // Taken from the item data, because the list follows quotingOrder() and its row numbers need
    // not match the enum.
    m_inputNode->setQuoting(fromInt<Quoting>(m_quotingComboBox->currentData().toInt()));
    rememberDefault(QStringLiteral("quoting"), int(m_inputNode->quoting()));
    optionsChanged(true);
}

bool InputItemWidget::runManualWidthsDialog()
{
    if (!m_inputNode)
        return false;
    // Opens no undo scope of its own and relies on the one held by
    // onFixedWidthAutoManualChanged(), so the mode and the widths are undone together.
    FixedWidthManualDialog dialog(this, m_inputNode->fixedWidths(), m_inputNode->fixedWidthSample());
    // exec() runs an event loop in which the node can go away, so it is tested again before use.
    // Unchanged widths count as no edit: 5, 10, 3 accepted as 5, 10, 3 returns false, while
    // merging the first two into 15, 3 is stored.
    if (dialog.exec() != QDialog::Accepted || !m_inputNode || dialog.widths() == m_inputNode->fixedWidths())
        return false;
    m_inputNode->setFixedWidths(dialog.widths());
    return true;
}

void InputItemWidget::onFixedWidthAutoManualChanged()
{
    if (!m_inputNode)
        return;
    UndoScope undo(QStringLiteral("fixed widths"));
    // The mode is stored before the dialog opens. Cancelling the dialog therefore leaves the node
    // in manual mode with its earlier widths, and optionsChanged() is still called for the change
    // of mode.
    m_inputNode->setAutoFixedWidths(ColumnWidthsMode(m_fixedWidthWidget->mode()));
    if (!m_fixedWidthWidget->isAutomatic())
        runManualWidthsDialog();
    optionsChanged(true);
}

void InputItemWidget::onFixedWidthSetManualCols()
{
    // The dialog edits a copy: the step opens only once there are new widths to store, so a
    // cancelled or unchanged dialog leaves no step.
    if (!m_inputNode)
        return;
    FixedWidthManualDialog dialog(this, m_inputNode->fixedWidths(), m_inputNode->fixedWidthSample());
    if (dialog.exec() != QDialog::Accepted || !m_inputNode || dialog.widths() == m_inputNode->fixedWidths())
        return;
    UndoScope undo(QStringLiteral("manual fixed widths"));
    m_inputNode->setFixedWidths(dialog.widths());
    optionsChanged(true);
}

void InputItemWidget::onEncodingChanged()
{
    if (!m_inputNode)
        return;
    UndoScope undo(optionChangeHint(m_encodingComboBox));
    // The visible text is what gets stored, the word Automatic included, and createOptions() finds
    // it again by an exact, case-sensitive match.
    m_inputNode->setEncoding(m_encodingComboBox->currentText());
    rememberDefault(QStringLiteral("encoding"), m_inputNode->encoding());
    optionsChanged(true);
}

void InputItemWidget::onIgnoreRowsChanged(int value)
{
    if (!m_inputNode)
        return;
    UndoScope undo(optionChangeHint(m_ignoreRowsSpinBox));
    m_inputNode->setIgnoredRows(value);
    optionsChanged(true);
}

void InputItemWidget::onToggledHasHeader(bool hasHeader)
{
    if (!m_inputNode)
        return;
    UndoScope undo(optionChangeHint(m_hasHeaderCheckBox));
    // This is reached when the box is toggled in the pane; refreshData() blocks the signal when it
    // copies the node's value.
    m_inputNode->setHasHeader(hasHeader);
    optionsChanged(true);
}

void InputItemWidget::onSchemaChanged()
{
    if (!m_inputNode)
        return;
    UndoScope undo(optionChangeHint(m_schemaWidget));
    m_inputNode->setSchema(m_schemaWidget->schema());
    optionsChanged(true);
}

void InputItemWidget::onLongWideChanged()
{
    if (!m_inputNode)
        return;
    {
        // The scope closes before the tip is marked, which keeps that bookkeeping out of the undo
        // step.
        UndoScope undo(optionChangeHint(m_longWideComboBox));
        m_inputNode->setJsonArraysAsRows(JsonArrayLayout(m_longWideComboBox->currentData().toInt()));
        rememberDefault(QStringLiteral("long_or_wide"), int(m_inputNode->jsonArraysAsRows()));
        optionsChanged(true);
    }
    // Whoever has changed the setting knows about it, so the tip does not need to appear later.
    markBalloonTipShown(longOrWideTipKey);
}

void InputItemWidget::onToggledTrimWhitespace(bool trim)
{
    if (!m_inputNode)
        return;
    UndoScope undo(QString {});
    m_inputNode->setTrimWhitespace(trim);
    // The default is filed under the current file type and suffix, so trimming can be remembered
    // for one kind of file and not for another.
    rememberDefault(QStringLiteral("trim_whitespace"), trim);
    optionsChanged(true);
}

void InputItemWidget::onToggledSimplifyWhitespace(bool simplify)
{
    if (!m_inputNode)
        return;
    UndoScope undo(QString {});
    m_inputNode->setSimplifyWhitespace(simplify);
    rememberDefault(QStringLiteral("simplify_whitespace"), simplify);
    optionsChanged(true);
}

void InputItemWidget::onToggledIgnoreEmptyRows(bool ignore)
{
    if (!m_inputNode)
        return;
    UndoScope undo(QString {});
    m_inputNode->setIgnoreEmptyRows(ignore);
    rememberDefault(QStringLiteral("ignore_empty_rows"), ignore);
    optionsChanged(true);
}

void InputItemWidget::onToggledIgnoreEmptyCols(bool ignore)
{
    if (!m_inputNode)
        return;
    UndoScope undo(QString {});
    m_inputNode->setIgnoreEmptyColumns(ignore);
    optionsChanged(true);
}

void InputItemWidget::onToggledIgnoreHiddenExcelRows(bool ignore)
{
    if (!m_inputNode)
        return;
    UndoScope undo(QString {});
    m_inputNode->setIgnoreExcelHiddenRows(ignore);
    rememberDefault(QStringLiteral("ignore_hidden_excel_rows"), ignore);
    optionsChanged(true);
}

void InputItemWidget::onToggledIgnoreHiddenExcelCols(bool ignore)
{
    if (!m_inputNode)
        return;
    UndoScope undo(QString {});
    m_inputNode->setIgnoreExcelHiddenColumns(ignore);
    optionsChanged(true);
}

void InputItemWidget::onToggledWatch(bool watch)
{
    if (!m_inputNode)
        return;
    UndoScope undo(optionChangeHint(m_watchCheckBox));
    // Watching changes when the file is read again and not how, so the project is marked as
    // needing a save without a call to optionsChanged().
    m_inputNode->setWatching(watch);
    emit changeNeedsSave();
}

void InputItemWidget::onMetaInfoChanged()
{
    if (!m_inputNode)
        return;
    UndoScope undo(optionChangeHint(m_metaInfoWidget));
    // Position, text and column name are stored in one call, so an edit to one of them also writes
    // the other two as the widget shows them. The defaults below are then read back from the node.
    m_inputNode->setMetaInfo(MetaInfoPosition(m_metaInfoWidget->position()), m_metaInfoWidget->text(),
                             m_metaInfoWidget->columnName());
    rememberDefault(QStringLiteral("show_meta_info"), int(m_inputNode->showMetaInfo()));
    rememberDefault(QStringLiteral("meta_info_text"), m_inputNode->metaInfoText());
    rememberDefault(QStringLiteral("meta_info_col_name"), m_inputNode->metaInfoColumnName());
    optionsChanged(true);
}

void InputItemWidget::onAliasEdited()
{
    if (!m_inputNode || !m_aliasEdit)
        return;
    UndoScope undo(optionChangeHint(m_aliasEdit));
    // The alias is a name for the command line and batch processing and does not affect the data,
    // so a save is asked for and no update.
    m_inputNode->setAlias(m_aliasEdit->text());
    emit changeNeedsSave();
}
