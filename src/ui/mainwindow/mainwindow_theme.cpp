/*
 * Switches the window between the light and dark themes and builds the window title.
 * applyUiTheme() sets the application style sheet, reloads the icons and records the theme in
 * m_uiTheme, which the toggle and onUpdateUITheme() compare against. The toggle stores the choice
 * in the settings before applying it, because applyUiTheme() takes no argument and asks
 * effectiveUiTheme().
 */
#include "ui/mainwindow/mainwindow.h"

#include "core/sysinfo.h"
#include "core/theming.h"
#include "graph/balloontips.h"
#include "services/settings.h"
#include "ui/canvas/actionpane.h"
#include "ui/canvas/itempane.h"
#include "ui/itempanes/itemwidget.h"
#include "ui/widgets/howdoibutton.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/statusbar.h"
#include "ui/widgets/updateblocker.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QToolTip>

namespace {

const int lightTheme = 1;
const int darkTheme = 2;

} // namespace

void MainWindow::applyUiTheme()
{
    // Setting a style sheet can send change events that lead back to onUpdateUITheme(); the flag
    // makes that method return at once meanwhile.
    m_applyingUiTheme = true;
    const int theme = static_cast<int>(effectiveUiTheme());
    if (theme == darkTheme) {
        QFile sheet(QStringLiteral(":qdarkstyle/style.qss"));
        if (sheet.exists() && sheet.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream stream(&sheet);
            qApp->setStyleSheet(stream.readAll());
        } else {
            qWarning("Unable to set dark stylesheet, file not found");
        }
        updateThemedIcons();
        m_uiTheme = darkTheme;
    } else {
        qApp->setStyleSheet(QString());
        updateThemedIcons();
        m_uiTheme = lightTheme;
    }
    m_applyingUiTheme = false;
}

void MainWindow::updateThemedIcons()
{
    UpdateBlocker blocker(this);
    // A balloon keeps the colours it was drawn in.
    hideBalloonTip();
    // Only actions that carry an iconFile property are reloaded; the others keep their icon.
    for (QAction *action : findChildren<QAction *>()) {
        const QString file = action->property("iconFile").toString();
        if (!file.isEmpty())
            action->setIcon(themedIcon(file));
    }
    if (m_actionPane)
        m_actionPane->updateUITheme();
    if (m_itemPane)
        m_itemPane->updateUITheme();
    if (m_logPane)
        m_logPane->updateIcons();
    if (m_howDoIButton)
        m_howDoIButton->updateIcons();
    if (m_statusBar)
        m_statusBar->updateIcons();
    QToolTip::hideText();
}

void MainWindow::onToggleUITheme()
{
    // If m_uiTheme holds neither value, the setting is left as it is and the effective theme is
    // applied.
    if (m_uiTheme == darkTheme)
        appSettings()->setUiTheme(lightTheme);
    else if (m_uiTheme == lightTheme)
        appSettings()->setUiTheme(darkTheme);
    applyUiTheme();
    showBalloonTipOnce(this, nullptr, QStringLiteral("top_center_pane_colors"),
                       QStringLiteral("Center pane colors"),
                       QStringLiteral("You can change the Center pane colors in the 'Colors' tab of the "
                                      "'Preferences' window."),
                       QString(), 20000, true, true);
}

void MainWindow::onUpdateUITheme()
{
    // Nothing is changed under an open modal window; a later call picks up the difference.
    if (QApplication::activeModalWidget() || m_applyingUiTheme)
        return;
    if (static_cast<int>(effectiveUiTheme()) != m_uiTheme)
        applyUiTheme();
}

void MainWindow::updateWindowTitle()
{
    QString title;
    const QString fileName = QFileInfo(m_documentPath).fileName();
    if (!m_documentPath.isEmpty() && !fileName.isEmpty())
        title += QStringLiteral("%1 - ").arg(fileName);
    title += QStringLiteral("%1 %2").arg(QStringLiteral("Morvane"), versionText());
    // For sales.transform the title begins with "sales.transform - Morvane". Qt replaces the [*]
    // with the modified mark or with nothing, following isWindowModified().
    setWindowTitle(title + QStringLiteral("[*]"));
    if (m_itemPane)
        m_itemPane->setWindowTitle(title + QStringLiteral(" (2)"));
}
