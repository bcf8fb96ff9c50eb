#include "testdriver.h"
#include "testregistry.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

QString errorLine(const QString &text)
{
    return QStringLiteral("\033[31m %1 \033[0m\n").arg(text);
}

} // namespace

// Whole command-line runs of the program, as a script starts them.
class TestHeadlessRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile document(m_dir.filePath(QStringLiteral("doc.transform")));
        QVERIFY(document.open(QIODevice::WriteOnly));
    }

    void argumentErrorsAbort_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");

        const QString doc = m_dir.filePath(QStringLiteral("doc.transform"));
        const QString aborted = errorLine(QStringLiteral("Aborted processing"));
        QTest::newRow("no document") << QStringList {"-cli"}
                                     << errorLine(QStringLiteral("No .transform file specified.")) + aborted;
        QTest::newRow("version first") << QStringList {"--CLI", "-version"}
                                       << QStringLiteral("Morvane v2.10.0\n")
                + errorLine(QStringLiteral("No .transform file specified.")) + aborted;
        QTest::newRow("three dashes") << QStringList {"---cli", doc}
                                      << errorLine(QStringLiteral("Unrecognized argument: ---cli")) + aborted;
        QTest::newRow("file without value")
            << QStringList {"-cli", doc, "-file"}
            << errorLine(QStringLiteral("No value following -file argument")) + aborted;
        QTest::newRow("document not found")
            << QStringList {"-cli", "/no/such.transform"}
            << errorLine(QStringLiteral("'/no/such.transform' not found")) + aborted;
    }

    void argumentErrorsAbort()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        const TestDriverRun run = runTestDriver(QStringLiteral("close"), arguments);
        QVERIFY(run.finished);
        QCOMPARE(run.exitCode, 255);
        QCOMPARE(run.output, output);
    }

    void logFileNamedBeforeErrorGetsIt()
    {
        const QString log = m_dir.filePath(QStringLiteral("run.log"));
        for (int i = 0; i < 2; ++i) {
            const TestDriverRun run = runTestDriver(QStringLiteral("close"), {"-cli", "-log", log, "-Nope"});
            QCOMPARE(run.exitCode, 255);
        }
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()),
                 QStringLiteral("Unrecognized argument: -Nope\nAborted processing\n").repeated(2));
    }

private:
    QTemporaryDir m_dir;
};

MORVANE_TEST(TestHeadlessRun)
#include "test_headlessrun.moc"
