/*
 * Checks how an input item gets its options, reads a file or pasted text, describes and copies
 * itself, and watches its file. Option tests build an item and ask its getters; reading tests call
 * process and compare status, messages and data; watch tests write to a temporary folder and wait
 * for the change signal. Two kinds of shared state feed a new item: the auto-run flag of the
 * shell, which has to be set before the item is built, and the remembered defaults in the
 * settings, which are applied by loadLastUsedOptions.
 */
#include "graph/inputnode.h"
#include "testdatadir.h"

#include "core/dataset.h"
#include "coremetatypes.h"
#include "fakenode.h"
#include "fakeshell.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "services/runcontrol.h"
#include "services/settings.h"
#include "testregistry.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// A type has to be known to the meta-type system before it can be a test data column;
// metaInfo_data uses this one.
Q_DECLARE_METATYPE(MetaInfoPosition)

namespace {

QString dataPath(const QString &name)
{
    // The macro is joined to "/" by the compiler, so it must expand to a string literal.
    return QStringLiteral(MORVANE_TEST_DATA "/") + name;
}

// The keys keep their order and duplicates, so comparing the result also checks the order in which
// items are shown.
QStringList keysOf(const KeyValueList &items)
{
    QStringList keys;
    for (const auto &item : items)
        keys.append(item.first);
    return keys;
}

QString valueOf(const KeyValueList &items, const QString &key)
{
    for (const auto &item : items) {
        if (item.first == key)
            return item.second;
    }
    // A marker instead of an empty string, so that a missing key cannot be mistaken for a key with
    // an empty value. If a key occurs twice, the first one answers.
    return QStringLiteral("<none>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Truncating matters when a file is written again with shorter content, as the old tail would
    // otherwise remain. The file is closed when the helper returns, so the bytes are on disk
    // before the caller goes on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

void read(InputNode &node)
{
    // Marks the item stale first, so that one which is already up to date is read again.
    node.setStatus(NodeStatus::NeedsUpdating, false);
    node.process(false, false);
}

} // namespace

class TestInputNode : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and data row, failed ones included. The delays
    // are static, so the short ones set by a watch test would otherwise apply to all later items.
    void cleanup() { InputNode::setFileWatchDelays(5000, 2000); }

    // Auto-run decides the header option: 1 means a header without looking, 2 leaves the question
    // to the first reading. Pasted text has no path, so its meta text holds only the time.
    void newInputDefaults_data()
    {
        QTest::addColumn<bool>("clipboard");
        QTest::addColumn<bool>("autoRun");
        QTest::addColumn<int>("headerOption");
        QTest::addColumn<QString>("metaText");
        QTest::newRow("file, auto-run off") << false << false << 1 << "$(FilePath) $(CurrentDateTime)";
        QTest::newRow("file, auto-run on") << false << true << 2 << "$(FilePath) $(CurrentDateTime)";
        QTest::newRow("clipboard, auto-run off") << true << false << 1 << "$(CurrentDateTime)";
        QTest::newRow("clipboard, auto-run on") << true << true << 2 << "$(CurrentDateTime)";
    }

    void newInputDefaults()
    {
        QFETCH(bool, clipboard);
        QFETCH(bool, autoRun);
        QFETCH(int, headerOption);
        QFETCH(QString, metaText);
        FakeShell shell;
        shell.autoRun = autoRun;
        // The constructor with two arguments takes pasted text, the one with four takes a path.
        // The shell above must already exist, because the header option is settled during
        // construction.
        QScopedPointer<InputNode> node(clipboard
                                           ? new InputNode(FileType::DelimitedText, QStringLiteral("a,b"))
                                           : new InputNode(FileType::DelimitedText, "/d/a.csv", "", "in"));
        QCOMPARE(node->medium(), clipboard ? SourceKind::Clipboard : SourceKind::File);
        QCOMPARE(node->headerOption(), headerOption);
        // Before anything is read the option alone answers.
        QCOMPARE(node->hasHeader(), headerOption == 1);
        QCOMPARE(node->metaInfoText(), metaText);
        QCOMPARE(node->metaInfoColumnName(), QString("Meta Info"));
        QCOMPARE(node->showMetaInfo(), MetaInfoPosition::NotAdded);
        QCOMPARE(node->delimiter(), Delimiter::Automatic);
        QCOMPARE(node->customDelimiter(), QChar('*'));
        QCOMPARE(node->encoding(), QString("Automatic"));
        QCOMPARE(node->quoting(), Quoting::Automatic);
        QCOMPARE(node->autoFixedWidths(), ColumnWidthsMode::Automatic);
        QVERIFY(node->trimWhitespace() && node->simplifyWhitespace() && node->ignoreEmptyRows());
        QVERIFY(!node->ignoreEmptyColumns() && !node->ignoreRepeatedDelimiters() && !node->watching());
        QCOMPARE(node->ignoredRows(), 0);
        QCOMPARE(node->status(), NodeStatus::NeedsUpdating);
    }

    // Remembered options are kept by source, type and file extension. "new.CSV" finds those stored
    // for "csv" despite its capitals, while "new.txt" has the same type but another extension and
    // keeps the built-in defaults.
    void rememberedOptions_data()
    {
        QTest::addColumn<bool>("clipboard");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("applies");
        QTest::newRow("csv input") << false << "/d/new.CSV" << true;
        QTest::newRow("txt input of the same type") << false << "/d/new.txt" << false;
        QTest::newRow("clipboard") << true << "" << false;
    }

    void rememberedOptions()
    {
        QFETCH(bool, clipboard);
        QFETCH(QString, path);
        QFETCH(bool, applies);
        Settings *settings = appSettings();
        const FileType type = FileType::DelimitedText;
        const QString csv = QStringLiteral("csv");
        // Enum values are stored as plain integers. Each value set here differs from the built-in
        // default, so every getter below shows whether it was taken over.
        settings->setInputDefault(SourceKind::File, type, csv, "delimiter", int(Delimiter::SemiColon));
        settings->setInputDefault(SourceKind::File, type, csv, "custom_delimiter", "#");
        settings->setInputDefault(SourceKind::File, type, csv, "encoding", "windows-1252");
        settings->setInputDefault(SourceKind::File, type, csv, "trim_whitespace", false);
        settings->setInputDefault(SourceKind::File, type, csv, "quoting", int(Quoting::Unquoted));
        settings->setInputDefault(SourceKind::File, type, csv, "show_meta_info",
                                  int(MetaInfoPosition::AtEnd));
        settings->setInputDefault(SourceKind::File, type, csv, "meta_info_text", "from csv");
        // Pasted text has no extension, so its defaults are stored under an empty one. Only two
        // options are stored for it; the others must stay at their built-in values and not pick up
        // those of the csv files.
        settings->setInputDefault(SourceKind::Clipboard, type, QString(), "meta_info_text", "pasted");
        settings->setInputDefault(SourceKind::Clipboard, type, QString(), "long_or_wide",
                                  int(JsonArrayLayout::Long));

        QScopedPointer<InputNode> node(clipboard ? new InputNode(type, QStringLiteral("a,b"))
                                                 : new InputNode(type, path, "", ""));
        // This call is what applies the stored defaults to the item.
        node->loadLastUsedOptions();
        QCOMPARE(node->delimiter(), applies ? Delimiter::SemiColon : Delimiter::Automatic);
        QCOMPARE(node->customDelimiter(), applies ? QChar('#') : QChar('*'));
        QCOMPARE(node->encoding(), applies ? QString("windows-1252") : QString("Automatic"));
        QCOMPARE(node->trimWhitespace(), !applies);
        QCOMPARE(node->quoting(), applies ? Quoting::Unquoted : Quoting::Automatic);
        QCOMPARE(node->showMetaInfo(), applies ? MetaInfoPosition::AtEnd : MetaInfoPosition::NotAdded);
        const QString metaText = applies ? "from csv"
            : clipboard                  ? "pasted"
                                         : "$(FilePath) $(CurrentDateTime)";
        QCOMPARE(node->metaInfoText(), metaText);
        // The array layout was stored for the clipboard only, so both file rows expect Wide, the
        // csv one included.
        QCOMPARE(node->jsonArraysAsRows(), clipboard ? JsonArrayLayout::Long : JsonArrayLayout::Wide);
    }

    void rememberedDelimiter_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<Delimiter>("expected");
        QTest::newRow("custom") << int(Delimiter::Custom) << Delimiter::Custom;
        QTest::newRow("unit separator, the last one")
            << int(Delimiter::UnitSeparator) << Delimiter::UnitSeparator;
        // A stored number may lie outside the enum. One past the last enumerator is no delimiter,
        // so the item stays at Automatic instead of holding an invalid value.
        QTest::newRow("past the last one") << int(Delimiter::UnitSeparator) + 1 << Delimiter::Automatic;
    }

