/*
 * Answers static calls from one process-wide state object, created at the first call that needs
 * it. startServices() puts the font, a new colour holder and the heartbeat into it, and
 * stopServices() takes them out again. The colours and the font also work outside that span: the
 * holder is made on demand and the font derived from the application font. Settings are not part
 * of this state; those calls go straight to the settings functions.
 */
#include "services/applicationservices.h"

#include "core/paths.h"
#include "core/tempfiles.h"
#include "platform/systemfonts.h"
#include "services/colors.h"
#include "services/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSet>
#include <QStandardPaths>
#include <QTextCodec>

#include <algorithm>
#include <memory>

namespace {

struct ApplicationState
{
    std::unique_ptr<Colors> colors;
    QFont uiFont;
    // Tells whether uiFont was given at the start, which a default-constructed QFont could not
    // show.
    bool hasUiFont = false;
    QStringList codecNames;
    QString documentFolder;
    QString inputFolder;
    QString outputFolder;
    std::function<void()> heartBeat;
    bool started = false;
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
        // A name stays only if no codec before it had it as name or alias: once a codec "A" with
        // the alias "B" is passed, a later "B" is dropped.
        if (!aliasesSeen.contains(name))
            names.append(QString::fromLatin1(name));
        // The toolkit lists some names twice ("UTF-8" from two codec sources).
        aliasesSeen.insert(name);
        if (const QTextCodec *codec = QTextCodec::codecForName(name)) {
            for (const QByteArray &alias : codec->aliases())
                aliasesSeen.insert(alias);
        }
    }
    // QString compares by code unit here, so capitals come before small letters.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

Settings *ApplicationServices::settings()
{
    return appSettings();
}

bool ApplicationServices::useIniFile()
{
    return switchSettingsToIniFile();
}

bool ApplicationServices::useRegistry()
{
    return switchSettingsToRegistry();
}

// The state keeps ownership. startServices() replaces the holder and stopServices() destroys it,
// so a pointer obtained earlier must not be used after either.
Colors *ApplicationServices::colors()
{
    std::unique_ptr<Colors> &colors = state().colors;
    if (!colors)
        colors = std::make_unique<Colors>();
    return colors.get();
}

QColor ApplicationServices::color(ColourRole role)
{
    return colors()->color(role);
}

QFont ApplicationServices::uiFont()
{
    const ApplicationState &s = state();
    return s.hasUiFont ? s.uiFont : Platform::userInterfaceFont(QGuiApplication::font());
}

QFont ApplicationServices::defaultDataFont()
{
    QFont font = uiFont();
    font.setFamily(defaultDataFontFamily());
    return font;
}

QString ApplicationServices::defaultDataFontFamily()
{
    return Platform::dataFontFamily();
}

QStringList ApplicationServices::codecNames()
{
    // Built at the first call and kept, also across stopServices().
    QStringList &names = state().codecNames;
    if (names.isEmpty())
        names = buildCodecNames();
    return names;
}

QString ApplicationServices::documentFolder()
{
    return state().documentFolder;
}

QString ApplicationServices::inputFolder()
{
    return state().inputFolder;
}

QString ApplicationServices::outputFolder()
{
    return state().outputFolder;
}

void ApplicationServices::setDocumentFolder(const QString &path)
{
    state().documentFolder = folderOfPath(path);
}

void ApplicationServices::setInputFolder(const QString &path)
{
    state().inputFolder = folderOfPath(path);
}

void ApplicationServices::setOutputFolder(const QString &path)
{
    state().outputFolder = folderOfPath(path);
}

// QFileInfo takes what follows the last slash as a file name: "/data/in.csv" and "/data/in" both
// give "/data/", while "/data/in/" gives "/data/in/". A relative path is resolved against the
// current directory.
QString ApplicationServices::folderOfPath(const QString &path)
{
    const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    QString result = !folder.isEmpty() && QDir(folder).exists()
        ? folder
        : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    result = QDir::toNativeSeparators(result);
    appendDirSeparator(result);
    return result;
}

QString ApplicationServices::applicationFolder()
{
    QString folder = QDir::toNativeSeparators(QDir(QCoreApplication::applicationDirPath()).absolutePath());
    appendDirSeparator(folder);
    return folder;
}

QString ApplicationServices::executableFolder()
{
    QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    appendDirSeparator(folder);
    return folder;
}

QString ApplicationServices::iniFilePath()
{
    return QDir::toNativeSeparators(appSettingsIniFilePath());
}

QString ApplicationServices::tempFilePath(const QString &extension)
{
    // The leading :: selects the global function; without it this method would call itself without
    // end.
    return ::tempFilePath(extension);
}

void ApplicationServices::heartBeatAndProcessEvents()
{
    // Nothing is set before the start or after the stop, yet events are processed all the same.
    // Their handlers run inside this call, so the caller must expect its surroundings to have
    // changed when it returns.
    if (state().heartBeat)
        state().heartBeat();
    QCoreApplication::processEvents();
}

void ApplicationServices::startServices(const QFont &uiFont, std::function<void()> heartBeat)
{
    ApplicationState &s = state();
    s.uiFont = uiFont;
    s.hasUiFont = true;
    s.colors = std::make_unique<Colors>();
    s.heartBeat = std::move(heartBeat);
    s.started = true;
}

bool ApplicationServices::servicesStarted()
{
    return state().started;
}

void ApplicationServices::stopServices()
{
    // The folders and codec names stay. The stored font stays too, but with its flag cleared
    // uiFont() goes back to the application font.
    ApplicationState &s = state();
    s.colors.reset();
    s.hasUiFont = false;
    s.heartBeat = nullptr;
    s.started = false;
}
