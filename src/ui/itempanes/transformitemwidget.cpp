/*
 * Builds the pane for a transform node: an editor for each parameter that has one, tools for the
 * result table and, where the transform supports them, rows for comparing changes, verification
 * colors and exploring keys or duplicates. An edit arrives through the editors' signals at
 * onParameterChange(), which saves remembered values and goes on to optionsChanged(); the run
 * itself is handled by onProcessChanges(). m_parameterWidgets holds the editors in parameter
 * order, and m_loadedColumns records the upstream columns each was last loaded against, so that
 * reloadStaleEditors() can reload those that have fallen behind.
 */
#include "transformitemwidget.h"

#include "core/dataset.h"
#include "core/paths.h"
#include "graph/balloontips.h"
#include "graph/transformnode.h"
#include "services/applicationservices.h"
#include "services/busycursor.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "services/shellservices.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "transforms/upstreamnode.h"
#include "ui/dataview/datatableview.h"
#include "ui/parameters/boolparameterwidget.h"
#include "ui/parameters/intparameterwidget.h"
#include "ui/parameters/multiplecolumnsparameterwidget.h"
#include "ui/parameters/parameterwidget.h"
#include "ui/parameters/parameterwidgetfactory.h"
#include "ui/parameters/scriptparameterwidget.h"
#include "ui/parameters/selectionparameterwidget.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"
#include "ui/widgets/colorbutton.h"
#include "ui/widgets/updateblocker.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int transformTipDurationMs = 20000;

