/*
 * Checks the report lines, the log file, the recognition of the cli option and exitProcess(). The
 * log file and the command-line flag are process-wide, so cleanup() resets both after a test.
 * Standard error is captured by pointing its descriptor at a temporary file. Since exitProcess()
 * ends the program that calls it, exitProcessCleansUp() starts this same test program again with
 * exitProcessChild() alone and inspects what the child leaves behind.
 */
#include "services/runcontrol.h"

#include "core/tempfiles.h"
#include "testregistry.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

// Report lines, the log file, the command-line option test and the process exit.
class TestRunControl : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void reportLineBytes();
    void logFileOnlyInCommandLineRun();
    void unopenableLogFile();
    void cliArgument_data();
    void cliArgument();
    void cliAmongArguments_data();
    void cliAmongArguments();
    void exitProcessCleansUp();
    void exitProcessChild();
};

namespace {

// Captures what is written to standard error while it lives.
class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        // Opened first because a QTemporaryFile has no usable handle before that.
        m_file.open();
        // Sends text still buffered to the real standard error, so that it does not end up in the
        // capture.
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        // Redirects the descriptor itself, which catches stdio output and direct writes alike.
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardErrorCapture() { restore(); }

    // Ends the capture and returns what it holds; later output goes to the real standard error
    // again. The seek is needed because the duplicated descriptor shares its position with the
    // file, which stands at the end of the captured text.
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        // Both text() and the destructor come here; the second call must not use the descriptor
        // that the first one closed.
        if (m_saved < 0)
            return;
        // Flushed while the descriptor still points to the file, or the last lines would miss the
        // capture.
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    // Owned duplicate of the real standard error, or -1 once it has been put back and closed.
    int m_saved = -1;
};

// A file that cannot be opened reads as empty, so a missing log fails the comparison with its
// expected text.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestRunControl::cleanup()
{
    closeLogFile();
    setCommandLineRun(false);
}

void TestRunControl::reportLineBytes()
{
    StandardErrorCapture capture;
    logInfo("Input file: a.csv, OK");
    logError("Aborted processing");
    // An information line goes out as it is; an error gets a space on either side and the escape
    // codes for red and reset.
    QCOMPARE(capture.text(), QByteArray("Input file: a.csv, OK\n\033[31m Aborted processing \033[0m\n"));
}

void TestRunControl::logFileOnlyInCommandLineRun()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Run.LOG");
    {
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("earlier\n");
    }
    QVERIFY(openLogFile(path));
    StandardErrorCapture capture;
    // The file is open but the command-line flag is not yet set, so this line must stay out of it.
    logInfo("window run");
    setCommandLineRun(true);
    logInfo("Start processing");
    logError("Transform: 'Sort' (Id=3), Error");
    closeLogFile();
    logInfo("after closing");
    // Called to put standard error back before the comparison; its text is not needed.
    capture.text();
    // The earlier content is kept and appended to, and the error stands there without its colour
    // codes.
    QCOMPARE(readFile(path), QByteArray("earlier\nStart processing\nTransform: 'Sort' (Id=3), Error\n"));
}

void TestRunControl::unopenableLogFile()
{
    QTemporaryDir folder;
    // A folder cannot be opened for writing as a file, whatever the user's rights.
    QVERIFY(!openLogFile(folder.path()));
    setCommandLineRun(true);
    StandardErrorCapture capture;
    logInfo("still reported");
    QCOMPARE(capture.text(), QByteArray("still reported\n"));
}

void TestRunControl::cliArgument_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("cli");
    QTest::newRow("one dash") << "-cli" << true;
    QTest::newRow("two dashes, upper case") << "--CLI" << true;
    QTest::newRow("mixed case") << "-Cli" << true;
    QTest::newRow("three dashes") << "---cli" << false;
    QTest::newRow("no dash") << "cli" << false;
    QTest::newRow("longer") << "-client" << false;
}

void TestRunControl::cliArgument()
{
    QFETCH(QString, argument);
    QFETCH(bool, cli);
    QCOMPARE(isCliArgument(argument), cli);
}

void TestRunControl::cliAmongArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("cli");
    QTest::newRow("after the document") << QStringList {"morvane", "doc.transform", "--cli"} << true;
    QTest::newRow("none") << QStringList {"morvane", "doc.transform", "-verbose"} << false;
    // The word after -LOG is taken as its file name, so -cli does not count as the option here.
    QTest::newRow("log file named like the option")
        << QStringList {"morvane", "-LOG", "-cli", "doc.transform"} << false;
    // --cli is used up as the value of -file, and the -cli after it is the one that counts.
    QTest::newRow("file value") << QStringList {"morvane", "-file", "--cli", "-cli"} << true;
}

void TestRunControl::cliAmongArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, cli);
    // Owns the characters that argv points into, so it has to live until hasCliArgument() has
    // returned.
    QList<QByteArray> bytes;
    QVector<const char *> argv;
    for (const QString &argument : arguments)
        bytes.append(argument.toLocal8Bit());
    for (const QByteArray &argument : bytes)
        argv.append(argument.constData());
    QCOMPARE(hasCliArgument(argv.size(), argv.data()), cli);
}

void TestRunControl::exitProcessCleansUp()
{
    QTemporaryDir folder;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Tells the child where to log, and its presence is what makes exitProcessChild() act.
    environment.insert("MORVANE_EXIT_CHILD_LOG", folder.filePath("child.log"));
    // The child never returns from main, so whatever it leaves in its temporary folder goes with ours.
    environment.insert("TMPDIR", folder.path());
    // It ends through exit() by design, with the test objects still held: no leak report.
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {"TestRunControl", "exitProcessChild"});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 3);

    const QByteArray output = child.readAllStandardError();
    const int start = output.indexOf("temp: ");
    QVERIFY2(start >= 0, output.constData());
    // Takes the rest of the line after the 6 characters of "temp: ". With the label at 10 and the
    // line end at 40, the path starts at 16 and is 40 - 10 - 6 = 24 characters long.
    const QString tempPath
        = QString::fromUtf8(output.mid(start + 6, output.indexOf('\n', start) - start - 6));
    // Shows that the child used the TMPDIR given to it, so the next check looks at a path inside
    // our folder.
    QVERIFY(tempPath.startsWith(folder.path()));
    QVERIFY(!QFile::exists(tempPath));
    // The last line logged before the exit must have reached the file.
    QVERIFY(readFile(folder.filePath("child.log")).endsWith("last line\n"));
}

// Runs only as the child of exitProcessCleansUp.
void TestRunControl::exitProcessChild()
{
    const QString logPath = qEnvironmentVariable("MORVANE_EXIT_CHILD_LOG");
    // In an ordinary run the variable is unset and the test passes here; going on would end the
    // whole test program.
    if (logPath.isEmpty())
        return;
    // Needed before logging, since the log file takes lines in a command-line run alone.
    setCommandLineRun(true);
    QVERIFY(openLogFile(logPath));
    logInfo("temp: " + tempFilePath("csv"));
    logError("last line");
    exitProcess(3);
}

MORVANE_TEST(TestRunControl)
#include "test_runcontrol.moc"
