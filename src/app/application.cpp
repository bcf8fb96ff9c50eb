#include "app/application.h"

#include "app/colors.h"
#include "app/runcontrol.h"
#include "app/settings.h"
#include "core/paths.h"
#include "core/tempfiles.h"
#include "platform/console.h"
#include "platform/systemfonts.h"
#include "transforms/unitindex.h"
#include "ui/mainwindow/mainwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTextCodec>

#include <algorithm>
#include <memory>
#include <new>

namespace {

struct ApplicationState
{
    std::unique_ptr<Colors> colors;
    QFont uiFont;
    bool hasUiFont = false;
    QStringList codecNames;
    QString documentFolder;
    QString inputFolder;
    QString outputFolder;
};

ApplicationState &state()
{
    static ApplicationState applicationState;
    return applicationState;
}

QStringList buildCodecNames()
{
    // Looking a codec up registers it, which moves its names to the front of the toolkit's list.
    // With every codec looked up first, the list and thus the result are the same on every call.
    for (const QByteArray &name : QTextCodec::availableCodecs())
        QTextCodec::codecForName(name);

    QSet<QByteArray> aliasesSeen;
    QStringList names;
    for (const QByteArray &name : QTextCodec::availableCodecs()) {
        if (!aliasesSeen.contains(name))
            names.append(QString::fromLatin1(name));
        // The toolkit lists some names twice ("UTF-8" from two codec sources).
        aliasesSeen.insert(name);
        if (const QTextCodec *codec = QTextCodec::codecForName(name)) {
            for (const QByteArray &alias : codec->aliases())
                aliasesSeen.insert(alias);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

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

} // namespace

Application::Application(int &argc, char **argv, const TransformFactories &extraFactories)
    : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Palvenor"));
    setApplicationName(QStringLiteral("Morvane"));
    setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    reserveMemory();

    ApplicationState &s = state();
    const QFont messageFont = Platform::messageFont();
    setFont(messageFont);
    s.uiFont = Platform::userInterfaceFont(messageFont);
    s.hasUiFont = true;
    Settings::setFontDefaults([] { return Application::uiFont(); },
                              [] { return Application::defaultDataFont(); });

    setAttribute(Qt::AA_UseHighDpiPixmaps);
    setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    openAppSettings(QCoreApplication::applicationDirPath());
    s.colors = std::make_unique<Colors>();
    buildUnitIndex();
    installTransformPrototypes(transformFactories() + extraFactories);
    s.codecNames = buildCodecNames();
}

Application::~Application()
{
    releaseMemoryReserve();
    closeAppSettings();
    Settings::setFontDefaults({}, {});
    ApplicationState &s = state();
    s.colors.reset();
    removeTransformPrototypes();
    removeCreatedTempFiles();
    s.hasUiFont = false;
}

Application *Application::instance()
{
    return qobject_cast<Application *>(QCoreApplication::instance());
}

Settings *Application::settings()
{
    return appSettings();
}

bool Application::useIniFile()
{
    return switchSettingsToIniFile();
}

bool Application::useRegistry()
{
    return switchSettingsToRegistry();
}

Colors *Application::colors()
{
    std::unique_ptr<Colors> &colors = state().colors;
    if (!colors)
        colors = std::make_unique<Colors>();
    return colors.get();
}

QColor Application::color(ColourRole role)
{
    return colors()->color(role);
}

QFont Application::uiFont()
{
    const ApplicationState &s = state();
    return s.hasUiFont ? s.uiFont : Platform::userInterfaceFont(QGuiApplication::font());
}

QFont Application::defaultDataFont()
{
    QFont font = uiFont();
    font.setFamily(defaultDataFontFamily());
    return font;
}

QString Application::defaultDataFontFamily()
{
    return Platform::dataFontFamily();
}

QList<Transform *> Application::transformPrototypes()
{
    return installedTransformPrototypes();
}

Transform *Application::transformPrototype(const QString &identifier)
{
    return findTransformPrototype(installedTransformPrototypes(), identifier);
}

QStringList Application::codecNames()
{
    QStringList &names = state().codecNames;
    if (names.isEmpty())
        names = buildCodecNames();
    return names;
}

QString Application::documentFolder()
{
    return state().documentFolder;
}

QString Application::inputFolder()
{
    return state().inputFolder;
}

QString Application::outputFolder()
{
    return state().outputFolder;
}

void Application::setDocumentFolder(const QString &path)
{
    state().documentFolder = folderOfPath(path);
}

void Application::setInputFolder(const QString &path)
{
    state().inputFolder = folderOfPath(path);
}

void Application::setOutputFolder(const QString &path)
{
    state().outputFolder = folderOfPath(path);
}

QString Application::folderOfPath(const QString &path)
{
    const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    QString result = !folder.isEmpty() && QDir(folder).exists()
        ? folder
        : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    result = QDir::toNativeSeparators(result);
    appendDirSeparator(result);
    return result;
}

QString Application::applicationFolder()
{
    QString folder = QDir::toNativeSeparators(QDir(QCoreApplication::applicationDirPath()).absolutePath());
    appendDirSeparator(folder);
    return folder;
}

QString Application::executableFolder()
{
    QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    appendDirSeparator(folder);
    return folder;
}

QString Application::iniFilePath()
{
    return QDir::toNativeSeparators(appSettingsIniFilePath());
}

QString Application::tempFilePath(const QString &extension)
{
    return ::tempFilePath(extension);
}

void Application::heartBeatAndProcessEvents()
{
    if (Application *application = instance())
        emit application->heartBeat();
    QCoreApplication::processEvents();
}

int runMorvane(int &argc, char **argv, const TransformFactories &extraFactories)
{
    std::set_new_handler(outOfMemoryHandler);
    // Hashed containers iterate in the same order in every run.
    qSetGlobalQHashSeed(0);
    Platform::attachParentConsole();
    if (hasCliArgument(argc, argv)) {
        setCommandLineRun(true);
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
        code = QApplication::exec();
    }
    return code;
}
