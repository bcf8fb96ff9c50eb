#pragma once

#include "core/enums.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

class Colors;
class Settings;

// The process-wide services of the application object that every layer asks for: settings,
// colours, fonts, codec names, default folders, temporary files and the heartbeat. They are
// static and need no application object; Application offers them under its own name.
class ApplicationServices
{
public:
    // Never keep the pointer: a store switch replaces the store.
    static Settings *settings();
    static bool useIniFile();
    static bool useRegistry();

    static Colors *colors();
    static QColor color(ColourRole role);

    // The message font, one point larger when it is below 10 points.
    static QFont uiFont();
    // The user-interface font in the data tables' fixed-width family.
    static QFont defaultDataFont();
    static QString defaultDataFontFamily();

    // The names of the available text codecs, ascending, without the aliases of codecs named
    // earlier in the toolkit's list.
    static QStringList codecNames();

    // The folders of the last document, input and output, each ending in "/". A path whose
    // folder does not exist sets the Documents folder.
    static QString documentFolder();
    static QString inputFolder();
    static QString outputFolder();
    static void setDocumentFolder(const QString &path);
    static void setInputFolder(const QString &path);
    static void setOutputFolder(const QString &path);
    static QString folderOfPath(const QString &path);

    static QString applicationFolder();
    static QString executableFolder();
    static QString iniFilePath();

    // A new temporary file, removed when the program ends.
    static QString tempFilePath(const QString &extension);

    // Lets long work on the user-interface thread repaint, show activity and take a Stop.
    static void heartBeatAndProcessEvents();

    // Whether the program's application object has started the services; false in tests that
    // run without one.
    static bool servicesStarted();

protected:
    // The application object's start: its user-interface font, the colour holder, the codec
    // names, and what each heartbeat tells it.
    static void startServices(const QFont &uiFont, std::function<void()> heartBeat);
    static void stopServices();
};
