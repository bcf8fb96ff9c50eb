#include "itemwidget.h"

#include "core/casing.h"
#include "core/dataset.h"
#include "core/filetypes.h"
#include "core/sysinfo.h"
#include "core/tabletext.h"
#include "core/theming.h"
#include "formats/excelaccess.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/nodepaint.h"
#include "graph/nodetexts.h"
#include "graph/outputnodewriter.h"
#include "services/applicationservices.h"
#include "services/busycursor.h"
#include "services/promptservice.h"
#include "services/runcontrol.h"
#include "services/settings.h"
#include "services/shellservices.h"
#include "services/signalblocker.h"
#include "services/undoscope.h"
#include "ui/canvas/graphpane.h"
#include "ui/dataview/charswidget.h"
#include "ui/dataview/datatablemodel.h"
#include "ui/dataview/datatableview.h"
#include "ui/parameters/parameterwidget.h"
#include "ui/parameters/parameterwidgetfactory.h"
#include "ui/widgets/delayededitplaintextedit.h"
#include "ui/widgets/delayedfilteredit.h"
#include "ui/widgets/headerlabel.h"
#include "ui/widgets/helpbutton.h"
#include "ui/widgets/labelwithellipsis.h"
#include "ui/widgets/updateblocker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// What the extension maps give for an extension without a type, and a cancelled question.

const QStringList &filterKindTexts()
{
    static const QStringList texts {QStringLiteral("Column name"), QStringLiteral("Row data"),
                                    QStringLiteral("Column data")};
    return texts;
}

QWidget *addPage(QTabWidget *tabs, const QString &title, QVBoxLayout **layout)
{
    auto *page = new QWidget(tabs);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setSpacing(4);
    pageLayout->setContentsMargins(1, 1, 1, 1);
    tabs->addTab(page, title);
    if (layout)
        *layout = pageLayout;
    return page;
}

QPlainTextEdit *addMessagesPage(QTabWidget *tabs, const QString &title, const QString &toolTip)
{
    QVBoxLayout *layout = nullptr;
    QWidget *page = addPage(tabs, title, &layout);
    auto *edit = new QPlainTextEdit(page);
    edit->setReadOnly(true);
    edit->setToolTip(toolTip);
    layout->addWidget(edit);
    return edit;
}

// A combo box among the widget or its descendants with its list open.
bool hasOpenComboList(QWidget *widget)
{
    auto isOpen = [](const QComboBox *combo) { return combo->view() && combo->view()->isVisible(); };
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return isOpen(combo);
    const auto combos = widget->findChildren<QComboBox *>();
    return std::any_of(combos.cbegin(), combos.cend(), isOpen);
}

void scrollTo(QScrollBar *bar, int value)
{
    if (bar)
        bar->setValue(qBound(bar->minimum(), value, bar->maximum()));
}

const QStringList &launcherSuffixes()
{
    static const QStringList suffixes {
        QStringLiteral("desktop"), QStringLiteral("sh"),       QStringLiteral("bash"), QStringLiteral("run"),
        QStringLiteral("bin"),     QStringLiteral("appimage"), QStringLiteral("jar"),  QStringLiteral("py"),
        QStringLiteral("pl"),      QStringLiteral("exe"),      QStringLiteral("bat"),  QStringLiteral("cmd"),
        QStringLiteral("com"),     QStringLiteral("msi"),      QStringLiteral("ps1"),  QStringLiteral("vbs"),
        QStringLiteral("js"),      QStringLiteral("jse"),      QStringLiteral("wsf"),  QStringLiteral("scr"),
        QStringLiteral("lnk")};
    return suffixes;
}

void openWithDefaultApp(QWidget *parent, const QString &path, bool folder)
{
    const QString nativePath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const bool exists = folder ? QFileInfo(path).isDir() : QFileInfo::exists(path);
    if (!exists) {
        promptService()->showCriticalMessage(
            parent,
            (folder ? QStringLiteral("Folder '%1' not found.") : QStringLiteral("File '%1' not found."))
                .arg(nativePath));
        return;
    }
    if (!folder && mayRunWhenOpened(path)) {
        const QString question
            = QStringLiteral("'%1' may be a program or script. Opening it may run it.\nOpen it anyway?")
                  .arg(nativePath);
        if (promptService()->showWarningMessage(parent, question, PromptButton::Yes | PromptButton::No,
                                                PromptButton::No)
            != PromptButton::Yes)
            return;
    }
    bool opened = false;
    {
        BusyCursor busy;
        opened = QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    }
    if (!opened)
        promptService()->showCriticalMessage(
            parent,
            (folder ? QStringLiteral("Unable to open folder '%1'.")
                    : QStringLiteral("Unable to open '%1'. Make sure there is an editor associated "
                                     "with this file type."))
                .arg(nativePath));
}

bool isItemPaneTabStop(const QWidget *widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy()
        && widget->isEnabled();
}

// The widgets of a layout and its inner layouts in the order they are shown: forms and grids by
// row and column, boxes in their direction.
void appendItemPaneLayoutWidgets(QLayout *layout, QList<QWidget *> &widgets)
{
    struct Placed
    {
        int row;
        int column;
        QLayoutItem *item;
    };
    QList<Placed> placed;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        int row = i;
        int column = 0;
        if (auto *form = qobject_cast<QFormLayout *>(layout)) {
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(i, &row, &role);
            column = int(role);
        } else if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            int rowSpan = 0;
            int columnSpan = 0;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        } else if (auto *box = qobject_cast<QBoxLayout *>(layout); box
                   && (box->direction() == QBoxLayout::RightToLeft
                       || box->direction() == QBoxLayout::BottomToTop)) {
            row = -i;
        }
        placed.append({row, column, item});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const Placed &entry : qAsConst(placed)) {
        if (QWidget *widget = entry.item->widget())
            widgets.append(widget);
        else if (QLayout *inner = entry.item->layout())
            appendItemPaneLayoutWidgets(inner, widgets);
    }
}

