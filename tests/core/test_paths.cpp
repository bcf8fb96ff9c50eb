/*
 * Holds the path helpers to exact results: separators, resolving against a base directory, moving
 * paths between bases, sheet references in square brackets, unused output names and file dialog
 * filters. Most checks come in pairs, a _data slot that fills a table and the slot of the same
 * name that runs once for each row and fetches the columns by name, so a column renamed or retyped
 * in one must change in the other. Nearly all of it works on text alone; the tests of unique names
 * use a temporary directory, and one test swaps the workbook suffix test and has to restore it.
 */
#include "core/paths.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestPaths : public QObject
{
    Q_OBJECT

private slots:
    void separatorAndDirectory_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("withSeparator");
        QTest::addColumn<QString>("directory");
        // A path that names a file gains the separator too, so it is the caller who must know that
        // the path is meant as a directory.
        QTest::newRow("file") << "/a/b.txt"
                              << "/a/b.txt/"
                              << "/a/";
        QTest::newRow("folder") << "/a/"
                                << "/a/"
                                << "/a/";
        // With no slash to cut at, directoryOf hands back the name itself, neither an empty text
        // nor ".".
        QTest::newRow("bare name") << "b.txt"
                                   << "b.txt/"
                                   << "b.txt";
        QTest::newRow("backslash is a name character") << "a\\b.txt"
                                                       << "a\\b.txt/"
                                                       << "a\\b.txt";
        // Nothing stays nothing: a separator added here would turn a missing path into the root
        // directory.
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void separatorAndDirectory()
    {
        QFETCH(QString, path);
        QFETCH(QString, withSeparator);
        QFETCH(QString, directory);
        // appendDirSeparator changes its argument in place, so it gets a copy and directoryOf
        // still sees the path as fetched.
        QString appended = path;
        appendDirSeparator(appended);
        QCOMPARE(appended, withSeparator);
        QCOMPARE(directoryOf(path), directory);
    }

    void resolveAndRelative_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("resolved");
        QTest::addColumn<QString>("relative");
        // resolvePath joins and cleans, /docs/sub/../in.csv becoming /docs/in.csv, while
        // relativePathTo returns a path that is already relative just as written, dot-dot
        // included.
        QTest::newRow("relative with dot-dot") << "sub/../in.csv"
                                               << "/docs"
                                               << "/docs/in.csv"
                                               << "sub/../in.csv";
        QTest::newRow("inside the base") << "/docs/data/in.csv"
                                         << "/docs"
                                         << "/docs/data/in.csv"
                                         << "data/in.csv";
        // The slash that ends the base is no extra level: one step up from /docs is enough to
        // reach /other.
        QTest::newRow("beside the base") << "/other/in.csv"
                                         << "/docs/"
                                         << "/other/in.csv"
                                         << "../other/in.csv";
        // Unless the spaces go first, the leading one would make this absolute path look relative.
        QTest::newRow("padded") << " /data/in.csv "
                                << "/docs"
                                << "/data/in.csv"
                                << "../data/in.csv";
        // A relative base anchors nothing, so the result is "in.csv" and not "docs/in.csv".
        QTest::newRow("relative base") << "in.csv"
                                       << "docs"
                                       << "in.csv"
                                       << "in.csv";
        QTest::newRow("absolute against relative base") << "/x/in.csv"
                                                        << "docs"
                                                        << "/x/in.csv"
                                                        << "/x/in.csv";
        QTest::newRow("empty") << ""
                               << "/docs"
                               << ""
                               << "";
    }

    void resolveAndRelative()
    {
        QFETCH(QString, path);
        QFETCH(QString, base);
        QFETCH(QString, resolved);
        QFETCH(QString, relative);
        QCOMPARE(resolvePath(path, base), resolved);
        QCOMPARE(relativePathTo(path, base), relative);
    }

    void rebase_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("oldBase");
        QTest::addColumn<QString>("newBase");
        QTest::addColumn<QString>("rebased");
        QTest::newRow("moved") << "/old/data/in.csv"
                               << "/old"
                               << "/new"
                               << "/new/data/in.csv";
        // From /old/docs this file is ../../elsewhere/in.csv, and the same steps from /new/docs
        // lead back to /elsewhere/in.csv, so a path outside the old base comes out unchanged.
        QTest::newRow("outside the old base") << "/elsewhere/in.csv"
                                              << "/old/docs"
                                              << "/new/docs"
                                              << "/elsewhere/in.csv";
        // What stays is the relative part: it is resolved against the new base, and the result is
        // absolute.
        QTest::newRow("relative stays") << "data/in.csv"
                                        << "/old"
                                        << "/new"
                                        << "/new/data/in.csv";
        QTest::newRow("network share") << "//server/share/in.csv"
                                       << "/old"
                                       << "/new"
                                       << "//server/share/in.csv";
        QTest::newRow("no old base") << "/old/in.csv"
                                     << ""
                                     << "/new"
                                     << "/old/in.csv";
        QTest::newRow("empty") << ""
                               << "/old"
                               << "/new"
                               << "";
    }

    void rebase()
    {
        QFETCH(QString, path);
        QFETCH(QString, oldBase);
        QFETCH(QString, newBase);
        QFETCH(QString, rebased);
        // Both functions answer to the same column, so a case in which they are meant to differ
        // cannot go into this table.
        QCOMPARE(rebasePath(path, oldBase, newBase), rebased);
        QCOMPARE(relocatePath(path, oldBase, newBase), rebased);
    }

    void sameFile()
    {
        QVERIFY(isSameFile(QStringLiteral("/a/b/../c.csv"), QStringLiteral("/a/c.csv")));
        // A relative name is measured from the working directory, asked for here so that the test
        // holds wherever it is run.
        QVERIFY(isSameFile(QStringLiteral("c.csv"), QDir::currentPath() + QStringLiteral("/c.csv")));
        QVERIFY(!isSameFile(QStringLiteral("/a/C.csv"), QStringLiteral("/a/c.csv")));
    }

    // Each text goes through three functions: the path before the brackets, the text inside them,
    // and that text split into names. A text that is no sheet reference comes back whole as the
    // path, with an empty sheet and an empty list.
    void sheets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QStringList>("sheets");
        QTest::newRow("one sheet") << "/x.xlsx[ Sheet1 ]"
                                   << "/x.xlsx"
                                   << "Sheet1" << QStringList {"Sheet1"};
        // sheetNameOf keeps the inside as written; sheetNamesOf splits at commas and trims, so "
        // b" becomes "b", and the gap between two commas stays as an empty name.
        QTest::newRow("several") << "x.xlsx[a, b,,c]"
                                 << "x.xlsx"
                                 << "a, b,,c" << QStringList {"a", "b", "", "c"};
        QTest::newRow("only an opening bracket") << "x[1.xlsx"
                                                 << "x[1.xlsx"
                                                 << "" << QStringList();
        QTest::newRow("plain path") << "/x.xlsx"
                                    << "/x.xlsx"
                                    << "" << QStringList();
        // Empty brackets still make a reference. Only the list tells it from a plain path: one
        // empty name here, no entries there.
        QTest::newRow("empty brackets") << "x.xlsx[]"
                                        << "x.xlsx"
                                        << "" << QStringList {""};
        QTest::newRow("brackets in a text file's name") << "/orders [2024].csv"
                                                        << "/orders [2024].csv"
                                                        << "" << QStringList();
        // The text ends in brackets, but "/data" before them has no workbook suffix, so they
        // belong to the file name.
        QTest::newRow("brackets after a name with no suffix") << "/data[2024]"
                                                              << "/data[2024]"
                                                              << "" << QStringList();
        // Only the last pair is taken off, because what stands before it ends in a workbook
        // suffix.
        QTest::newRow("brackets in a workbook's name") << "/orders [2024].xls[Q1]"
                                                       << "/orders [2024].xls"
                                                       << "Q1" << QStringList {"Q1"};
        QTest::newRow("text after the brackets") << "/x.xlsx[a]b"
                                                 << "/x.xlsx[a]b"
                                                 << "" << QStringList();
    }

    void sheets()
    {
        QFETCH(QString, text);
        QFETCH(QString, path);
        QFETCH(QString, sheet);
        QFETCH(QStringList, sheets);
        QCOMPARE(pathWithoutSheet(text), path);
        QCOMPARE(sheetNameOf(text), sheet);
        QCOMPARE(sheetNamesOf(text), sheets);
    }

    void sheetReferencesFollowTheWorkbookSuffixTest()
    {
        // A test set here replaces the built-in one instead of adding to it, which is why
        // "/a.xlsx[S]" keeps its brackets while it is in force.
        setWorkbookSuffixTest([](const QString &suffix) { return suffix == QLatin1String("book"); });
        // Both results are taken now and compared after the reset, since a failing QCOMPARE leaves
        // the function and would keep the replaced test in force for the slots that follow.
        const QString mapped = pathWithoutSheet(QStringLiteral("/a.book[S]"));
        const QString builtIn = pathWithoutSheet(QStringLiteral("/a.xlsx[S]"));
        // An empty function brings the built-in test back, which the last two checks confirm.
        setWorkbookSuffixTest({});
        QCOMPARE(mapped, QStringLiteral("/a.book"));
        QCOMPARE(builtIn, QStringLiteral("/a.xlsx[S]"));
        QVERIFY(isWorkbookPath(QStringLiteral("/a.XLSX")));
        QVERIFY(!isWorkbookPath(QStringLiteral("/a.book")));
    }

    void buildSheetReferences()
    {
        QCOMPARE(pathWithSheet(QStringLiteral("/x.xlsx"), QStringLiteral("Data")),
                 QStringLiteral("/x.xlsx[Data]"));
        // No name means no brackets: "/x.xlsx[]" would read back as a reference to one empty name.
        QCOMPARE(pathWithSheet(QStringLiteral("/x.xlsx"), QString()), QStringLiteral("/x.xlsx"));
        QCOMPARE(pathWithSheets(QStringLiteral("/x.xlsx"), {"a", "b"}), QStringLiteral("/x.xlsx[a,b]"));
        QCOMPARE(pathWithSheets(QStringLiteral("/x.xlsx"), {}), QStringLiteral("/x.xlsx"));
        // The way there and back works for names like these; a comma inside a name would split it,
        // and spaces around it would be trimmed.
        const QString reference = pathWithSheets(QStringLiteral("/x.xlsx"), {"a", "b"});
        QCOMPARE(sheetNamesOf(reference), (QStringList {"a", "b"}));
    }

    void uniquePath()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile existing(dir.filePath(QStringLiteral("output.csv")));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        // No file of this name exists, it is only listed as taken. The dot-dot has to be worked
        // out before comparing, or output1.csv would be handed out in place of output2.csv.
        const QStringList taken {dir.path() + QStringLiteral("/sub/../output1.csv")};

        QCOMPARE(uniqueFilePath(dir.path(), QStringLiteral("output"), QStringLiteral("csv"), taken),
                 dir.filePath(QStringLiteral("output2.csv")));
        // An empty suffix adds no dot, and "output" is free because only output.csv exists.
        QCOMPARE(uniqueFilePath(dir.path() + '/', QStringLiteral("output"), QString(), taken),
                 dir.filePath(QStringLiteral("output")));
    }

    void uniquePathWhenAllAreTaken()
    {
        QTemporaryDir dir;
        QStringList taken;
        // Gives out.csv, then out1.csv to out99.csv; none is created, the list alone blocks them.
        for (int i = 0; i < 100; ++i)
            taken << dir.filePath(QStringLiteral("out%1.csv").arg(i == 0 ? QString() : QString::number(i)));
        // When every name tried is taken, the plain one comes back although it is taken, so a
        // caller cannot count on a free name.
        QCOMPARE(uniqueFilePath(dir.path(), QStringLiteral("out"), QStringLiteral("csv"), taken),
                 dir.filePath(QStringLiteral("out.csv")));
        taken.removeLast();
        QCOMPARE(uniqueFilePath(dir.path(), QStringLiteral("out"), QStringLiteral("csv"), taken),
                 dir.filePath(QStringLiteral("out99.csv")));
    }

    void matchingFilter_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("entry");
        QTest::newRow("suffix in another case") << "a.CSV"
                                                << "CSV file (*.csv)";
        QTest::newRow("first entry") << "/d/b.xlsx"
                                     << "Excel file (*.xlsx)";
        QTest::newRow("prefix of a suffix is no match") << "b.xls"
                                                        << "";
        QTest::newRow("no suffix") << "b"
                                   << "";
    }

    void matchingFilter()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, entry);
        // The four semicolons leave an empty entry in the middle; the CSV row shows that the
        // search goes on past it.
        QCOMPARE(filterMatchingFile(fileName, QStringLiteral("Excel file (*.xlsx);;;;CSV file (*.csv)")),
                 entry);
    }

    void saveNameSuffix_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("chosen");
        const QString csv = QStringLiteral("CSV file (*.csv)");
        QTest::newRow("suffix added") << "/d/sales" << csv << "/d/sales.csv";
        QTest::newRow("own suffix stays") << "/d/sales.txt" << csv << "/d/sales.txt";
        // A dot at the end counts as no suffix yet and is not doubled.
        QTest::newRow("trailing dot") << "/d/sales." << csv << "/d/sales.csv";
        // Only the last part of the path is searched for a suffix, so the dot in "d.v2" does not
        // count.
        QTest::newRow("dotted folder") << "/d.v2/sales" << csv << "/d.v2/sales.csv";
        QTest::newRow("first of several patterns") << "sales"
                                                   << "Text (*.txt *.log)"
                                                   << "sales.txt";
        // "*.*" names no suffix of its own; taken literally it would give "sales.*".
        QTest::newRow("any file") << "sales"
                                  << "All Files (*.*)"
                                  << "sales";
        QTest::newRow("no pattern") << "sales"
                                    << "CSV"
                                    << "sales";
        // Qt's save dialog returns an empty name when cancelled. It must stay empty, as ".csv"
        // would pass for a chosen file.
        QTest::newRow("cancelled") << "" << csv << "";
    }

    void saveNameSuffix()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, chosen);
        QCOMPARE(fileNameWithFilterSuffix(typed, filter), chosen);
    }
};

MORVANE_TEST(TestPaths)
#include "test_paths.moc"
