#include "itemwidget.h"

#include "graph/graphscene.h"
#include "graph/node.h"
#include "services/busycursor.h"
#include "services/runcontrol.h"
#include "services/shellservices.h"
#include "ui/help.h"
#include "ui/widgets/headerlabel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

ItemWidget::ItemWidget(QWidget *parent, Node *node)
    : QFrame(parent)
    , m_node(node)
{
    auto *layout = new QVBoxLayout(this);
    auto *headerRow = new QHBoxLayout;
    m_headerLabel = new HeaderLabel(node ? node->headerText() : QString(), QColor(Qt::white),
                                    QColor(Qt::black), QColor(), this);
    headerRow->addWidget(m_headerLabel);
    m_viewBothButton = addViewButton(QStringLiteral("Show options and data. (%1)"), Qt::Key_F8);
    m_viewOptionsButton = addViewButton(QStringLiteral("Show only options. (%1)"), Qt::Key_F9);
    m_viewDataButton = addViewButton(QStringLiteral("Show only data. (%1)"), Qt::Key_F10);
    for (QToolButton *button : viewButtons())
        headerRow->addWidget(button);
    m_viewBothButton->setChecked(true);
    m_helpButton = new QToolButton(this);
    m_helpButton->setText(QStringLiteral("?"));
    m_helpButton->setAutoRaise(true);
    m_helpButton->setFocusPolicy(Qt::TabFocus);
    connect(m_helpButton, &QToolButton::clicked, this, &ItemWidget::showHelp);
    headerRow->addWidget(m_helpButton);
    layout->addLayout(headerRow);

    m_optionsArea = new QWidget(this);
    m_optionsLayout = new QFormLayout(m_optionsArea);
    m_optionsLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_optionsArea);
}

Node *ItemWidget::node() const
{
    return m_node;
}

ItemWidget::~ItemWidget() = default;

QToolButton *ItemWidget::addViewButton(const QString &toolTip, int key)
{
    auto *button = new QToolButton(this);
    const QKeySequence shortcut(key);
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setShortcut(shortcut);
    button->setToolTip(toolTip.arg(shortcut.toString(QKeySequence::NativeText)));
    return button;
}

QList<QToolButton *> ItemWidget::viewButtons() const
{
    return {m_viewBothButton, m_viewOptionsButton, m_viewDataButton};
}

void ItemWidget::addOptionRow(const QString &label, QWidget *widget)
{
    OptionRow row;
    row.label = label;
    row.widget = widget;
    if (!label.isEmpty())
        row.labelWidget = new QLabel(label, m_optionsArea);
    if (widget)
        widget->setParent(m_optionsArea);
    m_optionRows.append(row);
}

void ItemWidget::layoutOptions(bool hideDisabled)
{
    // Taking the rows out leaves their widgets alive (the layout items are ours to delete); only
    // the visible rows go back in.
    while (m_optionsLayout->rowCount() > 0) {
        const QFormLayout::TakeRowResult taken = m_optionsLayout->takeRow(0);
        delete taken.labelItem;
        delete taken.fieldItem;
    }
    for (const OptionRow &row : qAsConst(m_optionRows)) {
        const bool shown = row.widget && !(hideDisabled && !row.widget->isEnabled());
        if (row.labelWidget)
            row.labelWidget->setVisible(shown);
        if (!row.widget)
            continue;
        row.widget->setVisible(shown);
        if (!shown)
            continue;
        if (row.labelWidget)
            m_optionsLayout->addRow(row.labelWidget, row.widget);
        else
            m_optionsLayout->addRow(row.widget);
    }
}

QString ItemWidget::optionChangeHint(QWidget *optionWidget) const
{
    QString text;
    for (const OptionRow &row : m_optionRows) {
        if (row.widget == optionWidget) {
            text = row.label;
            break;
        }
    }
    if (text.isEmpty()) {
        if (auto *checkBox = qobject_cast<QCheckBox *>(optionWidget))
            text = checkBox->text();
    }
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return QStringLiteral("'%1' change").arg(text);
}