// The output filter list with the entry for the extension first.
QString exportFilters(const QString &extension)
{
    QStringList filters = appSettings()->outputFileDialogFilter().split(QStringLiteral(";;"));
    // The closing bracket is part of the match, so an entry qualifies only if the extension is its
    // last pattern. With csv, "Excel (*.xlsx);;CSV (*.csv)" becomes "CSV (*.csv);;Excel (*.xlsx)".
    // If nothing matches, the list comes back in its original order.
    const QString pattern = QStringLiteral("(*.%1)").arg(extension);
    for (int i = 0; i < filters.size(); ++i) {
        if (filters.at(i).endsWith(pattern, Qt::CaseInsensitive)) {
            filters.move(i, 0);
            break;
        }
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace

// A difference in any field makes an editor stale for reloadStaleEditors(): another upstream item,
// one gained or lost, a change in whether it has been processed, or other columns.
bool TransformItemWidget::LoadedColumns::operator==(const LoadedColumns &other) const
{
    return nodeObject == other.nodeObject && bound == other.bound && processed == other.processed
        && columns == other.columns;
}

TransformItemWidget::TransformItemWidget(QWidget *parent, TransformNode *node)
    : ItemWidget(parent, node)
    , m_transformNode(node)
{
    createTabs();
    auto *toolbar = new QHBoxLayout;
    addRunButton(toolbar);
    // No parameter editors exist at this point, so this settles the run button only;
    // createParameterWidgets() updates the script editors' buttons itself.
    updateRunButton();
    m_exportButton = createToolButton(
        QStringLiteral("document-corner-arrow-right-circle@2x.png"),
        QStringLiteral("Export the dataset to a file.\nNot affected by filtering of the data table."));
    connect(m_exportButton, &QToolButton::clicked, this, &TransformItemWidget::onClickedExport);
    toolbar->addWidget(m_exportButton);
    addClipboardButton(toolbar);
    m_editTempButton = createToolButton(
        QStringLiteral("edit@2x.png"),
        QStringLiteral(
            "Open the whole dataset as a temporary .csv file in a local editor.\nChanges made in the "
            "editor will not change the dataset in %1.\nNot affected by filtering of the data table.")
            .arg(QStringLiteral("Morvane")));
    connect(m_editTempButton, &QToolButton::clicked, this, &TransformItemWidget::onClickedEditTemp);
    toolbar->addWidget(m_editTempButton);
    finishDataToolbar(toolbar);

    createParameterWidgets();
    // Has to come before the two optional rows, which read their starting colors from the table
    // view and connect to it.
    createDataView(node);
    if (transform() && transform()->canCompareChanges())
        addCompareRow();
    if (transform() && transform()->hasVerifyResults())
        addVerifyRow();

    // Does the work of updateUITheme() by hand, with the base version named explicitly, because a
    // virtual call made in a constructor does not reach overrides in classes derived from this
    // one.
    ItemWidget::updateUITheme();
    for (QWidget *editor : qAsConst(m_parameterWidgets))
        parameterWidgetOf(editor)->updateIcons();
}

TransformItemWidget::~TransformItemWidget() = default;

// Gives null when there is no node, so callers check the result before using it.
Transform *TransformItemWidget::transform() const
{
    return m_transformNode ? m_transformNode->transform() : nullptr;
}

// Creates an editor for each parameter, places it in a row according to its label layout, connects
// it and records it. Without a transform the pane has no option rows.
void TransformItemWidget::createParameterWidgets()
{
    Transform *transform = this->transform();
    if (!transform)
        return;
    BusyCursor busy;
    UpdateBlocker blocker(this);
    // At most one of the two explore rows is built, with keys taking precedence, which is why a
    // single m_exploreButton is enough.
    if (transform->canExploreKeys())
        addExploreRow(QStringLiteral("Explore Keys..."),
                      QStringLiteral("Click to compare keys between the 2 input datasets."),
                      &TransformItemWidget::onExploreKeys, &TransformItemWidget::onShowExploreKeysTip);
    else if (transform->canExploreDuplicates())
        addExploreRow(
            QStringLiteral("Explore Duplicates..."),
            QStringLiteral("Click to explorer duplicates in the dataset.\nMay be slow for large datasets, "
                           "especially for fuzzy match."),
            &TransformItemWidget::onExploreDuplicates, &TransformItemWidget::onShowDuplicatesKeyTip);

    for (Parameter *parameter : transform->parameters()) {
        QWidget *editor = createParameterWidget(this, parameter);
        // A parameter without an editor gets no row and no entry in m_parameterWidgets, so later
        // loops over that list need no null check.
        if (!editor)
            continue;
        // testAndSetFlag() must stay last: it sets the flag as it tests it, and the short circuit
        // keeps it from being used up when no warning is due. The warning thus appears once, for a
        // Javascript editor under a locale such as German, where 1.5 is written 1,5.
        if (qobject_cast<ScriptParameterWidget *>(editor) && QLocale().decimalPoint() != QLatin1Char('.')
            && transform->identifier() == QLatin1String("Javascript")
            && !appSettings()->testAndSetFlag(QStringLiteral("warn_javascript_decimal"))) {
            // The busy cursor from the top of the method is still active, so an arrow is put over
            // it while the message waits for an answer. The restore below must match this call, or
            // the arrow would stay.
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            promptService()->showWarningMessage(
                this,
                QStringLiteral("Note that the Javascript language expects '.' "
                               "(Dot) as a decimal separator, regardless of "
                               "your locale."));
            QApplication::restoreOverrideCursor();
        }
        switch (parameterLabelLayout(*parameter)) {
        case ParameterLabelLayout::LabelLeft:
            // A colon is added only to a real label: "Width" becomes "Width:", while an empty
            // label stays empty instead of turning into a lone colon.
            addOptionRow(parameter->label().isEmpty() ? QString()
                                                      : QStringLiteral("%1:").arg(parameter->label()),
                         editor);
            break;
        case ParameterLabelLayout::CheckBoxText:
            // The text goes on the check box itself, so the row's own label is just a space.
            if (auto *box = qobject_cast<BoolParameterWidget *>(editor))
                box->setText(parameter->label());
            addOptionRow(QStringLiteral(" "), editor);
            break;
        default:
            addOptionRow(QString(), editor);
            break;
        }
        // The editors are held as plain QWidget pointers, so their signals are looked up by name.
        // The compiler does not check these names: a misspelt or renamed signal shows up only as a
        // Qt warning at run time and a connection that is never made.
        connect(editor, SIGNAL(processNow()), this, SLOT(onProcessNow()));
        connect(editor, SIGNAL(parameterValueChanged(bool)), this, SLOT(onParameterChange(bool)));
        connect(editor, SIGNAL(userInteraction()), this, SLOT(onParameterInteraction()));
        m_parameterWidgets.append(editor);
        // Taken right after the editor is built, so it describes the columns the editor was
        // actually filled from.
        m_loadedColumns.insert(editor, loadedColumnsOf(editor));
    }
    // These steps walk m_parameterWidgets and so follow the loop. The enabled states come before
    // the layout, which may hide the disabled parameters.
    updateScriptEvaluateButtons();
    updateParameterEnabledStates();
    layoutOptions(transform->hidesDisabledParameters());
}

// Adds a centered button that runs slot when clicked, and schedules tipSlot to point the button
// out.
void TransformItemWidget::addExploreRow(const QString &text, const QString &toolTip,
                                        void (TransformItemWidget::*slot)(),
                                        void (TransformItemWidget::*tipSlot)())
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_exploreButton = new QPushButton(text, row);
    m_exploreButton->setToolTip(toolTip);
    layout->addStretch();
    layout->addWidget(m_exploreButton);
    layout->addStretch();
    addOptionRow(QString(), row);
    connect(m_exploreButton, &QPushButton::clicked, this, slot);
    // The tip waits one second after the row is built. With this as context, the call is dropped
    // if the widget is destroyed in the meantime.
    QTimer::singleShot(1000, this, tipSlot);
}

// Builds the check box and the controls that matter only while comparing. Those controls must also
// be listed in compareWidgets(), or they would stay visible when comparing is off.
void TransformItemWidget::addCompareRow()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_compareCheckBox = new QCheckBox(QStringLiteral("compare changes"), this);
    m_compareCheckBox->setToolTip(
        QStringLiteral("Highlight changes made by the transform. Click or hover over cell "
                       "to see details of the change.\nCan be slow for large datasets."));
    connect(m_compareCheckBox, &QCheckBox::toggled, this, &TransformItemWidget::onCompareToggled);
    row->addWidget(m_compareCheckBox);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    m_nextChangeButton
        = createToolButton(QStringLiteral("arrow-down@2x.png"),
                           QStringLiteral("Next change. Skips changes hidden by data table filtering."));
    connect(m_nextChangeButton, &QToolButton::clicked, this, &TransformItemWidget::onNextChange);
    buttons->addWidget(m_nextChangeButton);
    m_previousChangeButton
        = createToolButton(QStringLiteral("arrow-up@2x.png"),
                           QStringLiteral("Previous change. Skips changes hidden by data table filtering."));
    connect(m_previousChangeButton, &QToolButton::clicked, this, &TransformItemWidget::onPrevChange);
    buttons->addWidget(m_previousChangeButton);
    row->addLayout(buttons);
    m_changeMessageLabel = new QLabel(this);
    row->addWidget(m_changeMessageLabel);
    row->addStretch();
    m_changeColorLabel = new QLabel(QStringLiteral("Changes color:"), this);
    row->addWidget(m_changeColorLabel);
    m_changeColorButton = new ColorButton(this, dataTableView()->changedDataColor());
    m_changeColorButton->setMaximumHeight(m_nextChangeButton->sizeHint().height());
    m_changeColorButton->setToolTip(QStringLiteral("The color to show differences in."));
    connect(m_changeColorButton, &ColorButton::colorChanged, this,
            &TransformItemWidget::onChangeColorChanged);
    row->addWidget(m_changeColorButton);
    dataPageLayout()->addLayout(row);
    connect(dataTableView(), &DataTableView::changeMessage, this, &TransformItemWidget::onChangeMessage);
    // Called once by hand, because an unchecked box has emitted no signal yet: it hides the
    // controls and turns comparing off in the table. It must follow the creation of all the
    // widgets that compareWidgets() returns.
    onCompareToggled();
}

