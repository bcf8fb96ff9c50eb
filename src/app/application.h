#pragma once

#include "app/fatal.h"
#include "app/registry.h"
#include "core/enums.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class Colors;
class Settings;
class Transform;

// The program's application object. It sets up fonts, style, the settings store, the colour
// holder and the transform prototypes, and its event delivery carries the exception policy.
//
// The services are static members: they hold process-wide state, so code and tests reach them
// as Application::inputFolder() whether or not an application object exists.
class Application : public QApplication
{
    Q_OBJECT

public:
    // The transforms of extraFactories are registered after the program's own.
    Application(int &argc, char **argv, const TransformFactories &extraFactories = {});
    ~Application() override;

    // The application object, or null when there is none or it is of another class.
    static Application *instance();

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

    // Sorted by display name ignoring case.
    static QList<Transform *> transformPrototypes();
    static Transform *transformPrototype(const QString &identifier);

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

    bool notify(QObject *receiver, QEvent *event) override;
    // Stops every run, clears the data, tells the user, saves the auto-recovery copy and ends the
    // process with the kind's exit code.
    [[noreturn]] static void fatalExit(FatalKind kind, const QString &what = QString());

signals:
    void heartBeat();
};

// The program: start-up, the main window, the event loop and the ordered tear-down. Returns the
// exit code.
int runMorvane(int &argc, char **argv, const TransformFactories &extraFactories = {});
