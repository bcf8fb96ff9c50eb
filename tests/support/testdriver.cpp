/*
 * Runs the program under test in child processes whose home, settings and user folders sit in a
 * temporary folder, so that a run neither reads nor changes those of the person running the tests.
 * A blocking run builds the environment, starts the child, waits, then gathers exit state, output
 * and settings text before the folder goes away. A run left going hands its folder and process to
 * the caller, who follows it line by line. The child programs are found relative to the folder of
 * the test executable, so a QCoreApplication must exist before a run is started.
 */
#include "testdriver.h"

#include "document/batchvalues.h"
#include "document/documentwriter.h"
#include "graph/graphscene.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>

QProcessEnvironment testRunEnvironment(const QString &home, const QString &driverCase,
                                       const QProcessEnvironment &extra)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!driverCase.isEmpty())
        environment.insert(QStringLiteral("MORVANE_DRIVER_CASE"), driverCase);
    // Leak checks cover every run, those that end through exit() too (see exitProcess); the
    // shipped program has no suppressions of its own.
    if (!environment.contains(QStringLiteral("LSAN_OPTIONS")))
        environment.insert(QStringLiteral("LSAN_OPTIONS"),
                           QStringLiteral("suppressions=" MORVANE_LSAN_SUPPRESSIONS ":print_suppressions=0"));
    environment.insert(QStringLiteral("HOME"), home);
    // Lower-cased names become the folders, so XDG_CONFIG_HOME points to home +
    // "/xdg_config_home", the folder the settings path below relies on.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = home + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(path);
        // A runtime folder has to be accessible to its owner alone, or Qt warns about its
        // permissions, and that would end up in the captured output.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QString::fromLatin1(name), path);
    }
    // The first-run welcome is a modal window that nobody would close.
    const QString settingsFolder = home + QStringLiteral("/xdg_config_home/Palvenor");
    QDir().mkpath(settingsFolder);
    // Opening for writing truncates, so a second call with the same home puts the file back to
    // these two lines and drops what an earlier run saved.
    QFile settings(settingsFolder + QStringLiteral("/Morvane.conf"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[General]\nshow_getting_started=false\n");
    settings.close();
    // Applied last, so that a caller can override everything set above: an extra with LSAN_OPTIONS
    // empty, for example, removes the suppressions just inserted.
    for (const QString &key : extra.keys()) {
        const QString value = extra.value(key);
        if (value.isEmpty())
            environment.remove(key);
        else
            environment.insert(key, value);
    }
    return environment;
}

namespace {

QString driverProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/morvane_testdriver");
}

// A child whose files may grow to a limit, with the signal at that limit as a fresh process has it:
// ignored here, it would stay ignored in the child whatever the program does.
class LimitedProcess : public QProcess
{
public:
    explicit LimitedProcess(qint64 fileSizeLimit)
        : m_fileSizeLimit(fileSizeLimit)
    { }

protected:
    // Runs in the child between fork and exec, so the limit and the signal action change there and
    // the test process keeps its own.
    void setupChildProcess() override
    {
        if (m_fileSizeLimit <= 0)
            return;
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Lowers the soft limit alone; the hard one goes back as getrlimit read it, since
        // setrlimit refuses a soft limit above the hard one.
        limit.rlim_cur = rlim_t(m_fileSizeLimit);
        setrlimit(RLIMIT_FSIZE, &limit);
    }

private:
    qint64 m_fileSizeLimit;
};

TestDriverRun runProcess(const QString &program, const QString &driverCase, const QStringList &arguments,
                         const QProcessEnvironment &extra, const QString &workingFolder,
                         qint64 fileSizeLimit = 0)
{
    // Returned as it is when there is no temporary folder: not finished, with exit code -1.
    TestDriverRun run;
    // Declared before the process, so it is destroyed after it and the child never outlives its
    // folders.
    QTemporaryDir home;
    if (!home.isValid())
        return run;

    LimitedProcess process(fileSizeLimit);
    process.setProcessEnvironment(testRunEnvironment(home.path(), driverCase, extra));
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A cap against a hung run, far above what a run takes.
    run.finished = process.waitForFinished(120000);
    // Reached by a run over the cap and by a program that did not start. The second wait collects
    // the killed child so that its status and last output can be read; finished stays false, which
    // tells this case from a normal end.
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitStatus = process.exitStatus();
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAll());
    // Read once the child has ended and before home is destroyed, which deletes the file.
    const QString settingsFile = home.path() + QStringLiteral("/xdg_config_home/Palvenor/Morvane.conf");
    QFile file(settingsFile);
    if (file.open(QIODevice::ReadOnly))
        run.settingsText = QString::fromUtf8(file.readAll());
    return run;
}

} // namespace

TestDriverRun runTestDriver(const QString &driverCase, const QStringList &arguments,
                            const QProcessEnvironment &extra, const QString &workingFolder)
{
    return runProcess(driverProgram(), driverCase, arguments, extra, workingFolder);
}

// Null means that the temporary folder could not be made. A program that fails to start still
// gives a run, and waitForLine then returns false.
std::unique_ptr<RunningTestDriver> startTestDriver(const QString &driverCase, const QStringList &arguments,
                                                   const QProcessEnvironment &extra)
{
    auto run = std::make_unique<RunningTestDriver>();
    if (!run->home.isValid())
        return nullptr;
    run->process.setProcessEnvironment(testRunEnvironment(run->home.path(), driverCase, extra));
    run->process.setProcessChannelMode(QProcess::MergedChannels);
    run->process.start(driverProgram(), arguments);
    return run;
}

// Consumes the lines it passes, so calls have to follow the order of the output: after waiting for
// the second of two lines, a wait for the first finds nothing. Lines after the match stay unread
// for the next call. Both ends of a line are trimmed, so start must not begin with a space.
bool RunningTestDriver::waitForLine(const QString &start, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // Lines already received are used up before the state is looked at, so a line printed just
        // before the child ended still counts.
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            output += line + QLatin1Char('\n');
            if (line.startsWith(start))
                return true;
        }
        if (process.state() == QProcess::NotRunning)
            return false;
        // Waits in short slices so that the end of the child and the timeout are noticed even when
        // nothing is printed.
        process.waitForReadyRead(100);
    }
    return false;
}

// The empty driver case adds no MORVANE_DRIVER_CASE to the environment.
TestDriverRun runProgram(const QStringList &arguments, const QProcessEnvironment &extra,
                         const QString &workingFolder, qint64 fileSizeLimit)
{
    return runProcess(QCoreApplication::applicationDirPath() + QStringLiteral("/../src/app/morvane"),
                      QString(), arguments, extra, workingFolder, fileSizeLimit);
}

bool writeEmptyDocument(const QString &path)
{
    GraphScene scene;
    BatchValues batchValues;
    return writeDocument(&scene, QString(), &batchValues, path, true, nullptr);
}

QStringList withEmptyDocument(QStringList arguments, const QString &folder)
{
    // Just an argument that is exactly "DOC" counts: "DOCS" or "a/DOC" stays as it is. If the
    // document cannot be written, the arguments come back unchanged.
    const QString path = folder + QStringLiteral("/empty.transform");
    if (arguments.contains(QStringLiteral("DOC")) && writeEmptyDocument(path))
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^DOC$")), path);
    return arguments;
}
