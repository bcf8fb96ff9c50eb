/*
 * Checks three separate steps between the arguments and a graph: parseCommandLine() turns the
 * argument list and a working directory into options and an error text, applyFileArguments()
 * writes alias=value entries into the nodes of a scene, and outputsWritingSameFileText() returns a
 * warning about shared output paths. Each is called directly, without starting the program. Errors
 * come back as text, and the options read before an error stay filled in, so the rows expect both.
 * initTestCase() creates the files first, because documents and input files must exist to be
 * accepted.
 */
#include "ui/mainwindow/commandline.h"

#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/outputnode.h"
#include "testregistry.h"

#include <QTemporaryDir>
#include <QtTest>

// Reading the program's arguments, binding "file" values by alias, and the same-file check.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Empty files are enough, since only their names and their existence matter here.
        for (const char *name : {"doc.transform", "UPPER.TRANSFORM", "notes.txt", "in.csv", "in2.csv",
                                 "a=b.csv", "orders [2024].csv"}) {
            QFile file(m_dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // s/b/L links to a folder elsewhere: "s/b/L/.." is the parent of that folder.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("s/b")));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("elsewhere")));
        QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("elsewhere")),
                            m_dir.filePath(QStringLiteral("s/b/L"))));
    }

    void parsesArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Options seen, as letters: c cli, v verbose, n new_window, V version, b build.
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("logPath");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("error");

        const QString doc = m_dir.filePath(QStringLiteral("doc.transform"));
        QTest::newRow("nothing") << QStringList() << ""
                                 << ""
                                 << "" << QStringList() << "";
        // Option names match in any case, but a value such as this log path keeps its spelling.
        QTest::newRow("cli run") << QStringList {"-cli", "-verbose", "-log", "/tmp/Run Log.TXT", doc} << "cv"
                                 << doc << "/tmp/Run Log.TXT" << QStringList() << "";
        QTest::newRow("two dashes, any case")
            << QStringList {"--CLI", "--New_Window", "-VERSION", "--build", doc} << "cnVb" << doc << ""
            << QStringList() << "";
        // Reading stops at the first bad argument, so the document after it is not recorded
        // either.
        QTest::newRow("three dashes") << QStringList {"---cli", doc} << ""
                                      << ""
                                      << "" << QStringList() << "Unrecognized argument: ---cli";
        QTest::newRow("unknown option keeps its spelling")
            << QStringList {"-cli", "-Quiet"} << "c"
            << ""
            << "" << QStringList() << "Unrecognized argument: -Quiet";
        // Whatever follows -file is its value, even -out with its dash.
        QTest::newRow("files in order, values as typed")
            << QStringList {"-file", "in=/A=B.csv", "-FILE", "-out", doc} << "" << doc << ""
            << QStringList {"in=/A=B.csv", "-out"} << "";
        // The document was read before the error and is therefore kept.
        QTest::newRow("file without value") << QStringList {"-cli", doc, "-file"} << "c" << doc << ""
                                            << QStringList() << "No value following -file argument";
        QTest::newRow("log without value") << QStringList {"-Log"} << ""
                                           << ""
                                           << "" << QStringList() << "No value following -Log argument";
        QTest::newRow("missing document") << QStringList {"-cli", "/no/such.transform"} << "c"
                                          << ""
                                          << "" << QStringList() << "'/no/such.transform' not found";
        QTest::newRow("wrong suffix")
            << QStringList {"notes.txt"} << ""
            << ""
            << "" << QStringList() << QStringLiteral("Unrecognized file suffix 'txt' in 'notes.txt'");
        QTest::newRow("relative, upper-case suffix")
            << QStringList {"UPPER.TRANSFORM"} << "" << m_dir.filePath(QStringLiteral("UPPER.TRANSFORM"))
            << "" << QStringList() << "";
        // L leads to elsewhere, whose parent is the temporary folder with doc.transform.
        // Shortening the text to s/b/doc.transform first would name a file that does not exist, so
        // the link has to be resolved before '..' is applied.
        QTest::newRow("through a link and its parent")
            << QStringList {"-cli", "s/b/L/../doc.transform"} << "c" << QFileInfo(doc).canonicalFilePath()
            << "" << QStringList() << "";
        // The second path does not exist, and still no error is expected: once a document is
        // found, a later one is not even checked.
        QTest::newRow("second document ignored")
            << QStringList {"doc.transform", "/no/such.transform"} << "" << doc << "" << QStringList() << "";
        // -version does not lift the need for a document that -cli brings.
        QTest::newRow("cli without document") << QStringList {"-cli", "-version"} << "cV"
                                              << ""
                                              << "" << QStringList() << "No .transform file specified.";
    }

    void parsesArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, flags);
        QFETCH(QString, document);
        QFETCH(QString, logPath);
        QFETCH(QStringList, files);
        QFETCH(QString, error);

        // The first entry of an argument list is the program itself, which the parser must skip.
        arguments.prepend(QStringLiteral("/usr/bin/morvane"));
        const CommandLineParse parse = parseCommandLine(arguments, m_dir.path());
        const CommandLineOptions &options = parse.options;
        QString seen;
        const QList<QPair<bool, QChar>> letters {{options.cli, 'c'},
                                                 {options.newWindow, 'n'},
                                                 {options.verbose, 'v'},
                                                 {options.version, 'V'},
                                                 {options.build, 'b'}};
        for (const auto &letter : letters) {
            if (letter.first)
                seen.append(letter.second);
        }
        // Sorting both sides makes the order of the letters in the table irrelevant: cnVb becomes
        // Vbcn on either side.
        std::sort(seen.begin(), seen.end());
        std::sort(flags.begin(), flags.end());
        QCOMPARE(seen, flags);
        QCOMPARE(options.documentPath, document);
        QCOMPARE(options.logPath, logPath);
        QCOMPARE(options.fileArguments, files);
        QCOMPARE(parse.errorText, error);
    }

    // The help page lists the options from the same table the parser reads.
    void everyListedOptionIsAccepted()
    {
        const QString doc = m_dir.filePath(QStringLiteral("doc.transform"));
        // The count has to be changed together with the option table: cli, new_window, verbose,
        // version, build, log and file.
        QCOMPARE(commandLineOptionHelp().size(), 7);
        for (const CommandLineOptionHelp &option : commandLineOptionHelp()) {
            QStringList arguments {QStringLiteral("morvane"), QStringLiteral("-") + option.name};
            // Without a value, -log or -file would take the document as theirs. The text a=b.csv
            // suits both, as a path and as alias=value.
            if (!option.value.isEmpty())
                arguments.append(QStringLiteral("a=b.csv"));
            // A document is given to each option, because -cli alone ends in an error.
            arguments.append(doc);
            QVERIFY2(parseCommandLine(arguments, m_dir.path()).errorText.isEmpty(), qPrintable(option.name));
            QVERIFY(!option.description.isEmpty());
        }
    }

    // argumentsComplete tells two kinds of error apart. With -cli and -version every argument was
    // read and only the document is missing, so it is true; -nope stops the reading, so it is
    // false even though -version came before.
    void versionComesBeforeMissingDocumentOnly()
    {
        QVERIFY(parseCommandLine({"morvane", "-cli", "-version"}, m_dir.path()).argumentsComplete);
        QVERIFY(!parseCommandLine({"morvane", "-version", "-nope"}, m_dir.path()).argumentsComplete);
    }

    void bindsFileValuesByAlias_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("inputChanged");
        // Paths after the run: the two inputs aliased "in", then the output aliased "out".
        QTest::addColumn<QStringList>("paths");

        const QString in = m_dir.filePath(QStringLiteral("in.csv"));
        const QString in2 = m_dir.filePath(QStringLiteral("in2.csv"));
        const QString equals = m_dir.filePath(QStringLiteral("a=b.csv"));
        const QString out = QStringLiteral("/nowhere/new/out.csv");
        // Spaces around the alias are dropped, so ' out ' finds the output. Its path need not
        // exist, and one value for 'in' sets both inputs.
        QTest::newRow("both inputs and the output")
            << QStringList {"in=" + in2, " out =" + out} << "" << true << QStringList {in2, in2, out};
        QTest::newRow("output only needs no file")
            << QStringList {"out=" + out} << "" << false << QStringList {in, in, out};
        // The alias ends at the first =, so the rest, with the second = of a=b.csv, is the path.
        QTest::newRow("first = splits")
            << QStringList {"in=" + equals} << "" << true << QStringList {equals, equals, "/data/out.csv"};
        const QString bracketed = m_dir.filePath(QStringLiteral("orders [2024].csv"));
        QTest::newRow("brackets in a text file's name")
            << QStringList {"in=" + bracketed, "out=/nowhere/out [1].csv"} << "" << true
            << QStringList {bracketed, bracketed, "/nowhere/out [1].csv"};
        // In this row and those below, an error leaves the paths of all three nodes as they were.
        QTest::newRow("no =") << QStringList {"in"} << "Expected <alias>=<value> for in argument" << false
                              << QStringList {in, in, "/data/out.csv"};
        QTest::newRow("unknown alias") << QStringList {"nosuch=" + in2} << "Alias 'nosuch' not recognized"
                                       << false << QStringList {in, in, "/data/out.csv"};
        QTest::newRow("alias is case-sensitive") << QStringList {"IN=" + in2} << "Alias 'IN' not recognized"
                                                 << false << QStringList {in, in, "/data/out.csv"};
        QTest::newRow("input file missing")
            << QStringList {"in=/no/such.csv"} << "File '/no/such.csv' does not exist" << false
            << QStringList {in, in, "/data/out.csv"};
        QTest::newRow("empty input path") << QStringList {"in="} << "File '' does not exist" << false
                                          << QStringList {in, in, "/data/out.csv"};
    }

    void bindsFileValuesByAlias()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, error);
        QFETCH(bool, inputChanged);
        QFETCH(QStringList, paths);

        GraphScene scene;
        const QString in = m_dir.filePath(QStringLiteral("in.csv"));
        auto *first = new InputNode(FileType::DelimitedText, in, QString(), QStringLiteral("in"));
        // The leading space belongs to the alias of the node, so spaces must be dropped on this
        // side as well.
        auto *second = new InputNode(FileType::DelimitedText, in, QString(), QStringLiteral(" in"));
        auto *output = new OutputNode(FileType::DelimitedText, QStringLiteral("/data/out.csv"), QString(),
                                      QStringLiteral("out"));
        scene.addItem(first);
        scene.addItem(second);
        scene.addItem(output);

        const AliasBinding binding = applyFileArguments(&scene, values);
        QCOMPARE(binding.errorText, error);
        QCOMPARE(binding.inputChanged, inputChanged);
        // The extra parentheses keep the commas of the list from splitting the macro's arguments.
        QCOMPARE((QStringList {first->path(), second->path(), output->path()}), paths);
    }

    // Overwrite and Append outputs count, New and Disabled ones do not: b.csv reaches three and
    // a.csv two, but c.csv only one and is left out. Files are listed by path, so a.csv comes
    // first although b.csv was added first.
    void reportsFilesWrittenTwice()
    {
        GraphScene scene;
        auto addOutput = [&scene](const QString &path, WriteMode mode) {
            auto *output = new OutputNode(FileType::DelimitedText, path, QString(), QString());
            output->setWriteMode(mode);
            scene.addItem(output);
        };
        addOutput(QStringLiteral("/d/b.csv"), WriteMode::Overwrite);
        QCOMPARE(outputsWritingSameFileText(&scene), QString());
        addOutput(QStringLiteral("/d/b.csv"), WriteMode::Append);
        addOutput(QStringLiteral("/d/b.csv"), WriteMode::Overwrite);
        addOutput(QStringLiteral("/d/a.csv"), WriteMode::Overwrite);
        addOutput(QStringLiteral("/d/a.csv"), WriteMode::Overwrite);
        addOutput(QStringLiteral("/d/c.csv"), WriteMode::Overwrite);
        addOutput(QStringLiteral("/d/c.csv"), WriteMode::New);
        addOutput(QStringLiteral("/d/c.csv"), WriteMode::Disabled);
        QCOMPARE(outputsWritingSameFileText(&scene),
                 QStringLiteral("The following files are written to by more than one output:\n\n"
                                "'/d/a.csv' (2 times)\n'/d/b.csv' (3 times)\n\n"
                                "This could cause unpredictable results."));
    }

private:
    // Also the working directory passed to the parser, against which relative arguments are
    // resolved.
    QTemporaryDir m_dir;
};

MORVANE_TEST(TestCommandLine)
#include "test_commandline.moc"