void ItemWidget::updateHeaderColors()
{
    if (m_node)
        m_headerLabel->setColors(m_node->fillColor(true), m_node->textColor(true),
                                 m_node->outlineColor(true));
}

bool ItemWidget::isUserBusy() const
{
    if (QApplication::activeModalWidget())
        return true;
    const auto combos = findChildren<QComboBox *>();
    for (const QComboBox *combo : combos) {
        if (combo->view() && combo->view()->isVisible())
            return true;
    }
    return false;
}

void ItemWidget::focusFirstOption()
{
    for (const OptionRow &row : qAsConst(m_optionRows)) {
        if (row.widget && row.widget->isVisible() && row.widget->isEnabled()) {
            row.widget->setFocus();
            return;
        }
    }
}

void ItemWidget::setCurrentTab(int index)
{
    if (!m_tabWidget || index < 0 || index >= m_tabWidget->count() || index == m_tabWidget->currentIndex())
        return;
    const QSignalBlocker blocker(m_tabWidget);
    m_tabWidget->setCurrentIndex(index);
}

void ItemWidget::setTabWidget(QTabWidget *tabs)
{
    m_tabWidget = tabs;
    if (tabs)
        connect(tabs, &QTabWidget::currentChanged, this, &ItemWidget::currentTabChanged);
}

void ItemWidget::addTabs(const QStringList &names)
{
    auto *tabs = new QTabWidget(this);
    for (const QString &name : names)
        tabs->addTab(new QWidget(tabs), name);
    layout()->addWidget(tabs);
    setTabWidget(tabs);
}

void ItemWidget::onClickedFullscreen(bool on)
{
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    if (on) {
        m_paneParent = parentWidget();
        setParent(nullptr, Qt::Window);
        showFullScreen();
        return;
    }
    showNormal();
    setParent(m_paneParent, Qt::Widget);
    emit fullScreenReleased(this);
    show();
}

QString ItemWidget::selectedCellsSummary() const
{
    return QString();
}

QTableView *ItemWidget::dataTable() const
{
    return nullptr;
}

void ItemWidget::setDataFont(const QFont &font)
{
    if (QTableView *table = dataTable()) {
        table->setFont(font);
        table->resizeColumnsToContents();
    }
}

void ItemWidget::showHelp()
{
    if (m_node)
        showHelpTopic(m_node->helpTopic(), this);
}

void ItemWidget::onProcessChanges()
{
    const bool autoRun = isAutoRunOn();
    if (autoRun && isUserBusy()) {
        emit restartTimer();
        return;
    }
    if (autoRun)
        emit stopTimer();
    // The run may delete or rebuild widgets; the focus goes back only to one that survived.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    setStopRequested(false);
    if (auto *scene = m_node ? qobject_cast<GraphScene *>(m_node->scene()) : nullptr) {
        BusyCursor busy;
        scene->run(autoRun ? RunMode::Changes : RunMode::Selection, false);
    }
    setStopRequested(false);
    if (focused)
        focused->setFocus();
}

void ItemWidget::refreshData() { }

void ItemWidget::transformNodeDataChanged(TransformNode *) { }

void ItemWidget::updateUITheme()
{
    updateHeaderColors();
    m_headerLabel->refreshStyle();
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
    if (startTimer && isAutoRunOn())
        emit restartTimer();
    if (m_node)
        m_node->setStatus(NodeStatus::NeedsUpdating, true);
    refreshData();
    emit nodeStatusChanged();
    emit changeNeedsSave();
}

void ItemWidget::updateDataButtons() { }

void ItemWidget::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    if (isAutoRunOn())
        emit flushTimer();
}

void ItemWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_fullScreen) {
        onClickedFullscreen(false);
        return;
    }
    QFrame::keyPressEvent(event);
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
    QFrame::leaveEvent(event);
    if (isAutoRunOn() && !rect().contains(mapFromGlobal(QCursor::pos())))
        emit flushTimer();
}
