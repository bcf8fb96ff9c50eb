/*
 * Lays out the status bar's permanent widgets and shares the limited width among them, the message
 * and the selection statistics. Progress, message changes and new statistics each decide which
 * labels are visible, after which fitSelectionStats cuts the statistics to the room left. The full
 * statistics text stays in m_selectionStats, so it can be cut anew after a resize or shown again
 * after a message. Painting is taken over only while there is a message, so that a long one ends
 * in an ellipsis.
 */
#include "ui/widgets/statusbar.h"

#include "core/numbers.h"
#include "core/sysinfo.h"
#include "core/theming.h"
#include "services/fatal.h"
#include "services/settings.h"
#include "ui/widgets/elidedlabel.h"
#include "ui/widgets/nodestatuswidget.h"

#include <QAction>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSizeGrip>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

const QString attentionColorName = QColor(0xfc3300).name();
const QString feedbackText = QStringLiteral("Email us questions/feedback");

// The main window's actions that the tool buttons show, left to right.
const char *const actionNames[]
    = {"m_editLocaleAction",   "m_viewActionPaneAction", "m_viewLogAction",
       "m_viewItemPaneAction", "m_viewTwoScreensAction", "m_viewToggleThemeAction"};

QWidget *fixedSpacer(QWidget *parent)
{
    auto *spacer = new QWidget(parent);
    spacer->setFixedWidth(5);
    return spacer;
}

// The heart of each heartbeat phase, drawn at double resolution like every icon.
QPixmap heartPixmap(int phase)
{
    // The second image serves phases 1 and 3, so the cycle runs forth and back without a jump.
    static const char *const names[]
        = {"heart_24px_0.png", "heart_24px_1.png", "heart_24px_2.png", "heart_24px_1.png"};
    QPixmap pixmap = themedPixmap(QString::fromLatin1(names[phase]));
    pixmap.setDevicePixelRatio(2);
    return pixmap;
}

} // namespace

StatusBar::StatusBar(QWidget *parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));

    m_heartBeatLabel = new QLabel(this);
    m_heartBeatLabel->setPixmap(heartPixmap(0));
    addPermanentWidget(m_heartBeatLabel);
    m_heartBeatLabel->hide();

    m_progressBar = new QProgressBar(this);
    m_progressBar->setRange(0, 100);
    m_progressBar->setMaximumWidth(300);
    addPermanentWidget(m_progressBar);
    m_progressBar->hide();

    m_nodeStatusWidget = new NodeStatusWidget(this);
    addPermanentWidget(m_nodeStatusWidget);

    m_memoryLabel = new ElidedLabel(this);
    addPermanentWidget(m_memoryLabel);

    m_localeSpacer = fixedSpacer(this);
    addPermanentWidget(m_localeSpacer);

    m_localeLabel = new ElidedLabel(this);
    m_localeLabel->setToolTip(QStringLiteral("The current locale. You can change locale in 'Preferences'."));
    addPermanentWidget(m_localeLabel);

    m_selectionStatsLabel = new ElidedLabel(this);
    m_selectionStatsLabel->setToolTip(
        QStringLiteral("Simple statistics on up to %1 selected cells in the data table.")
            .arg(formatInteger(100000, true)));
    addPermanentWidget(m_selectionStatsLabel);

    addPermanentWidget(fixedSpacer(this));

    // The buttons are stored in the order of actionNames, and resizeEvent picks some of them by
    // index. The actions must exist under the parent before the bar is built: they are looked up
    // only here, and a name that is not found leaves its button without an action.
    for (const char *name : actionNames) {
        auto *button = new QToolButton(this);
        if (parent) {
            if (auto *action = parent->findChild<QAction *>(QLatin1String(name)))
                button->setDefaultAction(action);
        }
        addPermanentWidget(button);
        m_actionButtons.append(button);
    }

    addPermanentWidget(fixedSpacer(this));

    m_feedbackButton = new QPushButton(feedbackText, this);
    m_feedbackButton->setToolTip(
        QStringLiteral("Email questions or feedback on Morvane to %1.").arg(supportAddress()));
    m_feedbackButton->setIcon(themedIcon(QStringLiteral("mail-back@2x.png")));
    connect(m_feedbackButton, &QPushButton::clicked, this, &StatusBar::feedbackClicked);
    addPermanentWidget(m_feedbackButton);

    connect(this, &QStatusBar::messageChanged, this, &StatusBar::onStatusMessageChanged);
    connect(m_nodeStatusWidget, &NodeStatusWidget::selectIconsOfType, this, &StatusBar::selectIconsOfType);
}