    void rememberedDelimiter()
    {
        QFETCH(int, stored);
        QFETCH(Delimiter, expected);
        appSettings()->setInputDefault(SourceKind::File, FileType::DelimitedText, QStringLiteral("csv"),
                                       "delimiter", stored);
        InputNode node(FileType::DelimitedText, QStringLiteral("/d/new.csv"), "", "");
        node.loadLastUsedOptions();
        QCOMPARE(node.delimiter(), expected);
    }

    // A first line of plain names above values is taken as a header. A number or a date in the
    // first row speaks against it, and so does a file with a single row, which has nothing to
    // compare with. Header lines are not counted as rows: people.csv has three lines and gives two
    // rows.
    void headerGuess_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("hasHeader");
        QTest::addColumn<int>("rows");
        QTest::newRow("names over values") << "people.csv" << true << 2;
        QTest::newRow("a number in the first row") << "numbers.csv" << false << 2;
        QTest::newRow("a date of the date formats") << "dated.csv" << false << 2;
        QTest::newRow("a single row") << "single.csv" << false << 1;
    }

    void headerGuess()
    {
        QFETCH(QString, file);
        QFETCH(bool, hasHeader);
        QFETCH(int, rows);
        // Makes the date in dated.csv recognizable; a first row is judged by the formats set here.
        // Auto-run, switched on below, is what gives the new item the option to guess.
        appSettings()->setDateFormats("dd.MM.yyyy");
        FakeShell shell;
        shell.autoRun = true;
        InputNode node(FileType::DelimitedText, dataPath(file), "", "");
        QCOMPARE(node.headerOption(), 2);
        node.process(false, false);
        QCOMPARE(node.status(), NodeStatus::UpToDate);
        QCOMPARE(node.hasHeader(), hasHeader);
        // The reading replaces the guess with its outcome: option 2 becomes 1 or 0.
        QCOMPARE(node.headerOption(), hasHeader ? 1 : 0);
        QCOMPARE(node.rowCount(), rows);
        QCOMPARE(node.resultText(), QString("Read"));
    }

    void readsThenAsksDownstream_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<NodeStatus>("inputStatus");
        QTest::addColumn<NodeStatus>("downstreamStatus");
        QTest::newRow("read") << "people.csv" << NodeStatus::UpToDate << NodeStatus::UpToDate;
        QTest::newRow("missing file") << "gone.csv" << NodeStatus::Error << NodeStatus::NeedsUpdating;
    }

    void readsThenAsksDownstream()
    {
        QFETCH(QString, file);
        QFETCH(NodeStatus, inputStatus);
        QFETCH(NodeStatus, downstreamStatus);
        GraphScene scene;
        // The scene takes ownership of the items added to it, so none of them is deleted here.
        auto *input = new InputNode(FileType::DelimitedText, dataPath(file), "", "");
        auto *below = new FakeNode();
        below->setStatus(NodeStatus::NeedsUpdating);
        below->setPos(240, 0);
        scene.addItem(input);
        scene.addItem(below);
        scene.addItem(new Connection(input, below));

        // The first argument asks the items below to process as well; the other tests pass false
        // to read the input alone. After a failed read the lower item is not run and keeps its
        // status.
        input->process(true, false);
        QCOMPARE(input->status(), inputStatus);
        QCOMPARE(below->status(), downstreamStatus);
        if (inputStatus == NodeStatus::UpToDate) {
            // Column ids are made of the id of the input and the position in the file, counted
            // from 1.
            QCOMPARE(input->constDataset().columnIds(),
                     QList<ColumnId>({ColumnId(input->id(), 1), ColumnId(input->id(), 2)}));
            QCOMPARE(below->constDataset().headerList(), QStringList({"name", "age"}));
        }
    }

    // A stop reaches the reading at its next progress report: the input keeps nothing, is not up
    // to date, ends its processing once, and the items below it do not run.
    void stopEndsReadingAtProgress()
    {
        GraphScene scene;
        // One cell of 160,000 characters keeps the reader busy long enough to report progress
        // before it is done.
        auto *input = new InputNode(FileType::DelimitedText, QString(160000, QLatin1Char('a')));
        input->setQuoting(Quoting::Quoted);
        auto *below = new FakeNode();
        below->setStatus(NodeStatus::NeedsUpdating);
        below->setPos(240, 0);
        scene.addItem(input);
        scene.addItem(below);
        scene.addItem(new Connection(input, below));
        // The request comes from a signal of the item itself, so it falls into the middle of the
        // reading and not before it.
        QObject::connect(input, &Node::processed, [] { setStopRequested(true); });
        QSignalSpy ends(input, &Node::processingEnd);

        input->process(true, false);
        // Cleared before the first check, because a failing QCOMPARE returns at once and would
        // leave the flag set for the tests that follow.
        setStopRequested(false);
        QCOMPARE(input->status(), NodeStatus::NeedsUpdating);
        QVERIFY(input->constDataset().hasNoColumns());
        QCOMPARE(ends.count(), 1);
        QCOMPARE(below->status(), NodeStatus::NeedsUpdating);
    }

    void missingFileReadsAsError()
    {
        InputNode node(FileType::DelimitedText, dataPath("gone.csv"), "", "");
        node.process(false, false);
        QCOMPARE(node.status(), NodeStatus::Error);
        QCOMPARE(node.resultText(), QString("Error reading"));
        // The qualified call picks the version of the base class, whatever InputNode declares
        // under this name. The message contains the full path as it was given.
        QCOMPARE(node.Node::warnings(),
                 QStringList({QString("File '%1' not found").arg(dataPath("gone.csv"))}));
    }

    // At the start or end the text gets a row of its own, with the remaining cells empty:
    // "people.csv|" has two cells. For every row it becomes a third column, which is named only if
    // there is a header. Without a header the line "name,age" turns into data and the header list
    // is empty.
    void metaInfo_data()
    {
        QTest::addColumn<MetaInfoPosition>("position");
        QTest::addColumn<bool>("hasHeader");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("rows"); // joined by '|'
        QTest::newRow("at start") << MetaInfoPosition::AtStart << true << QStringList({"name", "age"})
                                  << QStringList({"people.csv|", "ann|3", "bob|4"});
        QTest::newRow("at end") << MetaInfoPosition::AtEnd << true << QStringList({"name", "age"})
                                << QStringList({"ann|3", "bob|4", "people.csv|"});
        QTest::newRow("every row, named")
            << MetaInfoPosition::EveryRow << true << QStringList({"name", "age", "Source"})
            << QStringList({"ann|3|people.csv", "bob|4|people.csv"});
        QTest::newRow("every row, no header")
            << MetaInfoPosition::EveryRow << false << QStringList()
            << QStringList({"name|age|people.csv", "ann|3|people.csv", "bob|4|people.csv"});
        QTest::newRow("not added") << MetaInfoPosition::NotAdded << true << QStringList({"name", "age"})
                                   << QStringList({"ann|3", "bob|4"});
    }

    void metaInfo()
    {
        QFETCH(MetaInfoPosition, position);
        QFETCH(bool, hasHeader);
        QFETCH(QStringList, header);
        QFETCH(QStringList, rows);
        InputNode node(FileType::DelimitedText, dataPath("people.csv"), "", "");
        node.setHasHeader(hasHeader);
        // The placeholder gives the file name without its folder. "Source" names the extra column
        // and shows up only in the row that adds one with a header.
        node.setMetaInfo(position, "$(FileName)", "Source");
        node.process(false, false);
        QCOMPARE(node.status(), NodeStatus::UpToDate);
        const Dataset &data = node.constDataset();
        QCOMPARE(data.headerList(), header);
        QStringList shown;
        for (int r = 0; r < data.rowCount(); ++r)
            shown.append(data.row(RowIndex(r)).join('|'));
        QCOMPARE(shown, rows);
    }

    void names_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("name");
        QTest::newRow("file") << "/d/sales.csv"
                              << ""
                              << "sales.csv";
        QTest::newRow("sheet") << "/d/sales.xlsx"
                               << "Q1"
                               << "sales.xlsx[Q1]";
        QTest::newRow("unset") << ""
                               << ""
                               << "<unset>";
    }

    void names()
    {
        QFETCH(QString, path);
        QFETCH(QString, sheet);
        QFETCH(QString, name);
        // The type is Excel for every row, even for the csv path, as the name is made from path
        // and sheet alone: the sheet follows in square brackets if there is one.
        InputNode node(FileType::ExcelXlsx, path, sheet, "");
        QCOMPARE(node.name(), name);
        // As a sample the item shows a fixed name whatever its path and sheet are, but the help
        // text still calls it a file input.
        node.setSample(true);
        QCOMPARE(node.name(), QString("Input.csv"));
        InputNode pasted(FileType::DelimitedText, QStringLiteral("a"));
        QCOMPARE(pasted.name(), QString("Clipboard"));
        QCOMPARE(pasted.helpText(), QString("Input from clipboard."));
        QCOMPARE(node.helpText(), QString("Input from file."));
    }

    void optionSummary_data()
    {
        QTest::addColumn<FileType>("type");
        QTest::addColumn<QStringList>("keys");
        // These keys appear for every type. The ones before, between and after them depend on the
        // type, and the comparison checks their order too.
        const QStringList common
            = {"Trim whitespace", "Simplify whitespace", "Ignore empty rows", "Ignore empty columns"};
        const QStringList last = {"Meta information", "Uses schema", "Alias"};
        QTest::newRow("delimited") << FileType::DelimitedText
                                   << QStringList({"Delimiter", "Ignore repeated delim", "Quoting",
                                                   "Encoding", "Ignore", "Has header"})
                + common + last;
        QTest::newRow("json") << FileType::Json << QStringList({"Format"}) + common + last;
        QTest::newRow("excel") << FileType::ExcelXlsx
                               << QStringList({"Ignore", "Has header"}) + common
                + QStringList({"Ignore hidden Excel rows", "Ignore hidden Excel columns"}) + last;
        QTest::newRow("fixed width") << FileType::FixedWidth
                                     << QStringList({"Columns", "Encoding", "Ignore", "Has header"}) + common
                + last;
    }

    void optionSummary()
    {
        QFETCH(FileType, type);
        QFETCH(QStringList, keys);
        InputNode node(type, "/d/in", "", "in");
        node.setIgnoredRows(3);
        const KeyValueList items = node.optionItems(true);
        QCOMPARE(keysOf(items), keys);
        // JSON input has no option to skip rows, so its summary lacks this key although a number
        // of rows was set above.
        if (keys.contains("Ignore"))
            QCOMPARE(valueOf(items, "Ignore"), QString("First 3 row(s)"));
        QCOMPARE(valueOf(items, "Trim whitespace"), QString("Yes"));
        QCOMPARE(valueOf(items, "Alias"), QString("in"));
    }

    void descriptionOfPastedText()
    {
        // 1234 characters are just enough to show the thousands separator in the size.
        InputNode node(FileType::DelimitedText, QString(1234, 'x'));
        const KeyValueList items = node.descriptionItems(false, false);
        QCOMPARE(keysOf(items), QStringList({"Connections out", "Source", "Type", "Size"}));
        QCOMPARE(valueOf(items, "Source"), QString("Clipboard"));
        QCOMPARE(valueOf(items, "Size"), QString("1,234 characters"));
        // With the first argument set, only the type is left of the four entries.
        QCOMPARE(keysOf(node.descriptionItems(true, false)), QStringList({"Type"}));
    }

    void pastedTextOfTheSameLengthDiffers()
    {
        InputNode first(FileType::DelimitedText, QStringLiteral("a,b"));
        QScopedPointer<Node> second(first.clone());
        // Both items are unread, so even the status field, which is part of these values, is
        // equal.
        QCOMPARE(second->comparisonValues(), first.comparisonValues());
        // Old and new text both have three characters, so a comparison by length would miss the
        // change.
        first.setClipboardText(QStringLiteral("a;b"));
        QVERIFY(second->comparisonValues() != first.comparisonValues());
    }

    void cloneKeepsOptionsNotData()
    {
        InputNode node(FileType::DelimitedText, dataPath("people.csv"), "", "in");
        node.setComment("note");
        node.setPos(40, 80);
        node.setDelimiter(Delimiter::Comma);
        node.setIgnoredRows(1);
        node.setMetaInfo(MetaInfoPosition::AtEnd, "m", "c");
        // The original is read first, so that it has data and a status which the copy must not
        // take over.
        node.process(false, false);
        QCOMPARE(node.status(), NodeStatus::UpToDate);

        QScopedPointer<InputNode> copy(static_cast<InputNode *>(node.clone()));
        // A copy keeps the id; it stands for the same item and is not a new one. The column names
        // found in the file are kept too, although the data is not.
        QCOMPARE(copy->id(), node.id());
        QCOMPARE(copy->alias(), QString("in"));
        QCOMPARE(copy->comment(), QString("note"));
        QCOMPARE(copy->pos(), QPointF(40, 80));
        QCOMPARE(copy->fileColumnNames(), node.fileColumnNames());
        QCOMPARE(copy->status(), NodeStatus::NeedsUpdating);
        QVERIFY(copy->constDataset().hasNoColumns());
        QVERIFY(copy->Node::warnings().isEmpty() && copy->Node::info().isEmpty());
        // Every option compares equal; only the status field differs.
        QVariantList original = node.comparisonValues();
        QVariantList copied = copy->comparisonValues();
        // Index 4 is the place of the status in the list. If a value is added before it, this
        // number has to move along, or the wrong field is blanked out.
        original[4] = copied[4] = QVariant();
        QCOMPARE(copied, original);
    }

    void cloneOfAnUnreadGuessHasNoHeader()
    {
        FakeShell shell;
        shell.autoRun = true;
        InputNode node(FileType::DelimitedText, "/d/a.csv", "", "");
        QScopedPointer<InputNode> copy(static_cast<InputNode *>(node.clone()));
        // The copy does not keep the open guess 2. It gets 0, in line with the answer hasHeader
        // gives for an input that has not been read.
        QCOMPARE(copy->headerOption(), 0);
    }

    void burstOfSavesGivesOneSignal()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("in.csv");
        writeFile(path, "a,b\n1,2\n");
        // 800 ms is the wait after a save, 50 ms the interval for trying again while a run is
        // going on.
        InputNode::setFileWatchDelays(800, 50);
        InputNode node(FileType::DelimitedText, path, "", "");
        node.setWatching(true);
        QCOMPARE(node.watchedFiles(), QStringList({path}));
        QSignalSpy spy(&node, &InputNode::sourceChanged);
        // The burst lasts longer than one wait, so only a wait restarted by every save holds
        // the signal back until after the last one.
        for (int save = 0; save < 4; ++save) {
            if (save > 0)
                QTest::qWait(300);
            writeFile(path, QByteArray("a,b\n1,") + QByteArray::number(save) + '\n');
        }
        // Four saves 300 ms apart put the last one 900 ms after the first. This check comes at
        // about 950 ms, when a wait of 800 ms counted from the first save would already have
        // signalled.
        QTest::qWait(50);
        QCOMPARE(spy.count(), 0);
        QTRY_COMPARE(spy.count(), 1);
        // Longer than the wait of 800 ms, so a second signal still pending would arrive within
        // this time.
        QTest::qWait(1000);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<Node *>(), &node);
    }

    void changeDuringARunIsSignalledAfterIt()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("in.csv");
        writeFile(path, "a,b\n1,2\n");
        InputNode::setFileWatchDelays(50, 50);
        GraphScene scene;
        auto *node = new InputNode(FileType::DelimitedText, path, "", "");
        scene.addItem(node);
        node->setWatching(true);
        QSignalSpy spy(node, &InputNode::sourceChanged);
        // Only marks the scene as running; no item is processed.
        scene.setRunning(true);
        writeFile(path, "a,b\n3,4\n");
        // Several retries pass while the run goes on; none of them may signal.
        QTest::qWait(400);
        QCOMPARE(spy.count(), 0);
        // The change was held back, not dropped: the next retry finds the scene idle and sends
        // exactly one signal.
        scene.setRunning(false);
        QTRY_COMPARE(spy.count(), 1);
    }

    void fileReplacedByRenameIsWatchedAgainAfterRead()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("in.csv");
        writeFile(path, "a,b\n1,2\n");
        InputNode node(FileType::DelimitedText, path, "", "");
        node.setWatching(true);
        node.process(false, false);
        QCOMPARE(node.watchedFiles(), QStringList({path}));

        const QString saved = folder.filePath("in.csv.new");
        // The new content is written under another name and then moved into place, which gives the
        // path a new file. The old one is removed first because QFile::rename does not overwrite.
        writeFile(saved, "a,b\n3,4\n");
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(saved, path));
        // Removing the file ends its watch, but the notice arrives through the event loop, so this
        // has to wait for it.
        QTRY_VERIFY(node.watchedFiles().isEmpty());

        // Reading puts the watch back on the path. The cell shows that the content came from the
        // replacement.
        read(node);
        QCOMPARE(node.constDataset().cell(RowIndex(0), ColumnIndex(0)), QString("3"));
        QCOMPARE(node.watchedFiles(), QStringList({path}));
    }

    void copiesNeverWatch()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("in.csv");
        writeFile(path, "a,b\n1,2\n");
        InputNode node(FileType::DelimitedText, path, "", "");
        node.setWatching(true);
        QScopedPointer<InputNode> copy(static_cast<InputNode *>(node.clone()));
        // The copy keeps the option but watches no file, and reading does not change that.
        // Otherwise each copy of a graph would report the same save once more.
        QVERIFY(copy->watching());
        QVERIFY(copy->watchedFiles().isEmpty());
        copy->process(false, false);
        QCOMPARE(copy->status(), NodeStatus::UpToDate);
        QVERIFY(copy->watchedFiles().isEmpty());
        // Made the live graph, it watches again.
        copy->updateFileWatch(true);
        QCOMPARE(copy->watchedFiles(), QStringList({path}));
        // Switching the option off ends the watch at once, without another reading.
        node.setWatching(false);
        QVERIFY(node.watchedFiles().isEmpty());
    }
};

MORVANE_TEST(TestInputNode)
#include "test_inputnode.moc"
