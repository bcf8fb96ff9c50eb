/*
 * Runs OutputNodeWriter directly, without a scene or node, in the mode where a column of the data
 * names the file each row goes to. setRows() fills m_data with a value and a path per row,
 * writer() builds a writer around it, and write() groups the rows and writes the files. The order
 * matters: writer() reads the id of the files column out of m_data, so the data has to be there
 * first. Results come back through the warning and info lists, writtenPaths and the files
 * themselves.
 */
#include "graph/outputnodewriter.h"

#include "core/dataset.h"
#include "services/settings.h"
#include "test_outputnodefiles.h"
#include "testregistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestOutputNodeMultiFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir *m_dir = nullptr;
    QStringList m_warnings;
    QStringList m_info;
    Dataset m_data;
    QStringList m_shownTexts;
    // The answer the confirmation gets. It is read when the question comes, so a test may change
    // it after writer().
    bool m_accept = true;

    QString filePath(const QString &name) const { return m_dir->filePath(name); }

    // Rows of (value, file) with the file in column 2.
    void setRows(const QList<QStringList> &rows)
    {
        m_data = Dataset();
        m_data.setColumnCount(2);
        m_data.setHeader({"v", "file"});
        for (const QStringList &row : rows)
            m_data.appendRow(row, true);
        // writer() looks up the files column by id, so the ids must exist by then.
        m_data.assignNewColumnIds(4);
    }

    // Gives a writer set up for multiple files, with the confirmation left on. It only points at
    // m_data, m_warnings and m_info, and the lists are emptied here, so a second call also wipes
    // what an earlier writer reported.
    OutputNodeWriter writer()
    {
        m_warnings.clear();
        m_info.clear();
        m_shownTexts.clear();
        OutputNodeWriter writer;
        writer.path = filePath("unused.csv");
        writer.options.singleOrMulti = OutputFiles::MultipleFiles;
        writer.options.filesColumnId = m_data.columnId(ColumnIndex(1));
        writer.options.lineEndings = LineEnding::Unix;
        writer.options.bom = false;
        writer.upstream = &m_data;
        writer.warnings = &m_warnings;
        writer.info = &m_info;
        writer.confirm = [this](const QString &title, const QString &text) {
            m_shownTexts.append(title + "|" + text);
            return m_accept;
        };
        return writer;
    }

