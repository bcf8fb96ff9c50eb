#pragma once

#include "app/registry.h"
#include "services/applicationservices.h"
#include "services/fatal.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class Transform;

// The program's application object. It sets up fonts, style, the settings store, the colour
// holder and the transform prototypes, and its event delivery carries the exception policy.
//
// The services are static members of ApplicationServices: they hold process-wide state, so code
// and tests reach them as Application::inputFolder() whether or not an application object exists;
// the layers below this one reach them as ApplicationServices::inputFolder().
class Application : public QApplication, public ApplicationServices
{
    Q_OBJECT

public:
    // The transforms of extraFactories are registered after the program's own.
    Application(int &argc, char **argv, const TransformFactories &extraFactories = {});
    ~Application() override;

    // The application object, or null when there is none or it is of another class.
    static Application *instance();

    // Sorted by display name ignoring case.
    static QList<Transform *> transformPrototypes();
    static Transform *transformPrototype(const QString &identifier);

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
