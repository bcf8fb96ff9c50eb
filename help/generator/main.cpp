// Writes the help pages that list what the program holds, copies the written pages beside them
// and lists them all in the project that Qt's help generator compiles.
//
// Usage: morvane_helpgen PAGES_FOLDER TRANSFORMS_FOLDER OUTPUT_FOLDER

#include "helpproject.h"
#include "pages.h"

#include "app/registry.h"
#include "services/settings.h"
#include "transforms/transformprototypes.h"
#include "transforms/unitindex.h"
#include "ui/mainwindow/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Returns the exit status, so that main can report and leave in one statement.
int fail(const QString &text)
{
    std::fprintf(stderr, "helpgen: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4)
        return fail(QStringLiteral("usage: morvane_helpgen PAGES_FOLDER TRANSFORMS_FOLDER OUTPUT_FOLDER"));
    // The main window is built with default settings, away from the user's own and any display.
    QTemporaryDir home;
    if (!home.isValid())
        return fail(QStringLiteral("no temporary folder"));
    // Each variable gets its own folder, such as xdg_config_home for XDG_CONFIG_HOME. Access is
    // for the owner alone, as the runtime folder requires.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = home.path() + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, QFile::encodeName(path));
    }
    // Must be set before the application object is made, since that is when Qt loads its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Palvenor"));
    QCoreApplication::setApplicationName(QStringLiteral("Morvane"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // The path and format are set before the settings are opened, so that user settings in this
    // format resolve to the temporary folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path() + QStringLiteral("/settings"));
    openAppSettings(home.path());

    const QString pagesFolder = QString::fromLocal8Bit(argv[1]);
    const QString guideFolder = QString::fromLocal8Bit(argv[2]);
    const QString outputFolder = QString::fromLocal8Bit(argv[3]);
    // Empties the output so that pages dropped since the last run do not linger. The folder is
    // deleted with whatever it holds, so it must be one used for this output alone.
    QDir(outputFolder).removeRecursively();
    if (!QDir().mkpath(outputFolder))
        return fail(QStringLiteral("cannot make %1").arg(outputFolder));

    HelpProject project(outputFolder);
    const QDir pages(pagesFolder);
    for (const QString &name : pages.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        if (!project.copyPage(pages.filePath(name)))
            return fail(QStringLiteral("cannot copy %1").arg(name));
    }
    // Stylesheets and images enter the file list but have no topic, so the contents need not name
    // them.
    for (const QString &name :
         pages.entryList({QStringLiteral("*.css"), QStringLiteral("*.png")}, QDir::Files)) {
        if (!project.copyFile(pages.filePath(name)))
            return fail(QStringLiteral("cannot copy %1").arg(name));
    }

    // The examples run the transforms as the program does, with the units it knows.
    buildUnitIndex();
    QList<Transform *> prototypes = buildTransformPrototypes(transformFactories());
    QString transformError;
    const bool transformsWritten = writeTransformPages(project, prototypes, guideFolder, &transformError);
    // Freed before the result is looked at, so both outcomes release the prototypes.
    deleteTransformPrototypes(prototypes);
    if (!transformsWritten)
        return fail(transformError);

    bool written = writeCommandLinePage(project) && writeFileFormatsPage(project);
    {
        // The block ends the window's life before the settings are closed and the application
        // object goes.
        auto window = std::make_unique<MainWindow>();
        written = written && writeShortcutsPage(project, window.get());
    }
    if (!written)
        return fail(QStringLiteral("cannot write the pages in %1").arg(outputFolder));

    QString error;
    // Runs after the last page is made, because a page named in the contents but not yet recorded
    // is an error. The contents file itself is not copied: the filters above take html, css and
    // png files.
    if (!project.writeProject(pages.filePath(QStringLiteral("contents.txt")), &error))
        return fail(error);
    closeAppSettings();
    return 0;
}
