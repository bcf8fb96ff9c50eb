#include "app/application.h"

#include "core/tempfiles.h"
#include "platform/console.h"
#include "platform/desktoptheme.h"
#include "platform/localzone.h"
#include "platform/systemfonts.h"
#include "services/promptservice.h"
#include "services/runcontrol.h"
#include "services/settings.h"
#include "transforms/unitindex.h"
#include "ui/dialogs/widgetpromptservice.h"
#include "ui/mainwindow/mainwindow.h"
#include "ui/widgets/statusbar.h"

#include <QStyleFactory>

#include <cstdio>
#include <new>

namespace {

// Whether the user named a display platform, so that a command-line run keeps it.
bool platformChosen(int argc, char **argv)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-platform" || argument == "--platform")
            return true;
    }
    return false;
}

// A headless run's standard error carries its report alone: the toolkit's notices about windows
// that no one sees are dropped. A fatal message still ends the process, as the toolkit does after
// any handler.
void headlessMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg)
        return;
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

Application::Application(int &argc, char **argv, const TransformFactories &extraFactories)
    : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Palvenor"));
    setApplicationName(QStringLiteral("Morvane"));
    setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    reserveMemory();

    const QFont messageFont = Platform::messageFont();
    setFont(messageFont);
    Settings::setFontDefaults([] { return Application::uiFont(); },
                              [] { return Application::defaultDataFont(); });

    setAttribute(Qt::AA_UseHighDpiPixmaps);
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    openAppSettings(QCoreApplication::applicationDirPath());
    startServices(Platform::userInterfaceFont(messageFont), [this] { emit heartBeat(); });
    // Real boxes and dialogs, unless a test driver installed its own prompts first.
    if (promptService() == unattendedPromptService())
        setPromptService(widgetPromptService());
    buildUnitIndex();
    installTransformPrototypes(transformFactories() + extraFactories);
}

Application::~Application()
{
    releaseMemoryReserve();
    closeAppSettings();
    Settings::setFontDefaults({}, {});
    if (promptService() == widgetPromptService())
        setPromptService(nullptr);
    stopServices();
    removeTransformPrototypes();
    removeCreatedTempFiles();
}

Application *Application::instance()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

QList<Transform *> Application::transformPrototypes()
{
    return installedTransformPrototypes();
}

Transform *Application::transformPrototype(const QString &identifier)
{
    return installedTransformPrototype(identifier);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    std::exception_ptr escaped;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        escaped = std::current_exception();
    }
    exitForEscapedException(escaped);
}

void Application::fatalExit(FatalKind kind, const QString &what)
{
    ::fatalExit(kind, what);
}

int runMorvane(int &argc, char **argv, const TransformFactories &extraFactories)
{
    std::set_new_handler(outOfMemoryHandler);
    // Hashed containers iterate in the same order in every run.
    qSetGlobalQHashSeed(0);
    Platform::readLocalZoneOnce();
    Platform::attachParentConsole();
    if (hasCliArgument(argc, argv)) {
        setCommandLineRun(true);
        qInstallMessageHandler(headlessMessageHandler);
        // The colour scheme matters only to a window that shows.
        Platform::leaveDesktopUnasked();
        // A run from the command line needs no display.
        if (!platformChosen(argc, argv))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    Application application(argc, argv, extraFactories);
    int code = 0;
    {
        MainWindow window;
        QObject::connect(&application, &QGuiApplication::lastWindowClosed, &application,
                         &QCoreApplication::quit);
        if (auto *statusBar = qobject_cast<StatusBar *>(window.statusBar()))
            QObject::connect(&application, &Application::heartBeat, statusBar, &StatusBar::onHeartBeat);
        code = QApplication::exec();
    }
    return code;
}