// Lays out a label and color button for each entry in the table below, right-aligned by the
// leading stretch. A further color needs an entry with a label, a starting color, a tool tip and a
// slot that passes the new color to the table view.
void TransformItemWidget::addVerifyRow()
{
    struct VerifyColor
    {
        const char *label;
        QColor color;
        const char *toolTip;
        // A pointer to member, so that one loop can connect each button to its own slot.
        void (TransformItemWidget::*slot)(const QColor &);
    };
    DataTableView *table = dataTableView();
    const VerifyColor colors[] = {
        {"Error:", table->verifyFailErrorColor(), "The color for verification error fails.",
         &TransformItemWidget::onVerifyFailErrorColorChanged},
        {"Warning:", table->verifyFailWarningColor(), "The color for verification warning fails.",
         &TransformItemWidget::onVerifyFailWarningColorChanged},
        {"Info:", table->verifyFailInfoColor(), "The color for verification information fails.",
         &TransformItemWidget::onVerifyFailInfoColorChanged},
    };
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch();
    for (const VerifyColor &spec : colors) {
        auto *label = new QLabel(QLatin1String(spec.label), this);
        auto *button = new ColorButton(this, spec.color);
        // Keeps the color button no taller than the text beside it, so the row stays as low as a
        // line of labels.
        button->setMaximumHeight(label->sizeHint().height());
        button->setToolTip(QLatin1String(spec.toolTip));
        connect(button, &ColorButton::colorChanged, this, spec.slot);
        row->addWidget(label);
        row->addWidget(button);
        m_verifyColorButtons.append(button);
    }
    dataPageLayout()->addLayout(row);
    // Reached only for a transform that has verify results, so other transforms do not have it
    // switched on from here.
    table->setShowVerification(true);
}