// The shown widgets under widget that Tab can reach, in reading order: a widget before its
// children, laid-out children in their layout's order, table cells by row and column, any
// others (tab pages, floating widgets) top to bottom and left to right.
void appendItemPaneTabStops(QWidget *widget, QList<QWidget *> &stops)
{
    if (widget->isHidden())
        return;
    if (isItemPaneTabStop(widget))
        stops.append(widget);
    QList<QWidget *> children;
    if (QLayout *layout = widget->layout())
        appendItemPaneLayoutWidgets(layout, children);
    // A table's cells row by row, whether or not the view has placed them yet.
    auto *view = qobject_cast<QAbstractItemView *>(widget->parentWidget());
    if (view && view->viewport() == widget && view->model()) {
        const QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                if (QWidget *cell = view->indexWidget(model->index(row, column, view->rootIndex())))
                    children.append(cell);
            }
        }
    }
    QList<QWidget *> others;
    for (QWidget *child : widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && !children.contains(child))
            others.append(child);
    }
    std::stable_sort(others.begin(), others.end(), [](const QWidget *a, const QWidget *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    for (QWidget *child : qAsConst(children) + others) {
        if (child->parentWidget() == widget)
            appendItemPaneTabStops(child, stops);
    }
}

} // namespace

ItemWidget::ItemWidget(QWidget *parent, Node *node)
    : QFrame(parent)
    , m_node(node)
    , m_homeParent(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    setSizePolicy(policy);
    setFrameStyle(QFrame::Box);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(4);
    m_mainLayout->setContentsMargins(1, 1, 1, 1);

    auto *headerRow = new QHBoxLayout;
    m_headerLabel = new HeaderLabel(
        node ? node->headerText() : QString(), node ? node->fillColor(true) : QColor(Qt::white),
        node ? node->textColor(true) : QColor(Qt::black), node ? node->outlineColor(true) : QColor(), this);
    headerRow->addWidget(m_headerLabel);
    m_viewBothButton = addViewButton(QStringLiteral("gears+table@2x.png"),
                                     QStringLiteral("Show options and data. (%1)"), Qt::Key_F8);
    m_viewOptionsButton = addViewButton(QStringLiteral("gears@2x.png"),
                                        QStringLiteral("Show only options. (%1)"), Qt::Key_F9);
    m_viewDataButton
        = addViewButton(QStringLiteral("table@2x.png"), QStringLiteral("Show only data. (%1)"), Qt::Key_F10);
    m_fullScreenButton = addViewButton(
        QStringLiteral("fullscreen@2x.png"),
        QStringLiteral("Toggle fullscreen on/off. (%1)\n'Esc' key also cancels fullscreen."), Qt::Key_F11);
    m_viewBothButton->setChecked(true);
    connect(m_viewBothButton, &QToolButton::pressed, this, &ItemWidget::onClickedShowOptionsAndData);
    connect(m_viewOptionsButton, &QToolButton::pressed, this, &ItemWidget::onClickedShowOptions);
    connect(m_viewDataButton, &QToolButton::pressed, this, &ItemWidget::onClickedShowData);
    connect(m_fullScreenButton, &QToolButton::clicked, this, &ItemWidget::onClickedFullscreen);
    for (QToolButton *button : {m_viewBothButton, m_viewOptionsButton, m_viewDataButton, m_fullScreenButton})
        headerRow->addWidget(button);
    m_mainLayout->addLayout(headerRow);

    m_optionsArea = new QWidget(this);
    m_optionsArea->setAutoFillBackground(true);
    m_optionsAreaLayout = new QVBoxLayout(m_optionsArea);
    m_optionsAreaLayout->setContentsMargins(0, 0, 0, 0);
    m_optionsAreaLayout->setSpacing(0);
    QSizePolicy areaPolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    areaPolicy.setHorizontalStretch(1);
    areaPolicy.setVerticalStretch(1);
    m_optionsArea->setSizePolicy(areaPolicy);

    if (node && !node->helpText().isEmpty()) {
        auto *helpRow = new QHBoxLayout;
        helpRow->setSpacing(5);
        helpRow->setContentsMargins(2, 2, 2, 2);
        m_helpButton = new HelpButton(m_optionsArea, node->helpTopic());
        m_helpButton->setToolTip(QStringLiteral("Click for more details."));
        setButtonIcon(m_helpButton, QStringLiteral("question-mark-button@2x.png"));
        helpRow->addWidget(m_helpButton);
        auto *helpLabel = new LabelWithEllipsis(node->helpText(), m_optionsArea);
        helpLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        helpLabel->setMinimumWidth(1);
        helpRow->addWidget(helpLabel);
        m_optionsAreaLayout->addLayout(helpRow);
    }

    m_optionsLayout = new QFormLayout;
    m_optionsLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_optionsLayout->setSpacing(4);
    m_optionsLayout->setContentsMargins(1, 1, 1, 6);
    m_optionsAreaLayout->addLayout(m_optionsLayout);
    m_mainLayout->addWidget(m_optionsArea);
}

ItemWidget::~ItemWidget()
{
    if (m_filterCombo)
        appSettings()->setFilterDataIndex(m_filterCombo->currentIndex());
    // The children go after this part of the editor; none may reach its slots any more.
    const auto children = findChildren<QObject *>();
    for (QObject *child : children)
        QObject::disconnect(child, nullptr, this, nullptr);
    m_node = nullptr;
}

Node *ItemWidget::node() const
{
    return m_node;
}

QToolButton *ItemWidget::addViewButton(const QString &iconFile, const QString &toolTip, int key)
{
    const QKeySequence shortcut(key);
    QToolButton *button
        = createToolButton(iconFile, toolTip.arg(shortcut.toString(QKeySequence::NativeText)));
    button->setCheckable(true);
    button->setShortcut(shortcut);
    return button;
}

