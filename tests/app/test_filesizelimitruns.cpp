#include "coremetatypes.h"
#include "document/documentwriter.h"
#include "formats/spreadsheet/book.h"
#include "formats/spreadsheet/sheet.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "testdriver.h"
#include "testfiles.h"
#include "testregistry.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

// The most bytes a file of the run may take: far less than any output, more than its settings.
constexpr qint64 FileSizeLimit = 24 * 1024;

// Texts that pack badly, so that a workbook of them is larger than the limit too.
QString noiseText(QRandomGenerator &random)
{
    return QString::number(random.generate64(), 36) + QString::number(random.generate64(), 36);
}

// A workbook whose sheets "Other" and "Morvane" hold rows of such texts.
bool writeExistingWorkbook(Spreadsheet::Book::Kind kind, const QString &path, int rows)
{
    QRandomGenerator random(7);
    Spreadsheet::Book book(kind);
    book.addSheet(QStringLiteral("Other"))->writeStr(0, 0, QStringLiteral("kept"));
    Spreadsheet::Sheet *sheet = book.addSheet(QStringLiteral("Morvane"));
    for (int r = 0; r < rows; ++r) {
        sheet->writeStr(r, 0, noiseText(random));
        sheet->writeStr(r, 1, noiseText(random));
    }
    return book.save(path);
}

bool writeLimitDocument(const QString &documentPath, const QString &inputPath, FileType type,
                        const QString &outputPath, WriteMode mode)
{
    GraphScene scene;
    auto *input = new InputNode(FileType::DelimitedText, inputPath, QString(), QStringLiteral("in"));
    scene.addItem(input);
    input->connectToScene(&scene);
    auto *output = new OutputNode(type, outputPath, QString(), QStringLiteral("out"));
    output->setWriteMode(mode);
    scene.addItem(output);
    output->setPos(240, 0);
    output->connectToScene(&scene);
    scene.addItem(new Connection(input, output));
    return writeDocument(&scene, QString(), nullptr, documentPath, true, nullptr);
}

} // namespace

// The program as shipped, run under a limit on the size of the files it writes: every writer fails
// with the system's reason, its item ends in Error, the run ends with 4, a file it updates is left
// as it was and no copy made aside is left behind.
class TestFileSizeLimitRuns : public QObject
{
    Q_OBJECT

private slots:
    void writesFailWithTheReason_data();
    void writesFailWithTheReason();
};

void TestFileSizeLimitRuns::writesFailWithTheReason_data()
{
    QTest::addColumn<FileType>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("append");
    QTest::addColumn<int>("existingRows"); // -1: no file there before
    QTest::newRow("csv") << FileType::DelimitedText << "out.csv" << false << -1;
    QTest::newRow("json") << FileType::Json << "out.json" << false << -1;
    QTest::newRow("xlsx new") << FileType::ExcelXlsx << "out.xlsx" << false << -1;
    // Cut short while the workbook is copied, and while its new sheet is written.
    QTest::newRow("xlsx append") << FileType::ExcelXlsx << "book.xlsx" << true << 2000;
    QTest::newRow("xlsx sheet overwrite") << FileType::ExcelXlsx << "book.xlsx" << false << 10;
    QTest::newRow("xls new") << FileType::ExcelXls << "out.xls" << false << -1;
    QTest::newRow("xls sheet overwrite") << FileType::ExcelXls << "book.xls" << false << 10;
}

void TestFileSizeLimitRuns::writesFailWithTheReason()
{
    QFETCH(FileType, type);
    QFETCH(QString, name);
    QFETCH(bool, append);
    QFETCH(int, existingRows);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QRandomGenerator random(3);
    QByteArray csv = "id,text\n";
    for (int r = 0; r < 3000; ++r)
        csv += QByteArray::number(r) + ',' + noiseText(random).toLatin1() + '\n';
    QVERIFY(writeFile(dir.filePath("in.csv"), csv));
    const QString output = dir.filePath(name);
    if (existingRows >= 0) {
        const auto kind = type == FileType::ExcelXls ? Spreadsheet::Book::Xls : Spreadsheet::Book::Xlsx;
        QVERIFY(writeExistingWorkbook(kind, output, existingRows));
    }
    const QByteArray before = fileBytes(output);
    QVERIFY(writeLimitDocument(dir.filePath("run.transform"), dir.filePath("in.csv"), type, output,
                               append ? WriteMode::Append : WriteMode::Overwrite));
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);

    const TestDriverRun run
        = runProgram({"-cli", "-verbose", dir.filePath("run.transform")}, {}, {}, FileSizeLimit);

    QVERIFY2(run.finished && run.exitStatus == QProcess::NormalExit, qPrintable(run.output));
    QVERIFY2(run.exitCode == 4, qPrintable(run.output));
    QVERIFY2(run.output.contains(output), qPrintable(run.output));
    QVERIFY2(run.output.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(run.output));
    QVERIFY2(!run.output.contains("Unknown error"), qPrintable(run.output));
    QCOMPARE(fileBytes(output), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), files);
}

MORVANE_TEST(TestFileSizeLimitRuns)
#include "test_filesizelimitruns.moc"