// The controls that come and go with comparing. The check box is left out on purpose: hiding it
// would leave no way to turn comparing on again. The list is empty when the transform cannot
// compare changes.
QList<QWidget *> TransformItemWidget::compareWidgets() const
{
    if (!m_compareCheckBox)
        return {};
    return {m_nextChangeButton, m_previousChangeButton, m_changeMessageLabel, m_changeColorLabel,
            m_changeColorButton};
}

// Needs the check box and label, so it may run only once addCompareRow() has created them.
void TransformItemWidget::onCompareToggled()
{
    const bool on = m_compareCheckBox->isChecked();
    dataTableView()->setCompareChanges(on);
    for (QWidget *widget : compareWidgets())
        widget->setVisible(on);
    // Otherwise the message about the last change would reappear, out of date, when comparing is
    // turned on again.
    if (!on)
        m_changeMessageLabel->clear();
}

void TransformItemWidget::onNextChange()
{
    dataTableView()->nextChange();
}

void TransformItemWidget::onPrevChange()
{
    dataTableView()->previousChange();
}

// Shows the text sent by the table view's changeMessage signal; nothing is done if the compare row
// was not built.
void TransformItemWidget::onChangeMessage(const QString &message)
{
    if (m_changeMessageLabel)
        m_changeMessageLabel->setText(message);
}

// The color is passed straight to the table view and not kept here. addCompareRow() likewise takes
// the button's starting color from the view, so the view is the one place to ask.
void TransformItemWidget::onChangeColorChanged(const QColor &color)
{
    dataTableView()->setChangedDataColor(color);
}

void TransformItemWidget::onVerifyFailErrorColorChanged(const QColor &color)
{
    dataTableView()->setVerifyFailErrorColor(color);
}

void TransformItemWidget::onVerifyFailWarningColorChanged(const QColor &color)
{
    dataTableView()->setVerifyFailWarningColor(color);
}

void TransformItemWidget::onVerifyFailInfoColorChanged(const QColor &color)
{
    dataTableView()->setVerifyFailInfoColor(color);
}

// Searches the editors by parameter name and returns null if none matches. The explore slots pass
// the result straight to qobject_cast, which turns null, or an editor of another type, into null,
// so one check there covers both cases.
QWidget *TransformItemWidget::parameterWidget(const QString &name) const
{
    for (QWidget *editor : m_parameterWidgets) {
        if (parameterWidgetOf(editor)->parameterName() == name)
            return editor;
    }
    return nullptr;
}

// Applies the transform's list of (name, enabled) pairs to the editors. A parameter not in the
// list counts as enabled: with just ("Width", false) in it, Width is disabled and the others are
// enabled. Tool tips are read again in the same pass.
void TransformItemWidget::updateParameterEnabledStates()
{
    Transform *transform = this->transform();
    if (!transform)
        return;
    const QList<QPair<QString, bool>> states = transform->parameterEnabledStates();
    for (QWidget *editor : qAsConst(m_parameterWidgets)) {
        const ParameterWidget *parameterEditor = parameterWidgetOf(editor);
        const QString name = parameterEditor->parameterName();
        const auto found
            = std::find_if(states.cbegin(), states.cend(),
                           [&name](const QPair<QString, bool> &state) { return state.first == name; });
        // The test for the end comes first, so found is not dereferenced when the name is absent.
        editor->setEnabled(found == states.cend() || found->second);
        editor->setToolTip(parameterEditor->parameterToolTip());
    }
}

