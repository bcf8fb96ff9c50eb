/*
 * Checks the shell command that is built from a graph of inputs and outputs, the warnings that
 * come with it and the dialog that displays both. The table-driven tests build a scene from a
 * string of items and a string of arrows, call commandLineText and compare its text and warnings.
 * Two further tests pass the text on: one splits it into words for parseCommandLine, the other
 * runs it in bash against files on disk. Test transforms are registered before the first test and
 * removed after the last.
 */
#include "ui/mainwindow/commandlinetext.h"

#include "core/dataset.h"
#include "document/documentwriter.h"
#include "fakenode.h"
#include "itemgraph.h"
#include "testdriver.h"
#include "testfiles.h"
#include "testregistry.h"
#include "testtransforms.h"
#include "ui/help.h"
#include "ui/mainwindow/commandline.h"
#include "ui/mainwindow/commandlinedialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Program = QStringLiteral("/opt/morvane/morvane");
const QString Document = QStringLiteral("/d/doc.transform");

// The start shared by the expected texts: program and document, each in single quotes. Neither
// path holds a quote, so nothing needs escaping here.
QString head()
{
    return QStringLiteral("'%1' '%2'").arg(Program, Document);
}

// Splits a command line as a POSIX shell does for blanks, single quotes and backslashes.
QStringList shellWords(const QString &text)
{
    QStringList words;
    QString word;
    bool quoted = false;
    // Tells an empty quoted word from a gap: '' sets it and yields an empty word, while a second
    // blank in a row finds it false and adds nothing.
    bool inWord = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A quote only toggles the state and doesn't end the word, so adjoining pieces join:
        // 'it'\''s' is read as it, an escaped quote and s, giving the one word it's.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            inWord = true;
        } else if (quoted) {
            // Tested before backslash and blank, because both are ordinary characters between
            // single quotes.
            word += c;
        } else if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            // Steps over the escaped character so that the loop doesn't look at it again; an
            // escaped quote therefore leaves the quoted state alone. A backslash at the very end
            // of the text is kept as a plain character.
            word += text.at(++i);
            inWord = true;
        } else if (c == QLatin1Char(' ')) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

} // namespace

