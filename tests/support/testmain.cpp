/*
 * Collects the test classes that register themselves during static initialization and runs them
 * one after another, or a single one named on the command line. Before the application object
 * exists, main points the user folders into a temporary home and fixes the platform and hash seed,
 * because Qt reads these early. Settings path and locale follow, and then the classes run in name
 * order with their failures added up.
 */
#include "sanitizeroptions.h"
#include "testregistry.h"

#include <QDir>
#include <QHash>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#ifdef MORVANE_TEST_GUI
#include <QApplication>
#else
#include <QGuiApplication>
#endif

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

std::map<std::string, TestRegistry::Factory> &registry()
{
    // Built on first use, since registrations in other source files may run before this file's own
    // statics are initialized.
    static std::map<std::string, TestRegistry::Factory> classes;
    return classes;
}

} // namespace

bool TestRegistry::add(const char *name, Factory factory)
{
    registry()[name] = std::move(factory);
    // The value exists so that MORVANE_TEST can call this from the initializer of a static bool.
    return true;
}

// Usage: tests_<area> [TestClass] [Qt Test options and functions], or tests_<area> --list-classes
int main(int argc, char *argv[])
{
    // Answered before any application object is made, so listing needs no platform plugin.
    if (argc == 2 && std::strcmp(argv[1], "--list-classes") == 0) {
        for (const auto &entry : registry())
            std::printf("%s\n", entry.first.c_str());
        return 0;
    }
    // No test may depend on the machine's display, home folder or locale.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = home.path() + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, QFile::encodeName(path));
    }

    // As the program does: hashed containers, and so the attributes of written documents, iterate
    // in one order.
    qSetGlobalQHashSeed(0);
#ifdef MORVANE_TEST_GUI
    QApplication app(argc, argv);
#else
    QGuiApplication app(argc, argv);
#endif
    QCoreApplication::setOrganizationName(QStringLiteral("Palvenor"));
    QCoreApplication::setApplicationName(QStringLiteral("Morvane"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path() + QStringLiteral("/settings"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    QStringList args = app.arguments();
    QString only;
    // The class name is taken out of the arguments, as Qt Test would otherwise read it as the name
    // of a test function to run.
    if (args.size() > 1 && registry().count(args.at(1).toStdString())) {
        only = args.takeAt(1);
    }

    int failures = 0;
    for (const auto &[name, factory] : registry()) {
        if (!only.isEmpty() && only != QString::fromStdString(name))
            continue;
        std::unique_ptr<QObject> test(factory());
        failures += QTest::qExec(test.get(), args);
        // A class may have changed the default locale; the next one starts from the same one
        // again.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    checkLeaksNow();
    std::printf("%s: %d test class(es), %d failure(s)\n", qPrintable(QCoreApplication::applicationName()),
                only.isEmpty() ? int(registry().size()) : 1, failures);
    // The count is not returned itself, because an exit status keeps 8 bits: 256 failures would
    // read as 0.
    return failures == 0 ? 0 : 1;
}