// Script editors show their evaluate button under auto run, exactly when updateRunButton() hides
// the run button, so there is a way to start a run in either mode.
void TransformItemWidget::updateScriptEvaluateButtons()
{
    const bool autoRun = isAutoRunOn();
    for (QWidget *editor : qAsConst(m_parameterWidgets)) {
        if (auto *script = qobject_cast<ScriptParameterWidget *>(editor))
            script->setEvaluateButtonVisible(autoRun);
    }
}

// Finds the editor through sender(), so it can tell which parameter changed only when called by a
// signal. A remembered parameter is stored with the transform before optionsChanged() goes on with
// the change.
void TransformItemWidget::onParameterChange(bool startTimer)
{
    if (const ParameterWidget *editor = parameterWidgetOf(qobject_cast<QWidget *>(sender()))) {
        Parameter *parameter = editor->storedParameter();
        if (parameter && parameter->isRemembered() && transform())
            transform()->storeRememberedValue(parameter);
    }
    optionsChanged(startTimer);
}

void TransformItemWidget::optionsChanged(bool startTimer)
{
    // The enabled states are brought up to date first, because the layout at the end may hide
    // parameters according to them. The layout is redone only for transforms that hide disabled
    // parameters, since for others the set of rows does not depend on an edit.
    updateParameterEnabledStates();
    ItemWidget::optionsChanged(startTimer);
    if (transform() && transform()->hidesDisabledParameters())
        layoutOptions(true);
}

// An editor asks for its change to be processed at once. With auto run off this is ignored, and
// the change waits for the run button.
void TransformItemWidget::onProcessNow()
{
    if (isAutoRunOn())
        emit flushTimer();
}

// The user is still working in an editor, so under auto run a countdown in progress is asked to
// start over. With auto run off there is nothing to put off.
void TransformItemWidget::onParameterInteraction()
{
    if (isAutoRunOn())
        emit restartTimerIfActive();
}

// Runs what is pending and then tidies up. If runPendingChanges() reports that nothing was done,
// the script editors keep their pending mark and no tip is shown.
void TransformItemWidget::onProcessChanges()
{
    if (!runPendingChanges())
        return;
    for (QWidget *editor : qAsConst(m_parameterWidgets)) {
        if (auto *script = qobject_cast<ScriptParameterWidget *>(editor))
            script->setEvaluatePending(false);
    }
    showBalloonTipOnce(
        dataTable() ? static_cast<QWidget *>(dataTable()) : this, nullptr,
        QStringLiteral("tip_data_transform"), QStringLiteral("Transform results"),
        QStringLiteral("Transforms are carried out automatically with 'Run>Auto Run' selected.\nThe "
                       "results are shown here."),
        QString(), transformTipDurationMs, true);
}

// Handles an explicit request to run. The node is marked as needing an update even if nothing was
// edited, so the transform is carried out again; the data view and listeners learn of the new
// status before onProcessChanges() starts the work.
void TransformItemWidget::onProcessSelected()
{
    // Stops the countdown first, so that it does not set off another run on top of this one.
    if (isAutoRunOn())
        emit stopTimer();
    if (node())
        node()->setStatus(NodeStatus::NeedsUpdating, true);
    refreshData();
    emit nodeStatusChanged();
    onProcessChanges();
}

// Shows the run button only with auto run off. The script editors' buttons depend on the same
// setting, so they are updated here too, even when there is no run button.
void TransformItemWidget::updateRunButton()
{
    if (QToolButton *button = runButton()) {
        const bool autoRun = isAutoRunOn();
        button->setToolTip(autoRun ? QStringLiteral("Transform data.")
                                   : QStringLiteral("Transform this data."));
        button->setVisible(!autoRun);
    }
    updateScriptEvaluateButtons();
}

