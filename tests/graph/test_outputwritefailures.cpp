#include "graph/outputnodewriter.h"

#include "core/dataset.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "coremetatypes.h"

// A write that fails says why, in the system's words, for every writer: the file's folder
// missing, the path a folder, the folder read-only, the disk full. The advice to close a file
// held open by another program is given only when one holds it.
class TestOutputWriteFailures : public QObject
{
    Q_OBJECT

private slots:
    void failuresGiveTheReason_data()
    {
        QTest::addColumn<FileType>("type");
        QTest::addColumn<QString>("target"); // in a fresh folder; an absolute path as it is
        QTest::addColumn<QString>("reason");
        const QList<QPair<FileType, const char *>> writers {{FileType::DelimitedText, "csv"},
                                                             {FileType::Json, "json"},
                                                             {FileType::ExcelXlsx, "xlsx"},
                                                             {FileType::ExcelXls, "xls"}};
        for (const auto &[type, extension] : writers) {
            const QString name = QString::fromLatin1(extension);
            QTest::newRow(qPrintable(name + " missing folder"))
                << type << "missing/out." + name << "does not exist";
            QTest::newRow(qPrintable(name + " folder as the output")) << type << "folder" << "is a folder";
            QTest::newRow(qPrintable(name + " read-only folder"))
                << type << "readonly/out." + name << "ermission denied";
        }
        // A workbook saved aside and moved into place would take the pipe's place.
        QTest::newRow("xlsx to a pipe") << FileType::ExcelXlsx << "pipe" << "is a device or pipe, not a file";
        QTest::newRow("xls to a pipe") << FileType::ExcelXls << "pipe" << "is a device or pipe, not a file";
        QTest::newRow("csv full disk") << FileType::DelimitedText << "/dev/full"
                                       << "No space left on device";
        QTest::newRow("json full disk") << FileType::Json << "/dev/full" << "No space left on device";
    }

    void failuresGiveTheReason()
    {
        QFETCH(FileType, type);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QVERIFY(QDir(dir.path()).mkdir("readonly"));
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600) == 0);
        const QString readOnly = dir.filePath("readonly");
        QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
        if (target.startsWith("readonly/")) {
            QFile probe(readOnly + "/probe");
            if (probe.open(QIODevice::WriteOnly))
                QSKIP("the read-only folder is writable here (run as root)");
        }
        if (target.startsWith('/') && !QFile::exists(target))
            QSKIP("no such device");
        const QString path = target.startsWith('/') ? target : dir.filePath(target);

        Dataset data;
        data.setColumnCount(2);
        data.setHeader({"a", "b"});
        for (int r = 0; r < 3000; ++r)
            data.appendRow({QString::number(r), "value"}, true);
        QStringList warnings, info;
        OutputNodeWriter writer;
        writer.fileType = type;
        writer.path = path;
        writer.options = OutputNodeOptions::forNewItem(type, path);
        writer.upstream = &data;
        writer.warnings = &warnings;
        writer.info = &info;
        const bool written = writer.write(data);
        QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QVERIFY(!written);
        const QString said = warnings.join('\n');
        QVERIFY2(said.contains(path), qPrintable(said));
        QVERIFY2(said.contains(reason), qPrintable(said));
        QVERIFY2(!said.contains("Unknown error"), qPrintable(said));
        QVERIFY2(!said.contains("already open"), qPrintable(said));
        // Nothing is left beside the target, and the pipe is still one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(QFileInfo::exists(dir.filePath("pipe")) && !QFileInfo(dir.filePath("pipe")).isFile());
    }
};

MORVANE_TEST(TestOutputWriteFailures)
#include "test_outputwritefailures.moc"