QToolButton *ItemWidget::createToolButton(const QString &iconFile, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setToolTip(toolTip);
    setButtonIcon(button, iconFile);
    return button;
}

void ItemWidget::setButtonIcon(QAbstractButton *button, const QString &iconFile)
{
    m_iconFiles.insert(button, iconFile);
    button->setIcon(themedIcon(iconFile));
}

QList<QToolButton *> ItemWidget::viewButtons() const
{
    return {m_viewBothButton, m_viewOptionsButton, m_viewDataButton};
}

void ItemWidget::addOptionRow(const QString &label, QWidget *widget)
{
    OptionRow row;
    if (!label.isEmpty())
        row.label = new QLabel(label, this);
    row.widget = widget;
    m_optionRows.append(row);
}

void ItemWidget::layoutOptions(bool hideDisabled)
{
    SignalBlocker blocker(this);
    // Taking the rows out leaves their widgets alive; only the shown rows go back in.
    for (int i = m_optionsLayout->rowCount() - 1; i >= 0; --i) {
        const QFormLayout::TakeRowResult taken = m_optionsLayout->takeRow(i);
        delete taken.labelItem;
        delete taken.fieldItem;
    }
    for (const OptionRow &row : qAsConst(m_optionRows)) {
        const bool shown = row.widget && !(hideDisabled && !row.widget->isEnabledTo(m_optionsArea));
        if (!shown) {
            if (row.label)
                row.label->hide();
            if (row.widget)
                row.widget->hide();
            continue;
        }
        if (row.label) {
            m_optionsLayout->addRow(row.label, row.widget);
            row.label->show();
        } else {
            m_optionsLayout->addRow(row.widget);
        }
        row.widget->show();
    }
    updateGeometry();
    orderTabStops();
}

QString ItemWidget::optionChangeHint(QWidget *optionWidget) const
{
    const auto found
        = std::find_if(m_optionRows.cbegin(), m_optionRows.cend(),
                       [optionWidget](const OptionRow &row) { return row.widget == optionWidget; });
    if (found == m_optionRows.cend())
        return QString();
    QString name = found->label ? found->label->text().trimmed() : QString();
    if (name.isEmpty()) {
        if (auto *checkBox = qobject_cast<QCheckBox *>(optionWidget))
            name = checkBox->text().trimmed();
    }
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    if (name.isEmpty())
        return QString();
    return QStringLiteral("'%1' change").arg(name);
}

void ItemWidget::updateHeaderColors()
{
    if (m_node)
        m_headerLabel->setColors(m_node->fillColor(true), m_node->textColor(true),
                                 m_node->outlineColor(true));
    if (parentWidget())
        parentWidget()->repaint();
}

bool ItemWidget::isUserBusy() const
{
    if (QApplication::activeModalWidget())
        return true;
    for (const OptionRow &row : m_optionRows) {
        if (!row.widget)
            continue;
        if (const ParameterWidget *editor = parameterWidgetOf(row.widget)) {
            if (editor->isUserBusy())
                return true;
            continue;
        }
        if (hasOpenComboList(row.widget))
            return true;
    }
    return false;
}

void ItemWidget::focusFirstOption()
{
    for (const OptionRow &row : qAsConst(m_optionRows)) {
        if (row.widget && row.widget->isEnabled() && m_optionsLayout->indexOf(row.widget) >= 0) {
            // An editor made of several controls (buttons over a table) takes the focus at its first.
            QList<QWidget *> stops;
            appendItemPaneTabStops(row.widget, stops);
            (stops.isEmpty() ? row.widget : stops.first())->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void ItemWidget::orderTabStops()
{
    QList<QWidget *> stops;
    appendItemPaneTabStops(this, stops);
    for (int i = 1; i < stops.size(); ++i)
        setTabOrder(stops.at(i - 1), stops.at(i));
}

bool ItemWidget::focusNextPrevChild(bool next)
{
    // Rows and cells come and go while the editor is open; the order is made when it is used.
    orderTabStops();
    return QFrame::focusNextPrevChild(next);
}

void ItemWidget::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    orderTabStops();
}

void ItemWidget::setCurrentTab(int index)
{
    if (!m_tabWidget || index < 0 || index >= m_tabWidget->count() || index == m_tabWidget->currentIndex())
        return;
    const QSignalBlocker blocker(m_tabWidget);
    m_tabWidget->setCurrentIndex(index);
}

bool ItemWidget::hasOptionsStretch() const
{
    const int count = m_optionsAreaLayout->count();
    return count > 0 && m_optionsAreaLayout->itemAt(count - 1)->spacerItem();
}

void ItemWidget::onClickedShowOptionsAndData()
{
    m_optionsArea->setVisible(true);
    if (m_tabWidget)
        m_tabWidget->setVisible(true);
    m_viewOptionsButton->setChecked(false);
    m_viewDataButton->setChecked(false);
    updateViewLayout();
}

void ItemWidget::onClickedShowOptions()
{
    m_optionsArea->setVisible(true);
    if (m_tabWidget)
        m_tabWidget->setVisible(false);
    m_viewBothButton->setChecked(false);
    m_viewDataButton->setChecked(false);
    updateViewLayout();
}

void ItemWidget::onClickedShowData()
{
    m_optionsArea->setVisible(false);
    if (m_tabWidget)
        m_tabWidget->setVisible(true);
    m_viewBothButton->setChecked(false);
    m_viewOptionsButton->setChecked(false);
    updateViewLayout();
}

void ItemWidget::updateViewLayout()
{
    // With only the options shown, a stretch keeps the rows at the top while the area fills the pane.
    const bool optionsOnly = !m_optionsArea->isHidden() && m_tabWidget && m_tabWidget->isHidden();
    const bool stretched = hasOptionsStretch();
    if (optionsOnly && !stretched) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        policy.setHorizontalStretch(1);
        policy.setVerticalStretch(1);
        m_optionsArea->setSizePolicy(policy);
        m_optionsAreaLayout->addStretch(1);
    } else if (!optionsOnly && stretched) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
        policy.setHorizontalStretch(1);
        policy.setVerticalStretch(1);
        m_optionsArea->setSizePolicy(policy);
        delete m_optionsAreaLayout->takeAt(m_optionsAreaLayout->count() - 1);
    }
}