private slots:
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        // One object runs all the tests, so a refusal set by one must not reach the next.
        m_accept = true;
    }

    void cleanup() { delete m_dir; }

    void rowsAreGroupedByFileInRowOrder()
    {
        const QString a = filePath("a.csv");
        const QString b = filePath("b.csv");
        // Spaces around a path are trimmed, so rows 1, 3 and 5 go to a.csv and rows 2 and 4 to
        // b.csv. Files are reported in the order they first appear.
        setRows({{"1", a}, {"2", b}, {"3", " " + a + " "}, {"4", b}, {"5", a}});
        OutputNodeWriter w = writer();
        w.options.multiFileConfirm = false;
        QVERIFY(w.write(m_data));
        QCOMPARE(fileBytes(a), QByteArray("v\n1\n3\n5\n"));
        QCOMPARE(fileBytes(b), QByteArray("v\n2\n4\n"));
        QCOMPARE(w.writtenPaths, QStringList({a, b}));
        QCOMPARE(m_info,
                 QStringList({"Written to '" + a + "'", "Written to '" + b + "'", "2 file(s) written"}));
        QVERIFY(m_shownTexts.isEmpty());
    }

    void bracketsInTextFileNamesAreKept()
    {
        // For a workbook, brackets after the path name a sheet, see
        // sheetsOfOneWorkbookAreSeparateTargets(). A text file has no sheets, so here they belong
        // to the file name and the rows end up in two files.
        const QString north = filePath("report[north].csv");
        const QString south = filePath("report[south].csv");
        setRows({{"1", north}, {"2", south}});
        OutputNodeWriter w = writer();
        w.options.multiFileConfirm = false;
        QVERIFY(w.write(m_data));
        QCOMPARE(fileBytes(north), QByteArray("v\n1\n"));
        QCOMPARE(fileBytes(south), QByteArray("v\n2\n"));
        QCOMPARE(w.writtenPaths, QStringList({north, south}));
        QVERIFY(m_info.contains("2 file(s) written"));
    }

    void newModeCountsOnlyFilesWritten_data()
    {
        QTest::addColumn<bool>("withNewFile");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("lastLine");
        // A run that writes no file counts as failed, though no write went wrong.
        QTest::newRow("every file exists") << false << false << "0 files written";
        QTest::newRow("one file is new") << true << true << "1 file(s) written";
    }

    void newModeCountsOnlyFilesWritten()
    {
        QFETCH(bool, withNewFile);
        QFETCH(bool, result);
        QFETCH(QString, lastLine);
        const QString old = filePath("old.csv");
        QVERIFY(writeFileBytes(old, "kept\n"));
        QList<QStringList> rows {{"1", old}};
        if (withNewFile)
            rows.append({"2", filePath("new.csv")});
        setRows(rows);
        OutputNodeWriter w = writer();
        w.options.multiFileConfirm = false;
        w.options.writeMode = WriteMode::New;
        QCOMPARE(w.write(m_data), result);
        QCOMPARE(fileBytes(old), QByteArray("kept\n"));
        QVERIFY(m_warnings.contains("Write mode='New' and '" + old + "' already exists"));
        // The closing count is an info line on success and a warning on failure, so both lists are
        // searched.
        QVERIFY((m_info + m_warnings).contains(lastLine));
        QVERIFY(!m_info.contains("Written to '" + old + "'"));
        QCOMPARE(w.writtenPaths.size(), withNewFile ? 1 : 0);
    }

    void noFilesColumn()
    {
        setRows({{"1", filePath("a.csv")}});
        OutputNodeWriter w = writer();
        w.options.filesColumnId = ColumnId();
        // A column not chosen is a warning and not a failure, unlike a run whose rows yield no
        // file.
        QVERIFY(w.write(m_data));
        QCOMPARE(m_warnings, QStringList {"No column set for 'Files column'.\n"});
        QVERIFY(!QFile::exists(filePath("a.csv")));
    }

    void rowWarningsAreCapped()
    {
        QList<QStringList> rows;
        for (int i = 0; i < 1200; ++i)
            rows.append(QStringList {QString::number(i), QString()});
        setRows(rows);
        OutputNodeWriter w = writer();
        QVERIFY(!w.write(m_data));
        // 1000 row warnings, the '...etc' line and the closing count make 1002; the other 200 rows
        // go unreported.
        QCOMPARE(m_warnings.size(), 1002);
        QCOMPARE(m_warnings.at(0), QString("Empty value for row 1"));
        QCOMPARE(m_warnings.at(999), QString("Empty value for row 1000"));
        QCOMPARE(m_warnings.at(1000), QString("\n...etc"));
        QCOMPARE(m_warnings.at(1001), QString("0 files written"));
        // The confirmation is on, but with no usable target there is nothing to ask.
        QVERIFY(m_shownTexts.isEmpty());
    }

    void unusableRowsAreSkipped_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("warning");
        QTest::newRow("slash at end") << "/tmp/x/"
                                      << "no file name for row 1";
        // writer() leaves documentPath unset, so a relative path has no folder to start from.
        QTest::newRow("relative, unsaved document") << "out.csv"
                                                    << "Relative file path for 'out.csv' at row 1, but "
                                                       ".transform not saved for it to be relative to.";
        QTest::newRow("missing folder") << "/no/such/folder/x.csv"
                                        << "Folder does not exist for '/no/such/folder/x.csv' at row 1";
    }

    void unusableRowsAreSkipped()
    {
        QFETCH(QString, cell);
        QFETCH(QString, warning);
        setRows({{"1", cell}});
        OutputNodeWriter w = writer();
        QVERIFY(!w.write(m_data));
        QCOMPARE(m_warnings, QStringList({warning, "0 files written"}));
    }

    void relativePathsFollowTheDocument()
    {
        setRows({{"1", "sub.csv"}});
        OutputNodeWriter w = writer();
        // The relative path starts from the document's folder; the document file itself need not
        // exist.
        w.documentPath = filePath("doc.transform");
        w.options.multiFileConfirm = false;
        QVERIFY(w.write(m_data));
        QCOMPARE(fileBytes(filePath("sub.csv")), QByteArray("v\n1\n"));
    }

    void blockedExtensionIsNamedOncePerPath()
    {
        const QString script = filePath("run.sh");
        // Two rows share the blocked path and give one warning; the third row is still written, so
        // the write succeeds.
        setRows({{"1", script}, {"2", script}, {"3", filePath("ok.csv")}});
        appSettings()->setBlockedOutputExtensions("sh");
        OutputNodeWriter w = writer();
        w.options.multiFileConfirm = false;
        const bool written = w.write(m_data);
        // The setting outlives this test, so it goes back to its default before the checks: a
        // failed check leaves the function at once.
        appSettings()->setBlockedOutputExtensions(Settings::defaultBlockedOutputExtensions());
        QVERIFY(written);
        QCOMPARE(
            m_warnings,
            QStringList {"Extension for '" + script + "' is blocked in 'Preferences>Output Extensions'."});
        QVERIFY(!QFile::exists(script));
        QVERIFY(QFile::exists(filePath("ok.csv")));
    }

    void confirmationSummarisesTheTargets_data()
    {
        QTest::addColumn<int>("writeMode");
        QTest::addColumn<QString>("existingLine");
        QTest::addColumn<QString>("count");
        QTest::newRow("overwrite") << int(WriteMode::Overwrite) << "1 existing file(s) to be overwritten:"
                                   << "3";
        QTest::newRow("append") << int(WriteMode::Append) << "1 existing file(s) to be appended to:"
                                << "3";
        // In New mode the existing file is not written, so only 2 of the 3 targets count.
        QTest::newRow("new") << int(WriteMode::New) << "1 existing file(s) will not be overwritten:"
                             << "2";
    }

    void confirmationSummarisesTheTargets()
    {
        QFETCH(int, writeMode);
        QFETCH(QString, existingLine);
        QFETCH(QString, count);
        const QString old = filePath("old.csv");
        QFile(old).open(QIODevice::WriteOnly);
        // z.csv comes before m.csv in the rows but after it in the question: the new files are
        // listed in sorted order.
        setRows({{"1", filePath("z.csv")}, {"2", old}, {"3", filePath("m.csv")}});
        OutputNodeWriter w = writer();
        w.options.writeMode = WriteMode(writeMode);
        m_accept = false;
        QVERIFY(!w.write(m_data));
        QCOMPARE(m_shownTexts,
                 QStringList {"Multi file output|" + existingLine + "\n" + old
                              + "\n\n2 new file(s) to be created:\n" + filePath("m.csv") + "\n"
                              + filePath("z.csv") + "\n\n" + count + " file(s) will be written"});
        QCOMPARE(m_warnings, QStringList({"Output cancelled by user", "0 files written"}));
        QVERIFY(!QFile::exists(filePath("z.csv")));
    }

    void newModeWithEveryTargetPresentAsksNothing()
    {
        const QString old = filePath("old.xlsx");
        // An empty file is enough: the workbook's presence alone makes both of its sheets count as
        // existing.
        QFile(old).open(QIODevice::WriteOnly);
        setRows({{"1", old + "[A]"}, {"2", old + "[B]"}});
        OutputNodeWriter w = writer();
        w.fileType = FileType::ExcelXlsx;
        w.options.writeMode = WriteMode::New;
        QVERIFY(!w.write(m_data));
        QVERIFY(m_shownTexts.isEmpty());
        QCOMPARE(m_warnings, QStringList {"0 files written"});
    }

    void sheetsOfOneWorkbookAreSeparateTargets()
    {
        const QString book = filePath("book.xlsx");
        setRows({{"1", book + "[A]"}, {"2", book + "[B]"}, {"3", book + "[A]"}});
        QStringList calls;
        OutputExcelAccess access;
        // Takes the place of the Excel writer: it notes path, sheet and sizes and reports success,
        // so no workbook is created.
        access.writeSheet
            = [&calls](FileType, const QString &path, const QString &sheet, bool, bool, const Dataset &data,
                       const QMap<int, ExcelCellType> &formats, const QMap<int, QString> &, bool, QString *,
                       ProgressSink *, QStringList *, QStringList *) {
                  calls.append(QString("%1[%2] %3 rows, %4 columns, %5 formats")
                                   .arg(path, sheet)
                                   .arg(data.rowCount())
                                   .arg(data.columnCount())
                                   .arg(formats.size()));
                  return true;
              };
        setOutputExcelAccess(access);
        OutputNodeWriter w = writer();
        w.fileType = FileType::ExcelXlsx;
        w.options.multiFileConfirm = false;
        const bool written = w.write(m_data);
        // The function set above refers to the local list of calls, so it has to be removed before
        // this test can end. The checks come after it because a failed one returns at once.
        setOutputExcelAccess({});
        QVERIFY(written);
        // The files column is dropped before the sheet is written, which leaves 1 column of the 2;
        // rows 1 and 3 share sheet A.
        QCOMPARE(calls,
                 QStringList(
                     {book + "[A] 2 rows, 1 columns, 1 formats", book + "[B] 1 rows, 1 columns, 1 formats"}));
        // The format notes list the upstream columns by their own names.
        QCOMPARE(m_info.mid(0, 4),
                 QStringList({"Formatting=Automatic sets Excel column formats as:", "v: Number", "file: Text",
                              "Set 'Formatting' option to change.\n"}));
    }

    void aTargetThatFailsMakesTheWriteFail()
    {
        // /dev/full is a Linux device that can be opened but fails each write for lack of space.
        setRows({{"1", filePath("good.csv")}, {"2", "/dev/full"}});
        OutputNodeWriter w = writer();
        w.options.multiFileConfirm = false;
        w.options.writeMode = WriteMode::Append;
        QVERIFY(!w.write(m_data));
        QVERIFY(m_warnings.contains("Unable to write '/dev/full'"));
        // The failure does not undo the file written before it.
        QCOMPARE(w.writtenPaths, QStringList {filePath("good.csv")});
        QVERIFY(m_info.contains("1 file(s) written"));
    }

    void jsonTypesSkipTheFilesColumn()
    {
        m_data = Dataset();
        m_data.setColumnCount(3);
        // The files column sits between the two others, so n moves from index 2 to 1 when it is
        // dropped. Its number type has to move with it for 5 to come out unquoted.
        m_data.setHeader({"text", "file", "n"});
        m_data.appendRow({"a", filePath("t.json"), "5"}, true);
        m_data.assignNewColumnIds(4);
        OutputNodeWriter w = writer();
        w.fileType = FileType::Json;
        w.options.multiFileConfirm = false;
        QVERIFY(w.write(m_data));
        const QByteArray json = fileBytes(filePath("t.json"));
        QVERIFY2(json.contains("\"n\": 5") && json.contains("\"text\": \"a\""), json.constData());
        QVERIFY(!json.contains("file"));
    }
};

MORVANE_TEST(TestOutputNodeMultiFile)
#include "test_outputnodemultifile.moc"
