#include "ui/help.h"

#include "services/busycursor.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "ui/appaccess.h"
#include "ui/help/helpwindow.h"
#include "ui/mainwindow/mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>

namespace {

const QString helpFileName = QStringLiteral("%1.qch").arg(QStringLiteral("Morvane"));

HelpTopicHandler &installedHandler()
{
    static HelpTopicHandler handler;
    return handler;
}

QString &chosenHelpFile()
{
    static QString path;
    return path;
}

// Taken once: the program's folder does not move while it runs.
QString programFolder()
{
    static const QString folder = QCoreApplication::applicationDirPath();
    return folder;
}

// One help window for the whole program, reused for every topic. It belongs to the main window
// when there is one, so that closing a dialog does not take it away.
QPointer<HelpWindow> &openWindow()
{
    static QPointer<HelpWindow> window;
    return window;
}

// The first help window ever shown is sized to the main window; later ones stay as the user
// left them, also after a restart.
void placeOnFirstShow(QWidget *window)
{
    Settings *settings = appSettings();
    QWidget *main = mainWindow();
    if (!main || !settings->firstHelpShow())
        return;
    const QRect frame = main->geometry();
    const int margin = qMin(frame.width() / 10, 200);
    window->setGeometry(qMax(0, frame.x() + margin), qMax(0, frame.y() + margin),
                        qMax(800, frame.width() - 2 * margin), qMax(600, frame.height() - 2 * margin));
    settings->setFirstHelpShow(false);
}

void showUnableMessage(const QString &topic, const QString &path, QWidget *parent)
{
    promptService()->showCriticalMessage(
        parent,
        QStringLiteral("Unable to display topic '%1' in Help file '%2'.\nThis can be due to unusual "
                       "characters (such as '%') in the name of the folder where %3 is installed.")
            .arg(topic, QDir::toNativeSeparators(path), QStringLiteral("Morvane")));
}

bool openHelpWindow(const QString &topic, QWidget *parent)
{
    const QString path = helpFilePath();
    if (path.isEmpty())
        return false;
    BusyCursor busy;
    QPointer<HelpWindow> &window = openWindow();
    if (window && window->helpFile() != path)
        delete window;
    const bool created = !window;
    if (created) {
        QWidget *owner = mainWindow();
        if (!owner && parent)
            owner = parent->window();
        window = new HelpWindow(owner);
    }
    if (topic.isEmpty() || !window->open(path) || !window->showTopic(topic)) {
        if (created)
            delete window;
        showUnableMessage(topic, path, parent);
        return false;
    }
    // Placed before it shows, so that it opens inside the screen.
    placeOnFirstShow(window);
    window->show();
    window->stayAbove(QApplication::activeModalWidget());
    window->raise();
    window->activateWindow();
    return true;
}

bool isHelpKey(const QEvent *event)
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    return key->matches(QKeySequence::HelpContents);
}

// Taking the key in its shortcut override keeps the main window's application-wide F1 from
// answering in a window that is not modal.
class HelpKeyFilter : public QObject
{
public:
    HelpKeyFilter(QWidget *window, QAbstractButton *button)
        : QObject(window)
        , m_button(button)
    { }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!m_button || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            || !isHelpKey(event))
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress)
            m_button->click();
        return true;
    }

private:
    QPointer<QAbstractButton> m_button;
};

} // namespace

QString helpFilePath()
{
    if (!chosenHelpFile().isEmpty())
        return chosenHelpFile();
    const QString folder = programFolder();
    if (!folder.isEmpty()) {
        const QFileInfo beside(QDir(folder), helpFileName);
        if (beside.exists())
            return beside.absoluteFilePath();
    }
    return QFileInfo(helpFileName).absoluteFilePath();
}

void setHelpFilePath(const QString &path)
{
    chosenHelpFile() = path;
}

bool showHelpTopic(const QString &topic, QWidget *parent)
{
    if (installedHandler())
        return installedHandler()(topic, parent);
    return openHelpWindow(topic, parent);
}

void addHelpKey(QWidget *window, QAbstractButton *helpButton)
{
    window->installEventFilter(new HelpKeyFilter(window, helpButton));
}

HelpTopicHandler setHelpTopicHandler(HelpTopicHandler handler)
{
    HelpTopicHandler previous = installedHandler();
    installedHandler() = std::move(handler);
    return previous;
}