void ItemWidget::showFullscreen(bool on)
{
    onClickedFullscreen(on);
}

void ItemWidget::onClickedFullscreen(bool on)
{
    if (on != m_fullScreen) {
        m_fullScreen = on;
        if (on) {
            QWidget *outermost = parentWidget() ? parentWidget()->window() : this;
            UpdateBlocker blocker(this);
            QScreen *screen = outermost->screen();
            setParent(nullptr);
            show();
            if (screen && windowHandle())
                windowHandle()->setScreen(screen);
            if (screen) {
                move(screen->geometry().topLeft());
                resize(screen->geometry().size());
            }
            showFullScreen();
            setFocus(Qt::OtherFocusReason);
        } else {
            setParent(m_homeParent);
            showNormal();
            emit fullScreenReleased(this);
            (parentWidget() ? parentWidget()->window() : this)->show();
        }
    }
    {
        const QSignalBlocker blocker(m_fullScreenButton);
        m_fullScreenButton->setChecked(on);
    }
    onUpdateDataScrollButtons();
}

QString ItemWidget::selectedCellsSummary() const
{
    return m_dataTable && m_dataTable->isVisible() ? m_dataTable->selectionSummary() : QString();
}

QTableView *ItemWidget::dataTable() const
{
    return m_dataTable;
}

void ItemWidget::setDataFont(const QFont &font)
{
    if (QTableView *table = dataTable()) {
        table->setFont(font);
        table->resizeColumnsToContents();
    }
    if (m_dataTable)
        m_dataTable->updateRowHeight();
    if (m_charsWidget)
        m_charsWidget->setDataFont(font);
}

void ItemWidget::showHelp()
{
    if (m_helpButton)
        m_helpButton->click();
}

bool ItemWidget::writeDataToFile(const QString &path)
{
    if (path.isEmpty() || !m_node)
        return false;
    const std::optional<FileType> chosen = appSettings()->outputFileType(this, path, true);
    if (!chosen)
        return false;
    const FileType type = *chosen;
    const Dataset &data = m_node->constDataset();
    if (isExcelFileType(type)) {
        QMap<int, ExcelCellType> textFormats;
        for (int c = 0; c < data.columnCount(); ++c)
            textFormats.insert(c, ExcelCellType::Text);
        QString error;
        return writeExcelSheet(type, path, QStringLiteral("Morvane"), false, false, data, textFormats, {},
                               true, error, nullptr);
    }

    // The output writer's text path, with the fixed options of a plain copy of the data.
    OutputNodeWriter writer;
    QStringList warnings;
    QStringList info;
    writer.warnings = &warnings;
    writer.info = &info;
    writer.path = path;
    writer.encoding = QStringLiteral("UTF-8");
    const bool delimited = type != FileType::Json && type != FileType::Xml && type != FileType::Yaml
        && type != FileType::VCard && type != FileType::Html && type != FileType::Markdown;
    writer.fileType = delimited ? FileType::DelimitedText : type;
    writer.delimiter = defaultDelimiterForPath(path);
    writer.options.bom = type != FileType::Json;
    writer.options.quoting
        = writer.delimiter == Delimiter::Tab ? OutputQuoting::Never : OutputQuoting::AsNeeded;
    writer.options.fileComment = createdByText();
    QMap<int, JsonType> stringTypes;
    for (int c = 0; c < data.columnCount(); ++c)
        stringTypes.insert(c, JsonType::String);
    if (!writer.writeTextFile(path, data, stringTypes))
        return false;
    // In UTF-8 the only message of a complete delimited write is the note on replaced characters.
    if (delimited && !warnings.isEmpty())
        promptService()->showWarningMessage(this, warnings.join(QLatin1Char('\n')));
    return true;
}

void ItemWidget::onProcessChanges()
{
    runPendingChanges();
}

bool ItemWidget::runPendingChanges()
{
    const bool autoRun = isAutoRunOn();
    if (autoRun && isUserBusy()) {
        emit restartTimer();
        return false;
    }
    if (autoRun)
        emit stopTimer();
    // The run may delete or rebuild widgets; the focus goes back only to one that survived.
    m_focusWidget = QApplication::focusWidget();
    if (auto *scene = m_node ? m_node->graphScene() : nullptr) {
        BusyCursor busy;
        setStopRequested(false);
        scene->run(autoRun ? RunMode::Changes : RunMode::Selection, false);
        setStopRequested(false);
    }
    if (m_focusWidget && isAncestorOf(m_focusWidget))
        m_focusWidget->setFocus(Qt::OtherFocusReason);
    m_focusWidget = nullptr;
    return true;
}

void ItemWidget::transformNodeDataChanged(TransformNode *) { }

void ItemWidget::updateUITheme()
{
    QPalette palette = m_optionsArea->palette();
    const QColor background = effectiveUiTheme() == UiTheme::Light ? QColor(Qt::white) : QColor();
    palette.setBrush(QPalette::All, m_optionsArea->backgroundRole(), background);
    m_optionsArea->setPalette(palette);
    updateHeaderColors();
    m_headerLabel->refreshStyle();
    if (m_filterEdit)
        m_filterEdit->updateIcons();
    for (auto it = m_iconFiles.cbegin(); it != m_iconFiles.cend(); ++it)
        it.key()->setIcon(themedIcon(it.value()));
    if (m_charsWidget)
        m_charsWidget->updateUITheme();
}

void ItemWidget::updateRunButton() { }

void ItemWidget::appendToNote(QChar) { }