// Steps through phases 0 to 3 and back to 0. Memory use is measured on one beat in four, when
// phase 2 is reached.
void StatusBar::onHeartBeat()
{
    m_heartBeatPhase = (m_heartBeatPhase + 1) % 4;
    m_heartBeatLabel->setPixmap(heartPixmap(m_heartBeatPhase));
    if (m_heartBeatPhase == 2)
        updateMemoryUsage();
}

void StatusBar::onStatusMessageChanged(const QString &message)
{
    // A message (a tip under the mouse, a combo list's entry) takes the statistics' room while it
    // shows; the cells are still selected, so the statistics come back when it goes.
    const bool statsShown = message.isEmpty() && !m_selectionStats.isEmpty();
    showMemoryAndLocale(!statsShown);
    m_selectionStatsLabel->setVisible(statsShown);
    // Comes after the visibility changes, because it counts the widgets that are not hidden.
    fitSelectionStats();
}

// The first call shows the bar and takes the statistics away. From 100 percent on, the heart goes
// at once, the bar after 500 ms and the labels return after 600 ms, so the full bar can be seen
// for a moment and is gone before the labels need its room.
void StatusBar::setProgress(int percent)
{
    m_progressBar->setValue(percent);
    // Tests for an explicit hide, not for visibility on screen, so it also works while the window
    // itself is not shown.
    if (m_progressBar->isHidden()) {
        m_selectionStatsLabel->hide();
        m_progressBar->show();
    }
    if (percent >= 100) {
        QTimer::singleShot(500, m_progressBar, &QWidget::hide);
        // Memory and locale come back in place of statistics shown during the run: all three
        // would leave the message no room.
        QTimer::singleShot(600, this, [this] {
            m_selectionStatsLabel->hide();
            showMemoryAndLocale(true);
            // Cells still selected get their statistics back, figured from the data the run left.
            emit selectionStatsWanted();
        });
    }
    m_heartBeatLabel->setVisible(percent < 100);
}

// An empty text means no selection: it hides the statistics and brings memory and locale back.
void StatusBar::setSelectedCellsSummary(const QString &text)
{
    showMemoryAndLocale(text.isEmpty());
    // Must be stored before fitSelectionStats, which cuts this text and not the label's.
    m_selectionStats = text;
    m_selectionStatsLabel->setVisible(!text.isEmpty());
    fitSelectionStats();
}

void StatusBar::setNodeStatusCounts(int upToDate, int needsUpdate, int warnings, int errors, int empty)
{
    m_nodeStatusWidget->setCounts(upToDate, needsUpdate, warnings, errors, empty);
}

// Sets all counts to zero, which also hides the status widget until setNodeStatusCounts brings new
// ones.
void StatusBar::updateNodeStatus()
{
    m_nodeStatusWidget->clear();
}

void StatusBar::updateLocale()
{
    // A default-constructed QLocale is the application's default locale, so a new default has to
    // be set before this is called.
    m_localeLabel->setFullText(localeDisplayName(QLocale()));
    m_localeLabel->show();
    m_localeSpacer->show();
}

void StatusBar::updateMemoryUsage()
{
    // Hides only the label; m_selectionStats keeps its text and can be shown again.
    m_selectionStatsLabel->hide();
    const double used = processMemoryGb();
    const double maximum = appSettings()->maxMemoryUsage();
    // A maximum of zero or less counts as fully used, which avoids a division by zero and gives
    // the attention colour.
    const double fraction = maximum > 0 ? used / maximum : 1.0;
    const QString percent = percentText(fraction, 0.1, 1, true);
    // The colour starts at three quarters of the maximum: 3 of 4 GB is 0.75 and already coloured.
    const QString styleSheet
        = fraction >= 0.75 ? QStringLiteral("QLabel{ color: %1; }").arg(attentionColorName) : QString();
    // Setting a style sheet makes Qt restyle the label, so it is done only when the colour
    // changes.
    if (m_memoryLabel->styleSheet() != styleSheet)
        m_memoryLabel->setStyleSheet(styleSheet);
    const QString maximumText = QString::number(maximum, 'g', 6);
    m_memoryLabel->setFullText(QStringLiteral(" Memory usage: %1 of %2GB").arg(percent, maximumText));
    m_memoryLabel->setToolTip(
        QStringLiteral("%1 memory used of %2GB maximum. You can increase maximum memory in 'Preferences'.")
            .arg(percent, maximumText));
    m_memoryLabel->show();
}