// The end of the constructor repeats these steps, so a step added here belongs there as well.
void TransformItemWidget::updateUITheme()
{
    ItemWidget::updateUITheme();
    for (QWidget *editor : qAsConst(m_parameterWidgets))
        parameterWidgetOf(editor)->updateIcons();
}

// Enables the data tools only for a processed node whose dataset has at least one column. Rows are
// not counted, so a result with columns but no rows can still be exported.
void TransformItemWidget::updateDataButtons()
{
    const bool hasData
        = dataTable() && node() && node()->isProcessed() && node()->constDataset().columnCount() > 0;
    for (QToolButton *button :
         {m_exportButton, clipboardButton(), m_editTempButton, showWhitespaceButton(), filterButton()}) {
        // Some of these buttons may not have been created, so each pointer is tested.
        if (button)
            button->setEnabled(hasData);
    }
}

void TransformItemWidget::refreshData()
{
    ItemWidget::refreshData();
    reloadStaleEditors();
}

// The node passed in is ignored: each editor is compared with its own upstream item, so it makes
// no difference which one reported the change.
void TransformItemWidget::transformNodeDataChanged(TransformNode *)
{
    reloadStaleEditors();
}

// Takes a snapshot of the upstream item behind an editor's parameter. Without a stored parameter
// or an upstream node it returns the default value, which differs from that of a bound editor by
// the bound flag.
TransformItemWidget::LoadedColumns TransformItemWidget::loadedColumnsOf(QWidget *editor) const
{
    LoadedColumns loaded;
    const ParameterWidget *parameterEditor = parameterWidgetOf(editor);
    UpstreamNode *upstream = parameterEditor && parameterEditor->storedParameter()
        ? parameterEditor->storedParameter()->node()
        : nullptr;
    if (!upstream)
        return loaded;
    loaded.bound = true;
    loaded.nodeObject = upstream->nodeObject();
    // An item in error counts as processed too: its last run is over, as opposed to one that is
    // still waiting for an update.
    loaded.processed = upstream->status() == NodeStatus::UpToDate || upstream->status() == NodeStatus::Error;
    loaded.columns = upstream->dataset().columnIds();
    return loaded;
}

void TransformItemWidget::reloadStaleEditors()
{
    // An editor built while its upstream item was unread, or had other columns, would store what it
    // shows; it loads again from the parameter as soon as the user is not busy in it.
    if (!transform())
        return;
    for (QWidget *editor : qAsConst(m_parameterWidgets)) {
        ParameterWidget *parameterEditor = parameterWidgetOf(editor);
        const LoadedColumns now = loadedColumnsOf(editor);
        // A busy editor is skipped without touching its entry in m_loadedColumns, so it still
        // counts as stale and is tried again on the next call. If the input goes from columns a, b
        // to a, b, c while the user is typing, c appears with the first refresh after that.
        if (now == m_loadedColumns.value(editor) || parameterEditor->isUserBusy())
            continue;
        parameterEditor->updateFromParameter();
        // Recording the new state ends the staleness; without it the editor would be reloaded on
        // every refresh.
        m_loadedColumns.insert(editor, now);
    }
}

// Suggests a file name from the last folder and extension, asks for a path and writes the dataset
// there. Cancelling gives an empty path and changes no settings.
void TransformItemWidget::onClickedExport()
{
    const QString extension = appSettings()->defaultExportExtension();
    // No separator is inserted, so outputFolder() has to end with one: "C:/data/" with extension
    // csv gives "C:/data/export.csv".
    QString start = ApplicationServices::outputFolder() + QStringLiteral("export");
    if (!extension.isEmpty())
        start += QLatin1Char('.') + extension;
    const QString filters = exportFilters(extension);
    // Preselects the filter that fits the suggested name; its address goes to the dialog below.
    QString selectedFilter = filterMatchingFile(start, filters);
    const QString path
        = promptService()->getSaveFileName(this, QStringLiteral("Output"), start, filters, &selectedFilter);
    if (path.isEmpty())
        return;
    // The folder and extension are remembered before writing, so they carry over to the next
    // export even if this write fails.
    ApplicationServices::setOutputFolder(path);
    // suffix() returns the text after the last dot, so "a.tar.gz" is remembered as gz. A name
    // without a dot stores an empty extension, and the next suggestion is then plain "export".
    appSettings()->setDefaultExportExtension(QFileInfo(path).suffix());
    if (!writeDataToFile(path))
        promptService()->showCriticalMessage(
            this, QStringLiteral("Unable to write to '%1'.").arg(QDir::toNativeSeparators(path)));
}