void ItemWidget::onProcessSelected()
{
    if (isAutoRunOn())
        emit stopTimer();
}

void ItemWidget::onClickedRunButton()
{
    onProcessSelected();
}

void ItemWidget::optionsChanged(bool startTimer)
{
    ApplicationServices::heartBeatAndProcessEvents();
    if (startTimer && isAutoRunOn())
        emit restartTimer();
    if (m_node)
        m_node->setStatus(NodeStatus::NeedsUpdating, true);
    refreshData();
    emit nodeStatusChanged();
    emit changeNeedsSave();
}

void ItemWidget::updateDataButtons()
{
    const bool hasData
        = dataTable() && m_node && m_node->isProcessed() && m_node->constDataset().columnCount() > 0;
    for (QToolButton *button : {clipboardButton(), showWhitespaceButton(), filterButton()}) {
        if (button)
            button->setEnabled(hasData);
    }
    onUpdateRowValuesButtonStatus();
    onUpdateColFrequencyButtonStatus();
}

void ItemWidget::focusOutEvent(QFocusEvent *event)
{
    if (isAutoRunOn())
        emit flushTimer();
    QFrame::focusOutEvent(event);
}

void ItemWidget::keyPressEvent(QKeyEvent *event)
{
    QFrame::keyPressEvent(event);
    if (event->key() == Qt::Key_Escape && m_fullScreen)
        onClickedFullscreen(false);
    if (isAutoRunOn())
        emit restartTimerIfActive();
}

void ItemWidget::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (isAutoRunOn())
        emit restartTimerIfActive();
}

void ItemWidget::leaveEvent(QEvent *event)
{
    if (isAutoRunOn() && !rect().contains(mapFromGlobal(QCursor::pos())))
        emit flushTimer();
    QFrame::leaveEvent(event);
}

void ItemWidget::closeEvent(QCloseEvent *event)
{
    if (m_fullScreen) {
        event->ignore();
        return;
    }
    QFrame::closeEvent(event);
}

// The data tab and its tools.