// Only the feedback button is renewed here; the tool buttons take their icons from their default
// actions.
void StatusBar::updateIcons()
{
    m_feedbackButton->setIcon(themedIcon(QStringLiteral("mail-back@2x.png")));
}

void StatusBar::resizeEvent(QResizeEvent *event)
{
    QStatusBar::resizeEvent(event);
    // The labels' whole texts: cut to fit, they would always leave room for the button's.
    const int measured = m_nodeStatusWidget->width() + m_localeLabel->sizeHint().width()
        + m_memoryLabel->sizeHint().width() + m_actionButtons.at(2)->width() + m_actionButtons.at(4)->width()
        + m_actionButtons.at(5)->width();
    // The text is shown only if the bar is more than twice as wide as the measured widgets: with
    // 400 measured, from 801 pixels on. Below that the icon stands alone.
    m_feedbackButton->setText(width() > 2 * measured ? feedbackText : QString());
    // Runs last because the button's text has just changed the width it asks for.
    fitSelectionStats();
}

void StatusBar::fitSelectionStats()
{
    // The statistics get what the message and the other widgets leave them and are cut to fit,
    // so that they never cover the message nor make the window wider.
    constexpr int spacing = 6;
    const QString message = currentMessage();
    int used = 4 * spacing;
    if (!message.isEmpty())
        used += fontMetrics().horizontalAdvance(message) + 2 * spacing;
    const QList<QWidget *> children = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Hidden widgets take no room. A plain spacer has no size hint of its own, so its fixed
    // minimum width is what counts.
    for (const QWidget *child : children) {
        if (child != m_selectionStatsLabel && !child->isHidden())
            used += std::max(child->sizeHint().width(), child->minimumWidth()) + spacing;
    }
    // In a bar of 800 without a message, two other widgets of 100 and 200 use 24 + 106 + 206 = 336
    // and leave 464. A crowded bar gives zero, never a negative width.
    const int room = std::max(0, width() - used);
    m_selectionStatsLabel->setFullText(
        m_selectionStatsLabel->fontMetrics().elidedText(m_selectionStats, Qt::ElideRight, room));
}

QString StatusBar::shownMessage() const
{
    return fontMetrics().elidedText(currentMessage(), Qt::ElideRight, messageArea().width());
}

// Starts with nearly the whole bar and narrows it by each widget that is not hidden. With the
// leftmost widget at x = 500 the area ends at 498. In right-to-left layouts the widgets stand on
// the left, so the left edge moves instead. If nothing is left the width is zero.
QRect StatusBar::messageArea() const
{
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    int left = 6;
    int right = width() - 12;
    for (const QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isHidden())
            continue;
        const int gap = qobject_cast<const QSizeGrip *>(child) ? 0 : 2;
        if (rightToLeft)
            left = std::max(left, child->geometry().right() + 1 + gap);
        else
            right = std::min(right, child->x() - gap);
    }
    return {left, 0, std::max(0, right - left), height()};
}

void StatusBar::paintEvent(QPaintEvent *event)
{
    if (currentMessage().isEmpty()) {
        QStatusBar::paintEvent(event);
        return;
    }
    // The base class would cut a long message off without a sign.
    QPainter painter(this);
    QStyleOption panel;
    panel.initFrom(this);
    // From here on the panel and the item frames are drawn by hand, since the base class's
    // painting is skipped along with its message.
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &panel, &painter, this);
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isHidden() || qobject_cast<QSizeGrip *>(child))
            continue;
        QStyleOption frame;
        frame.rect = child->geometry().adjusted(-2, -1, 2, 1);
        frame.palette = palette();
        frame.state = QStyle::State_None;
        style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, child);
    }
    painter.setPen(palette().windowText().color());
    // AlignLeading puts the text at the side where reading starts, which matches the side that
    // messageArea leaves free.
    painter.drawText(messageArea(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, shownMessage());
}

// The spacer goes with the two labels, so no gap remains when they are hidden.
void StatusBar::showMemoryAndLocale(bool visible)
{
    m_memoryLabel->setVisible(visible);
    m_localeSpacer->setVisible(visible);
    m_localeLabel->setVisible(visible);
}