// Opens the key explorer with the current settings of the key and case editors, then writes the
// user's choice back into them. The transform names its own parameters, so the editors are looked
// up by those names, and the slot does nothing if one is missing or of another type.
void TransformItemWidget::onExploreKeys()
{
    Transform *transform = this->transform();
    if (!transform || !node())
        return;
    const QList<Node *> upstream = node()->upstreamNodes(true);
    // The first input goes with the first key and the second with the second, so exactly two are
    // needed before at(0) and at(1) are used.
    if (upstream.size() != 2) {
        promptService()->showWarningMessage(this, QStringLiteral("2 inputs are required to explore keys."));
        return;
    }
    auto *firstKey = qobject_cast<SingleColumnFilteredParameterWidget *>(
        parameterWidget(transform->keyColumn1ParameterName()));
    auto *secondKey = qobject_cast<SingleColumnFilteredParameterWidget *>(
        parameterWidget(transform->keyColumn2ParameterName()));
    auto *caseSensitive
        = qobject_cast<BoolParameterWidget *>(parameterWidget(transform->caseSensitiveParameterName()));
    if (!firstKey || !secondKey || !caseSensitive)
        return;
    const PromptService::KeysChoice start {firstKey->currentIndex(), secondKey->currentIndex(),
                                           caseSensitive->isChecked()};
    const std::optional<PromptService::KeysChoice> choice
        = promptService()->exploreKeys(this, upstream.at(0), upstream.at(1), start);
    // No value means the user did not confirm a choice, so the editors stay as they are.
    if (!choice)
        return;
    // Each change goes through its editor, stored and processed like the user's own edit.
    if (choice->firstKey != start.firstKey)
        firstKey->setCurrentIndex(choice->firstKey);
    if (choice->secondKey != start.secondKey)
        secondKey->setCurrentIndex(choice->secondKey);
    if (choice->caseSensitive != start.caseSensitive)
        caseSensitive->setChecked(choice->caseSensitive);
}

// Opens the duplicates explorer on the single input, starting from the current editors, and copies
// back only what the user changed. It stops with a message if there is no input, or one without
// columns or rows.
void TransformItemWidget::onExploreDuplicates()
{
    Transform *transform = this->transform();
    if (!transform || !node())
        return;
    const QList<Node *> upstream = node()->upstreamNodes(true);
    if (upstream.size() != 1) {
        promptService()->showWarningMessage(this,
                                            QStringLiteral("An input is required to explore duplicates."));
        return;
    }
    const Dataset &dataset = upstream.at(0)->constDataset();
    if (dataset.columnCount() == 0 || dataset.rowCount() == 0) {
        // A dataset without columns is reported as empty even if it also has no rows, so the
        // message names the more basic problem.
        promptService()->showWarningMessage(this,
                                            dataset.columnCount() == 0
                                                ? QStringLiteral("Input dataset is empty.")
                                                : QStringLiteral("Input dataset has no rows."));
        return;
    }
    auto *columns
        = qobject_cast<MultipleColumnsParameterWidget *>(parameterWidget(transform->columnsParameterName()));
    auto *matchType
        = qobject_cast<SelectionParameterWidget *>(parameterWidget(transform->matchTypeParameterName()));
    auto *fuzziness
        = qobject_cast<IntParameterWidget *>(parameterWidget(transform->fuzzinessParameterName()));
    auto *caseSensitive
        = qobject_cast<BoolParameterWidget *>(parameterWidget(transform->caseSensitiveParameterName()));
    auto *ignoreSpaces
        = qobject_cast<BoolParameterWidget *>(parameterWidget(transform->ignoreSpacesParameterName()));
    auto *ignorePunctuation
        = qobject_cast<BoolParameterWidget *>(parameterWidget(transform->ignorePunctuationParameterName()));
    if (!columns || !matchType || !fuzziness || !caseSensitive || !ignoreSpaces || !ignorePunctuation)
        return;
    PromptService::DuplicatesChoice start;
    // The editor counts columns from 1 and ColumnIndex from 0, so checked positions 1 and 3 become
    // indexes 0 and 2. The way back below adds the 1 again.
    for (int position : columns->checkedColumns())
        start.columns.append(ColumnIndex(position - 1));
    start.matchTypeIndex = matchType->currentIndex();
    // The first match type is the exact one: no fuzziness, whatever the spin box shows.
    start.fuzziness = start.matchTypeIndex != 0 ? fuzziness->QSpinBox::value() : 100;
    start.caseSensitive = caseSensitive->isChecked();
    start.ignoreSpaces = ignoreSpaces->isChecked();
    start.ignorePunctuation = ignorePunctuation->isChecked();
    const std::optional<PromptService::DuplicatesChoice> choice
        = promptService()->exploreDuplicates(this, dataset, start);
    if (!choice)
        return;
    // Comparing with the starting values leaves untouched editors alone, so they do not report
    // changes the user did not make.
    if (choice->columns != start.columns) {
        QList<int> positions;
        for (ColumnIndex column : choice->columns)
            positions.append(column.value() + 1);
        columns->setCheckedColumns(positions);
    }
    if (choice->matchTypeIndex != start.matchTypeIndex)
        matchType->setCurrentIndex(choice->matchTypeIndex);
    // Compared with the value sent to the explorer, not with the spin box. If an exact match
    // started at 100 while the box shows 80, and 100 comes back, the box keeps its 80 for a later
    // fuzzy match.
    if (choice->fuzziness != start.fuzziness)
        fuzziness->QSpinBox::setValue(choice->fuzziness);
    if (choice->caseSensitive != start.caseSensitive)
        caseSensitive->setChecked(choice->caseSensitive);
    if (choice->ignoreSpaces != start.ignoreSpaces)
        ignoreSpaces->setChecked(choice->ignoreSpaces);
    if (choice->ignorePunctuation != start.ignorePunctuation)
        ignorePunctuation->setChecked(choice->ignorePunctuation);
}