void ItemWidget::createTabs()
{
    m_tabWidget = new QTabWidget(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    m_tabWidget->setSizePolicy(policy);
    m_mainLayout->addWidget(m_tabWidget);

    addPage(m_tabWidget, QStringLiteral("Data"), &m_dataPageLayout);
    auto *statusRow = new QHBoxLayout;
    m_sizeLabel = new QLabel(this);
    m_sizeLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    statusRow->addWidget(m_sizeLabel);
    statusRow->addStretch();
    m_statusIconLabel = new QLabel(this);
    m_statusIconLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    statusRow->addWidget(m_statusIconLabel);
    m_statusTextLabel = new QLabel(this);
    m_statusTextLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    statusRow->addWidget(m_statusTextLabel);
    m_dataPageLayout->addLayout(statusRow);
    updateStatus();
    updateSizeLabel();

    QVBoxLayout *charsLayout = nullptr;
    addPage(m_tabWidget, QStringLiteral("Characters"), &charsLayout);
    m_charsWidget = new CharsWidget(this, m_node);
    charsLayout->addWidget(m_charsWidget);
    m_charsWidget->markOutOfDate(true);

    m_warningsEdit = addMessagesPage(m_tabWidget, QStringLiteral("Warnings"),
                                     QStringLiteral("Warnings from the most recent processing."));
    updateWarnings();
    m_infoEdit = addMessagesPage(m_tabWidget, QStringLiteral("Info"),
                                 QStringLiteral("Information from the most recent processing."));
    updateInfo();

    QVBoxLayout *commentLayout = nullptr;
    QWidget *commentPage = addPage(m_tabWidget, QString(), &commentLayout);
    m_commentEdit = new DelayedEditPlainTextEdit(commentPage, m_node ? m_node->comment() : QString());
    m_commentEdit->setTabChangesFocus(true);
    m_commentEdit->setToolTip(QStringLiteral("Add a useful comment for a colleague or your future self."));
    commentLayout->addWidget(m_commentEdit);
    connect(m_commentEdit, &DelayedEditPlainTextEdit::delayedEditTextChanged, this,
            &ItemWidget::onCommentChanged);
    updateCommentTitle();

    QVBoxLayout *detailsLayout = nullptr;
    QWidget *detailsPage = addPage(m_tabWidget, QStringLiteral("Details"), &detailsLayout);
    m_detailsEdit = new QTextEdit(detailsPage);
    m_detailsEdit->setReadOnly(true);
    m_detailsEdit->setToolTip(QStringLiteral("Details of the most recent processing."));
    detailsLayout->addWidget(m_detailsEdit);
    updateDetails();

    connect(m_tabWidget, &QTabWidget::currentChanged, this, &ItemWidget::currentTabChanged);
}

void ItemWidget::addRunButton(QBoxLayout *row)
{
    m_runButton = createToolButton(QStringLiteral("run-selected@2x.png"), QString());
    connect(m_runButton, &QToolButton::clicked, this, [this] { onClickedRunButton(); });
    row->addWidget(m_runButton);
}

void ItemWidget::addClipboardButton(QBoxLayout *row)
{
    m_clipboardButton = createToolButton(
        QStringLiteral("clipboard-arrow-right-circle_2@2x.png"),
        QStringLiteral(
            "Copy the dataset to the clipboard.\nNot affected by filtering of the data table.\nChoose "
            "whether to copy to text/plain as Comma or Tab separated in 'Preferences'."));
    connect(m_clipboardButton, &QToolButton::clicked, this, &ItemWidget::onClickedClipboard);
    row->addWidget(m_clipboardButton);
}

void ItemWidget::addShowWhitespaceButton(QBoxLayout *row)
{
    m_showWhitespaceButton = createToolButton(QStringLiteral("eye@2x.png"), invisibleCharactersHelp());
    m_showWhitespaceButton->setCheckable(true);
    connect(m_showWhitespaceButton, &QToolButton::clicked, this, &ItemWidget::onClickedShowWhitespace);
    row->addWidget(m_showWhitespaceButton);
}

void ItemWidget::addColumnValuesButton(QBoxLayout *row)
{
    m_columnValuesButton = createToolButton(
        QStringLiteral("column@2x.png"),
        QStringLiteral(
            "Show column values in the selected column (or column 1, if no column selected).\nYou can "
            "also double click the column header.\nNot affected by filtering of the data table."));
    row->addWidget(m_columnValuesButton);
}

void ItemWidget::addRowValuesButton(QBoxLayout *row)
{
    m_rowValuesButton = createToolButton(
        QStringLiteral("row@2x.png"),
        QStringLiteral(
            "Show row values in the selected row (or row 1, if no row selected).\nYou can also double "
            "click the row header.\nNot affected by filtering of the data table."));
    row->addWidget(m_rowValuesButton);
}

void ItemWidget::addDataFilter(QBoxLayout *row)
{
    m_filterButton = createToolButton(QStringLiteral("filter@2x.png"),
                                      QStringLiteral("Show a filter control for the data table."));
    m_filterButton->setCheckable(true);
    connect(m_filterButton, &QToolButton::clicked, this, &ItemWidget::onToggledDataFilterButton);
    row->addWidget(m_filterButton);

    m_filterEdit = new DelayedFilterEdit(this, QStringLiteral("Filter table by"), true);
    QSizePolicy policy = m_filterEdit->sizePolicy();
    policy.setHorizontalStretch(1);
    m_filterEdit->setSizePolicy(policy);
    m_filterEdit->setMaximumWidth(300);
    m_filterEdit->setToolTip(
        QStringLiteral("Temporarily hide data rows/columns that do not contain this text.\nNot "
                       "case sensitive. Does *not* change the dataset."));
    m_filterEdit->hide();
    connect(m_filterEdit, &DelayedFilterEdit::delayedEditTextChanged, this,
            &ItemWidget::onDataFilterTextChanged);
    row->addWidget(m_filterEdit);

    m_filterCombo = new QComboBox(this);
    m_filterCombo->addItems(filterKindTexts());
    m_filterCombo->setAttribute(Qt::WA_MacSmallSize);
    m_filterCombo->setToolTip(QStringLiteral("The type of filtering."));
    const int index = appSettings()->filterDataIndex();
    if (index >= 0 && index < m_filterCombo->count())
        m_filterCombo->setCurrentIndex(index);
    m_filterCombo->hide();
    connect(m_filterCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ItemWidget::onDataFilterComboChanged);
    row->addWidget(m_filterCombo);
}

void ItemWidget::finishDataToolbar(QBoxLayout *row)
{
    addShowWhitespaceButton(row);
    addColumnValuesButton(row);
    addRowValuesButton(row);
    addDataFilter(row);
    row->addStretch();
    addScrollButtons(row);
    m_dataPageLayout->addLayout(row);
}

void ItemWidget::addScrollButtons(QBoxLayout *row)
{
    struct ScrollButton
    {
        const char *icon;
        const char *toolTip;
        void (ItemWidget::*slot)();
    };
    static const ScrollButton buttons[] = {
        {"arrow-xleft@2x.png", "Scroll data all the way left.", &ItemWidget::onScrollXLeft},
        {"arrow-left@2x.png", "Scroll data left.", &ItemWidget::onScrollLeft},
        {"arrow-right@2x.png", "Scroll data right.", &ItemWidget::onScrollRight},
        {"arrow-xright@2x.png", "Scroll data all the way right.", &ItemWidget::onScrollXRight},
        {"arrow-top@2x.png", "Scroll data to top.", &ItemWidget::onScrollTop},
        {"arrow-up@2x.png", "Scroll data up.", &ItemWidget::onScrollUp},
        {"arrow-down@2x.png", "Scroll data down.", &ItemWidget::onScrollDown},
        {"arrow-end@2x.png", "Scroll data to bottom.", &ItemWidget::onScrollBottom},
    };
    for (const ScrollButton &spec : buttons) {
        QToolButton *button = createToolButton(QLatin1String(spec.icon), QLatin1String(spec.toolTip));
        button->setEnabled(false);
        connect(button, &QToolButton::clicked, this, spec.slot);
        row->addWidget(button);
        m_scrollButtons.append(button);
    }
    m_scrollButtons.at(3)->setShortcut(QKeySequence(Qt::Key_End));
}

void ItemWidget::createDataView(Node *node)
{
    m_dataTable = new DataTableView(this, true);
    const QList<Node *> upstream = node ? node->upstreamNodes(true) : QList<Node *>();
    const Dataset *comparison = upstream.size() == 1 ? &upstream.at(0)->constDataset() : nullptr;
    m_dataTable->setDataset(node ? &node->constDataset() : nullptr, node, comparison);
    m_dataPageLayout->addWidget(m_dataTable);
    for (QScrollBar *bar : {m_dataTable->horizontalScrollBar(), m_dataTable->verticalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, &ItemWidget::onUpdateDataScrollButtons);
        connect(bar, &QScrollBar::rangeChanged, this, &ItemWidget::onUpdateDataScrollButtons);
    }
    connect(m_dataTable, &DataTableView::selectedDataCellsChanged, this,
            &ItemWidget::selectedDataCellsChanged);
    connect(m_dataTable, &DataTableView::filterRowColContains, this, &ItemWidget::onFilterRowColContains);
    m_dataPageLayout->addStretch();
    updateDataButtons();
    updateEnabled();
}

void ItemWidget::refreshData()
{
    if (!m_node)
        return;
    BusyCursor busy;
    UpdateBlocker blocker(this);
    if (m_dataTable)
        m_dataTable->refresh();
    updateStatus();
    updateSizeLabel();
    onDataFilterTextChanged();
    if (m_charsWidget)
        m_charsWidget->markOutOfDate(true);
    updateDetails();
    updateWarnings();
    updateInfo();
    updateGeometry();
    updateDataButtons();
    onUpdateDataScrollButtons();
    updateEnabled();
}

void ItemWidget::updateStatus()
{
    if (!m_statusTextLabel || !m_node)
        return;
    QString text;
    switch (m_node->status()) {
    case NodeStatus::NeedsUpdating:
        text = isAutoRunOn() ? QStringLiteral("Awaiting update") : QStringLiteral("Run to update");
        break;
    case NodeStatus::Updating:
        text = QStringLiteral("Processing...");
        break;
    default:
        text = m_node->statusText();
        break;
    }
    m_statusTextLabel->setText(text);
    m_statusTextLabel->setVisible(!text.isEmpty());
    const int size = int(m_statusTextLabel->fontMetrics().height() * 0.9);
    m_statusIconLabel->setPixmap(statusIconPixmap(m_node->statusIcon(), size));
}

void ItemWidget::updateSizeLabel()
{
    if (m_sizeLabel && m_node)
        m_sizeLabel->setText(m_node->isProcessed() ? m_node->sizeText() : QString());
}

void ItemWidget::updateWarnings()
{
    if (!m_warningsEdit || !m_node)
        return;
    const int index = m_tabWidget->indexOf(m_warningsEdit->parentWidget());
    if (!m_node->isProcessed()) {
        m_warningsEdit->clear();
        m_tabWidget->setTabIcon(index, QIcon());
        return;
    }
    const QString text = m_node->warningsText(false);
    m_warningsEdit->setPlainText(text.isEmpty() ? QStringLiteral("No messages") : text);
    m_tabWidget->setTabIcon(index,
                            text.isEmpty() ? QIcon() : themedIcon(QStringLiteral("warning-button@1x.png")));
}

void ItemWidget::updateInfo()
{
    if (!m_infoEdit || !m_node)
        return;
    const int index = m_tabWidget->indexOf(m_infoEdit->parentWidget());
    if (!m_node->isProcessed()) {
        m_infoEdit->clear();
        m_tabWidget->setTabIcon(index, QIcon());
        return;
    }
    const QString text = m_node->infoText(false);
    m_infoEdit->setPlainText(text.isEmpty() ? QStringLiteral("No messages") : text);
    m_tabWidget->setTabIcon(index,
                            text.isEmpty() ? QIcon() : themedIcon(QStringLiteral("info-button@1x.png")));
}

void ItemWidget::updateDetails()
{
    if (m_detailsEdit && m_node)
        m_detailsEdit->setHtml(m_node->summaryTable(false, true, -1, -1, -1));
}

void ItemWidget::updateCommentTitle()
{
    if (!m_commentEdit)
        return;
    const bool hasComment = !m_commentEdit->toPlainText().trimmed().isEmpty();
    m_tabWidget->setTabText(m_tabWidget->indexOf(m_commentEdit->parentWidget()),
                            hasComment ? QStringLiteral("Comment*") : QStringLiteral("Comment"));
}

void ItemWidget::updateEnabled()
{
    const bool ready = m_node && m_node->readyToProcess();
    m_optionsArea->setEnabled(ready);
    if (m_tabWidget)
        m_tabWidget->setEnabled(ready);
}

void ItemWidget::onCommentChanged()
{
    if (!m_node)
        return;
    UndoScope undo(QStringLiteral("comment changed"));
    m_node->setComment(m_commentEdit->toPlainText());
    emit nodeCommentChanged(m_node);
    updateCommentTitle();
    emit changeNeedsSave();
}

void ItemWidget::onClickedClipboard()
{
    if (!m_node)
        return;
    const Dataset &data = m_node->constDataset();
    if (GraphPane::copyNeedsQuestion(data.rowCount(), data.columnCount())) {
        const QString question
            = QStringLiteral("Are you sure you want to copy %1 rows x %2 cols into the clipboard?")
                  .arg(data.rowCount())
                  .arg(data.columnCount());
        if (promptService()->showWarningMessage(this, question, PromptButton::Ok | PromptButton::Cancel)
            != PromptButton::Ok)
            return;
    }
    QApplication::clipboard()->setMimeData(toMimeData(data, ClipboardFormat(appSettings()->copyDataAs())));
}

void ItemWidget::onClickedEditTemp()
{
    const QString path = ApplicationServices::tempFilePath(QStringLiteral("csv"));
    if (!writeDataToFile(path)) {
        promptService()->showCriticalMessage(
            this, QStringLiteral("Unable to write to '%1'.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    openFileWithDefaultApp(this, path);
}

void ItemWidget::applyFilterButtonState()
{
    const bool on = m_filterButton->isChecked();
    for (QToolButton *button : qAsConst(m_scrollButtons))
        button->setVisible(!on);
    m_filterEdit->setVisible(on);
    m_filterCombo->setVisible(on);
}

void ItemWidget::onToggledDataFilterButton()
{
    if (!m_filterButton)
        return;
    applyFilterButtonState();
    if (!m_filterButton->isChecked())
        m_filterEdit->clear();
}

void ItemWidget::onDataFilterTextChanged()
{
    if (!m_dataTable || !m_filterEdit)
        return;
    BusyCursor busy;
    UpdateBlocker blocker(m_dataTable);
    SignalBlocker signalBlocker;
    signalBlocker.add(m_dataTable);
    signalBlocker.add(m_dataTable->horizontalHeader());
    signalBlocker.add(m_dataTable->verticalHeader());
    const QString text = m_filterEdit->text();
    if (text.isEmpty())
        m_dataTable->showAllRowsAndColumns();
    else
        m_dataTable->filterRowsAndColumns(text, m_filterCombo->currentIndex());
}

void ItemWidget::onDataFilterComboChanged()
{
    if (!m_dataTable || !m_filterEdit || m_filterEdit->text().isEmpty())
        return;
    BusyCursor busy;
    UpdateBlocker blocker(m_dataTable);
    SignalBlocker signalBlocker;
    signalBlocker.add(m_dataTable);
    signalBlocker.add(m_dataTable->horizontalHeader());
    signalBlocker.add(m_dataTable->verticalHeader());
    m_dataTable->showAllRowsAndColumns();
    m_dataTable->filterRowsAndColumns(m_filterEdit->text(), m_filterCombo->currentIndex());
}

void ItemWidget::onFilterRowColContains(const QString &value, bool row)
{
    if (!m_filterButton || !m_dataTable)
        return;
    if (!m_filterButton->isChecked()) {
        m_filterButton->setChecked(true);
        applyFilterButtonState();
    }
    {
        const QSignalBlocker blocker(m_filterCombo);
        m_filterCombo->setCurrentIndex(row ? DataTableView::RowData : DataTableView::ColumnData);
    }
    m_filterEdit->setText(value);
    {
        UpdateBlocker blocker(m_dataTable);
        m_dataTable->showAllRowsAndColumns();
    }
    onDataFilterTextChanged();
}

void ItemWidget::onClickedShowWhitespace()
{
    if (m_dataTable && m_showWhitespaceButton)
        m_dataTable->setShowWhitespace(m_showWhitespaceButton->isChecked());
}

void ItemWidget::onShowSelectedColData()
{
    if (!m_dataTable || !m_dataTable->selectionModel())
        return;
    const QModelIndexList columns = m_dataTable->selectionModel()->selectedColumns();
    if (columns.size() == 1)
        m_dataTable->showColumnValues(columns.at(0).column());
    else if (m_dataTable->model()->columnCount() > 0)
        m_dataTable->showColumnValues(0);
}

void ItemWidget::onShowSelectedRowData()
{
    if (!m_dataTable || !m_dataTable->selectionModel())
        return;
    const QModelIndexList rows = m_dataTable->selectionModel()->selectedRows();
    if (rows.size() == 1)
        m_dataTable->onVerticalHeaderDoubleClicked(rows.at(0).row());
    else if (m_dataTable->model()->rowCount() > 0)
        m_dataTable->onVerticalHeaderDoubleClicked(0);
}

bool ItemWidget::hasProcessedRows() const
{
    return m_node && m_node->isProcessed() && m_node->constDataset().rowCount() > 0;
}

void ItemWidget::onUpdateRowValuesButtonStatus()
{
    if (m_dataTable && m_rowValuesButton)
        m_rowValuesButton->setEnabled(hasProcessedRows());
}

void ItemWidget::onUpdateColFrequencyButtonStatus()
{
    if (m_dataTable && m_columnValuesButton)
        m_columnValuesButton->setEnabled(hasProcessedRows());
}

void ItemWidget::onScrollXLeft()
{
    if (QTableView *table = dataTable())
        scrollTo(table->horizontalScrollBar(), table->horizontalScrollBar()->minimum());
}

void ItemWidget::onScrollLeft()
{
    if (QTableView *table = dataTable())
        scrollTo(table->horizontalScrollBar(),
                 table->horizontalScrollBar()->value() - table->horizontalScrollBar()->pageStep());
}

void ItemWidget::onScrollRight()
{
    if (QTableView *table = dataTable())
        scrollTo(table->horizontalScrollBar(),
                 table->horizontalScrollBar()->value() + table->horizontalScrollBar()->pageStep());
}

void ItemWidget::onScrollXRight()
{
    if (QTableView *table = dataTable())
        scrollTo(table->horizontalScrollBar(), table->horizontalScrollBar()->maximum());
}

void ItemWidget::onScrollTop()
{
    if (QTableView *table = dataTable())
        scrollTo(table->verticalScrollBar(), table->verticalScrollBar()->minimum());
}

void ItemWidget::onScrollUp()
{
    if (QTableView *table = dataTable())
        scrollTo(table->verticalScrollBar(),
                 table->verticalScrollBar()->value() - table->verticalScrollBar()->pageStep());
}

void ItemWidget::onScrollDown()
{
    if (QTableView *table = dataTable())
        scrollTo(table->verticalScrollBar(),
                 table->verticalScrollBar()->value() + table->verticalScrollBar()->pageStep());
}

void ItemWidget::onScrollBottom()
{
    if (QTableView *table = dataTable())
        scrollTo(table->verticalScrollBar(), table->verticalScrollBar()->maximum());
}

void ItemWidget::onUpdateDataScrollButtons()
{
    QTableView *table = dataTable();
    if (!table || m_scrollButtons.size() != 8)
        return;
    const QScrollBar *horizontal = table->horizontalScrollBar();
    const QScrollBar *vertical = table->verticalScrollBar();
    m_scrollButtons.at(0)->setEnabled(horizontal->value() > horizontal->minimum());
    m_scrollButtons.at(1)->setEnabled(horizontal->value() > horizontal->minimum());
    m_scrollButtons.at(2)->setEnabled(horizontal->value() < horizontal->maximum());
    m_scrollButtons.at(3)->setEnabled(horizontal->value() < horizontal->maximum());
    m_scrollButtons.at(4)->setEnabled(vertical->value() > vertical->minimum());
    m_scrollButtons.at(5)->setEnabled(vertical->value() > vertical->minimum());
    m_scrollButtons.at(6)->setEnabled(vertical->value() < vertical->maximum());
    m_scrollButtons.at(7)->setEnabled(vertical->value() < vertical->maximum());
}

bool mayRunWhenOpened(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile() && (info.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)))
        return true;
    return launcherSuffixes().contains(info.suffix().toLower());
}

void openFileWithDefaultApp(QWidget *parent, const QString &path)
{
    openWithDefaultApp(parent, path, false);
}

void openContainingFolder(QWidget *parent, const QString &path)
{
    openWithDefaultApp(parent, QFileInfo(path).absolutePath(), true);
}