// The shell command of File > Command Line and its dialog.
class TestCommandLineText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerTestTransforms(); }
    void cleanupTestCase() { removeTransformPrototypes(); }

    // Items are separated by blanks and numbered from 0, and "0>1" connects item 0 to item 1. The
    // letter before the colon gives the kind (f file input, c clipboard input, o output, d
    // disabled output) and the rest is the alias; t is a transform. An input with alias in reads
    // /data/in.csv, an output with alias out writes /out/out.csv. The parts column holds only the
    // "-file" arguments.
    void textAndWarnings_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("arrows");
        QTest::addColumn<QString>("parts");
        QTest::addColumn<QStringList>("warnings");

        const QString in = QStringLiteral("-file 'in=/data/in.csv'");
        const QString out = QStringLiteral("-file 'out=/out/out.csv'");
        const QString noOutputs = QStringLiteral("No outputs that can be used.");
        QTest::newRow("one input and one output") << "f:in o:out"
                                                  << "0>1" << in + " " + out << QStringList();
        QTest::newRow("through a transform") << "f:in t o:out"
                                             << "0>1 1>2" << in + " " + out << QStringList();
        QTest::newRow("input reaching no output")
            << "f:in o:out f:x"
            << "0>1" << in + " " + out
            << QStringList {"Input with alias 'x' is not connected to an output and will be ignored."};
        // The output still counts, since the input is connected to it; only the argument for the
        // input is left out.
        QTest::newRow("empty input alias")
            << "f: o:out"
            << "0>1" << out << QStringList {"Empty input alias.", "No inputs that can be used."};
        // The input keeps the shared alias and the output is dropped, which is why the warning
        // about missing outputs follows.
        QTest::newRow("one alias for input and output")
            << "f:io o:io"
            << "0>1"
            << "-file 'io=/data/io.csv'"
            << QStringList {"Alias 'io' occurs for both input and output.", noOutputs};
        QTest::newRow("only a disabled output")
            << "f:in d:out"
            << "0>1" << in
            << QStringList {"Output with alias 'out' has 'Write mode'='Disabled' and will be ignored.",
                            noOutputs};
        QTest::newRow("empty output alias") << "f:in o:"
                                            << "0>1" << in << QStringList {"Empty output alias", noOutputs};
        QTest::newRow("output reached by no input")
            << "f:in o:out o:x"
            << "0>1" << in + " " + out
            << QStringList {"Output with alias 'x' is not connected to an input and will be ignored."};
        QTest::newRow("clipboard inputs give nothing") << "c:clip f:in o:out"
                                                       << "1>2" << in + " " + out << QStringList();
        QTest::newRow("no input at all")
            << "o:out"
            << ""
            << ""
            << QStringList {"No inputs that can be used.",
                            "Output with alias 'out' is not connected to an input "
                            "and will be ignored.",
                            noOutputs};
        // A "-file" value splits at its first "=": such an alias could never be bound.
        QTest::newRow("aliases holding '='")
            << "f:a=b o:out f:in o:c=d"
            << "0>1 2>3" << in + " " + out
            << QStringList {"Input alias 'a=b' holds '=' and cannot be set from the command line; its own "
                            "file will be used.",
                            "Output alias 'c=d' holds '=' and cannot be set from the command line; its own "
                            "file will be used."};
        // A single quote can't be escaped within single quotes, so the quoted run is closed, \'
        // added and a new run opened. The dollar, parentheses and double quote need no such
        // treatment.
        QTest::newRow("quotes and dollars stay literal")
            << "f:it's o:$(x)\""
            << "0>1"
            << "-file 'it'\\''s=/data/it'\\''s.csv' -file '$(x)\"=/out/$(x)\".csv'" << QStringList();
    }

    void textAndWarnings()
    {
        QFETCH(QString, items);
        QFETCH(QString, arrows);
        QFETCH(QString, parts);
        QFETCH(QStringList, warnings);

        GraphScene scene;
        buildItemGraph(&scene, items, arrows);
        QStringList given;
        const QString text = commandLineText(&scene, Document, Program, &given);
        // With empty parts the join leaves two blanks between the document and -cli; simplified()
        // reduces them to one, as in the text itself.
        QCOMPARE(text, QStringList({head(), parts, "-cli -verbose"}).join(' ').simplified());
        QCOMPARE(given, warnings);
    }

    // The files column counts the "-file" arguments left after repeats are dropped. Four items
    // with two inputs named in give 3 arguments; one input and two outputs named out give 2.
    void repeatedAliasesAreWarnedOnce_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("arrows");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("files");

        QTest::newRow("inputs") << "f:in f:in o:out o:x"
                                << "0>2 1>3"
                                << "Input alias 'in' occurs more than once." << 3;
        QTest::newRow("outputs") << "f:in o:out o:out"
                                 << "0>1 0>2"
                                 << "Output alias 'out' occurs more than once." << 2;
    }

    void repeatedAliasesAreWarnedOnce()
    {
        QFETCH(QString, items);
        QFETCH(QString, arrows);
        QFETCH(QString, warning);
        QFETCH(int, files);

        GraphScene scene;
        buildItemGraph(&scene, items, arrows);
        QStringList warnings;
        const QString text = commandLineText(&scene, Document, Program, &warnings);
        QCOMPARE(warnings, QStringList {warning});
        QCOMPARE(text.count("-file"), files);
    }

    void aMultiFileOutputCountsOnlyWithItsFilesColumn_data()
    {
        QTest::addColumn<bool>("columnFound");
        QTest::addColumn<QStringList>("warnings");

        QTest::newRow("files column found") << true << QStringList();
        QTest::newRow("files column missing")
            << false
            << QStringList {"Files column not set for multi-file output with alias 'many'.",
                            "No outputs that can be used."};
    }

    void aMultiFileOutputCountsOnlyWithItsFilesColumn()
    {
        QFETCH(bool, columnFound);
        QFETCH(QStringList, warnings);

        GraphScene scene;
        const QList<Node *> nodes = buildItemGraph(&scene, "f:in o:many o:many", "0>1 0>2");
        Dataset data = FakeNode::makeDataset({"name", "file"}, 1);
        // The ids have to be assigned before columnId() is asked for the files column below.
        data.assignNewColumnIds(nodes.at(0)->id());
        nodes.at(0)->dataset() = data;
        // Two multi-file outputs with one alias are no repetition.
        for (Node *node : nodes.mid(1)) {
            auto *output = static_cast<OutputNode *>(node);
            output->setSingleOrMulti(OutputFiles::MultipleFiles);
            if (columnFound)
                output->setFilesColumnId(data.columnId(ColumnIndex(1)));
        }
        QStringList given;
        const QString text = commandLineText(&scene, Document, Program, &given);
        // The text is the same in both rows: a multi-file output gets no "-file" argument even
        // with its column set. Only the warnings differ.
        QCOMPARE(text, head() + " -file 'in=/data/in.csv' -cli -verbose");
        // The column warning comes once for each of the two outputs, the one about missing outputs
        // once at the end. The row lists each once, so its first entry is put in front again.
        QCOMPARE(given, columnFound ? warnings : warnings.mid(0, 1) + warnings);
    }

    // A round trip: the words split from the text must give back the plain document path and
    // alias=path values, with blanks and both kinds of quote intact.
    void theParserTakesTheText()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString document = dir.filePath("my doc's.transform");
        QVERIFY(writeEmptyDocument(document));
        GraphScene scene;
        buildItemGraph(&scene, "f:a'b o:o\"ut", "0>1");
        QStringList warnings;
        const QStringList words = shellWords(commandLineText(&scene, document, Program, &warnings));
        QCOMPARE(words.first(), Program);
        const CommandLineParse parse = parseCommandLine(words, "/elsewhere");
        QVERIFY2(parse.errorText.isEmpty(), qPrintable(parse.errorText));
        QVERIFY(parse.options.cli);
        QVERIFY(parse.options.verbose);
        QCOMPARE(parse.options.documentPath, document);
        QCOMPARE(parse.options.fileArguments, QStringList({"a'b=/data/a'b.csv", "o\"ut=/out/o\"ut.csv"}));
    }

    // The text pasted into a shell runs the document headless, with nothing in a file name run.
    void theTextRunsInAShell()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Both forms of command substitution appear in the file names. If bash expanded either,
        // touch would create pwned or pwned2 in the working folder, which is this same directory.
        const QString input = dir.filePath("x$(touch pwned).csv");
        const QString output = dir.filePath("out `touch pwned2`.csv");
        QVERIFY(writeFile(input, "name\nAnna\n"));
        const QString document = dir.filePath("doc.transform");
        {
            GraphScene scene;
            auto *in = new InputNode(FileType::DelimitedText, dir.filePath("first.csv"), QString(), "in");
            auto *out
                = new OutputNode(FileType::DelimitedText, dir.filePath("first_out.csv"), QString(), "out");
            scene.addItem(in);
            scene.addItem(out);
            out->setPos(240, 0);
            scene.addItem(new Connection(in, out));
            // Saved before the paths change, so the document on disk still names first.csv, which
            // this test doesn't create. The run can succeed only if the "-file" values in the
            // command replace the stored paths.
            QVERIFY(writeDocument(&scene, QString(), nullptr, document, true, nullptr));
            in->setPathAndSheet(input, QString());
            out->setPathAndSheet(output, QString());
            QStringList warnings;
            const QString program = QCoreApplication::applicationDirPath() + "/../src/app/morvane";
            m_command = commandLineText(&scene, document, program, &warnings);
            QCOMPARE(warnings, QStringList());
        }

        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        // Settings, data and caches go to the temporary folder, which keeps the run apart from
        // those of the user.
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            environment.insert(name, dir.path());
        shell.setProcessEnvironment(environment);
        shell.setWorkingDirectory(dir.path());
        shell.setProcessChannelMode(QProcess::MergedChannels);
        // The command is a single argument of bash -c, so the quoting in the text is all that
        // splits and protects its words.
        shell.start("/bin/bash", {"-c", m_command});
        QVERIFY(shell.waitForFinished(120000));
        QVERIFY2(shell.exitCode() == 0, shell.readAll().constData());
        QVERIFY(QFile::exists(output));
        QVERIFY(fileBytes(output).contains("Anna"));
        QVERIFY(!QFile::exists(dir.filePath("pwned")));
        QVERIFY(!QFile::exists(dir.filePath("pwned2")));
    }

    void theDialogShowsTheTextAndItsWarnings()
    {
        {
            CommandLineDialog dialog(nullptr, "'a' 'b' -cli -verbose", QString());
            QCOMPARE(dialog.windowTitle(), QString("Command Line"));
            QCOMPARE(dialog.label()->text(),
                     QString("Copy the following text and paste it into a terminal or "
                             "shell script.\nChange the location of input and output "
                             "files, as required."));
            QCOMPARE(dialog.textEdit()->toPlainText(), QString("'a' 'b' -cli -verbose"));
            QVERIFY(dialog.textEdit()->isReadOnly());
            // isHidden() rather than isVisible(): the dialog isn't shown in this test, so
            // isVisible() would be false for its widgets in either case.
            QVERIFY(dialog.warningsLabel()->isHidden());
            QVERIFY(dialog.warningsTextEdit()->isHidden());
            QCOMPARE(dialog.copyButton()->toolTip(), QString("Copy example text to the clipboard"));
            // Cleared first, so that text found afterwards must come from the click.
            QApplication::clipboard()->clear();
            dialog.copyButton()->click();
            QCOMPARE(QApplication::clipboard()->text(), QString("'a' 'b' -cli -verbose"));
        }
        CommandLineDialog dialog(nullptr, "'a'", "Empty input alias.\nNo inputs that can be used.");
        QStringList topics;
        const HelpTopicHandler previous = setHelpTopicHandler([&topics](const QString &topic, QWidget *) {
            topics.append(topic);
            return true;
        });
        dialog.onHelpRequested();
        // Restored before the first comparison, since a failing QCOMPARE returns at once and the
        // handler holds a reference to the local topics.
        setHelpTopicHandler(previous);
        QCOMPARE(topics, QStringList {"Command_line_arguments"});
        QVERIFY(!dialog.warningsTextEdit()->isHidden());
        QCOMPARE(dialog.warningsTextEdit()->toPlainText(),
                 QString("Empty input alias.\nNo inputs that can be used."));
        QCOMPARE(dialog.warningsTextEdit()->palette().color(QPalette::Active, QPalette::Text),
                 QColor("#aa0000"));
    }

private:
    // Set inside the block that holds the scene, and read after that scene is gone.
    QString m_command;
};

MORVANE_TEST(TestCommandLineText)
#include "test_commandlinetext.moc"