// Runs a second after the row was built, so it looks again at whether the button can be used;
// there is no point in inviting a click on a disabled one.
void TransformItemWidget::onShowExploreKeysTip()
{
    if (m_exploreButton && m_exploreButton->isEnabled())
        showBalloonTipOnce(m_exploreButton, nullptr, QStringLiteral("tip_explore_keys"),
                           QStringLiteral("Explore Keys"),
                           QStringLiteral("Click to explore keys in the two datasets."), QString(),
                           transformTipDurationMs, true);
}

// The counterpart for duplicates, with a tip key of its own, so having seen one tip does not
// suppress the other.
void TransformItemWidget::onShowDuplicatesKeyTip()
{
    if (m_exploreButton && m_exploreButton->isEnabled())
        showBalloonTipOnce(m_exploreButton, nullptr, QStringLiteral("tip_explore_duplicates"),
                           QStringLiteral("Explore Duplicates"),
                           QStringLiteral("Click to explore duplicate rows in the dataset."), QString(),
                           transformTipDurationMs, true);
}

// Shows at most one tip each time the pane appears. The first enabled and visible editor gets the
// options tip; if that is not shown, because it was seen before or no editor qualifies, the help
// button gets its tip instead.
void TransformItemWidget::showEvent(QShowEvent *event)
{
    ItemWidget::showEvent(event);
    if (m_parameterWidgets.isEmpty() || !helpButton())
        return;
    const auto first
        = std::find_if(m_parameterWidgets.cbegin(), m_parameterWidgets.cend(),
                       [](const QWidget *editor) { return editor->isEnabled() && editor->isVisible(); });
    // The end check comes first, so first is dereferenced only when an editor was found.
    const bool shown = first != m_parameterWidgets.cend()
        && showBalloonTipOnce(*first, nullptr, QStringLiteral("tip_edit_transform"),
                              QStringLiteral("Transform options"),
                              QStringLiteral("Change the transform options."), QString(),
                              transformTipDurationMs, true);
    if (!shown)
        showBalloonTipOnce(helpButton(), nullptr, QStringLiteral("tip_help_transform"),
                           QStringLiteral("Transform help"),
                           QStringLiteral("Click for help documentation on this transform."), QString(),
                           transformTipDurationMs, true);
}
