/*
 * Checks how temporary files are named, created, listed and removed. Each test gets a new
 * directory of its own as TMPDIR, so numbering starts at 1 there whatever the real temporary
 * folder holds. The list of created files outlives a single test, which is why cleanup empties it
 * before the next one.
 */
#include "core/tempfiles.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestTempFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir *m_tempDir = nullptr;
    QByteArray m_savedTmpDir;

    QString tempFile(const QString &name) const { return m_tempDir->filePath(name); }

private slots:
    void init()
    {
        m_savedTmpDir = qgetenv("TMPDIR");
        m_tempDir = new QTemporaryDir;
        QVERIFY(m_tempDir->isValid());
        qputenv("TMPDIR", QFile::encodeName(m_tempDir->path()));
        // The paths compared in the tests rest on Qt following TMPDIR, so this is settled first.
        QCOMPARE(QDir::tempPath(), m_tempDir->path());
    }

    void cleanup()
    {
        // Runs while the directory and TMPDIR are still those the files were created under.
        removeCreatedTempFiles();
        qputenv("TMPDIR", m_savedTmpDir);
        delete m_tempDir;
        m_tempDir = nullptr;
    }

    void createdInTurn()
    {
        const QString first = tempFilePath(QStringLiteral("csv"));
        const QString second = tempFilePath(QStringLiteral("csv"));
        QCOMPARE(first, QDir::tempPath() + QStringLiteral("/morvane_1.csv"));
        QCOMPARE(second, QDir::tempPath() + QStringLiteral("/morvane_2.csv"));
        QVERIFY(QFile::exists(first));
        QVERIFY(QFile::exists(second));
        QCOMPARE(QFileInfo(first).size(), qint64(0));
        // Numbers run separately for each extension, so the first xlsx file is 1 although two csv
        // files exist.
        QCOMPARE(tempFilePath(QStringLiteral("xlsx")), QDir::tempPath() + QStringLiteral("/morvane_1.xlsx"));
        QCOMPARE(createdTempFiles().size(), 3);
    }

    void plantedFilesAreSkippedAndKept()
    {
        QFile planted(tempFile(QStringLiteral("morvane_1.csv")));
        QVERIFY(planted.open(QIODevice::WriteOnly));
        planted.write("theirs");
        planted.close();
        const QString target = tempFile(QStringLiteral("target"));
        // The target does not exist, so the link dangles and QFile::exists reports false for it.
        // Its name must still count as taken, since opening it for writing would create the
        // target.
        QVERIFY(QFile::link(target, tempFile(QStringLiteral("morvane_2.csv"))));

        const QString path = tempFilePath(QStringLiteral("csv"));
        QCOMPARE(path, QDir::tempPath() + QStringLiteral("/morvane_3.csv"));
        QVERIFY(!QFile::exists(target));

        removeCreatedTempFiles();
        QVERIFY(!QFile::exists(path));
        QVERIFY(QFile::exists(planted.fileName()));
        QVERIFY(QFileInfo(tempFile(QStringLiteral("morvane_2.csv"))).isSymLink());
        QVERIFY(planted.open(QIODevice::ReadOnly));
        QCOMPARE(planted.readAll(), QByteArray("theirs"));
        QVERIFY(createdTempFiles().isEmpty());
    }

    void privateToTheUser()
    {
        const QString path = tempFilePath(QStringLiteral("txt"));
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }

    void unusableFolderGivesNoPath_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("missing") << "missing";
        QTest::newRow("a file") << "plain";
    }

    void unusableFolderGivesNoPath()
    {
        QFETCH(QString, folder);
        // The file exists in both cases, so "plain" names something that is not a folder, while
        // "missing" names nothing.
        QFile plain(tempFile(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        qputenv("TMPDIR", QFile::encodeName(tempFile(folder)));
        QCOMPARE(tempFilePath(QStringLiteral("csv")), QString());
        QVERIFY(createdTempFiles().isEmpty());
    }
};

MORVANE_TEST(TestTempFiles)
#include "test_tempfiles.moc"
