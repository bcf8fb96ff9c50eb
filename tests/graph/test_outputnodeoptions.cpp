/*
 * Checks how OutputNodeOptions takes its defaults, loads remembered and document settings, and
 * keeps per-column choices, and what outputResultText and outputOptionItems show for them. The
 * tests are Qt Test slots: a slot ending in _data fills a table, and the slot without that ending
 * runs once per row and fetches the columns by name. Enums travel through the tables as int, which
 * needs no meta-type registration, and are cast back in the test. Column choices go in as 1-based
 * numbers or 0-based indexes but are held by ColumnId, so most column tests need a Dataset to
 * translate between them.
 */
#include "graph/outputnodeoptions.h"

#include "core/dataset.h"
#include "services/settings.h"
#include "testregistry.h"

#include <QtTest>

namespace {

// Four columns a, b, c, d produced by node 7.
Dataset upstreamColumns()
{
    Dataset data;
    data.setColumnCount(4);
    data.setHeader({"a", "b", "c", "d"});
    data.appendRow({"1", "2", "3", "4"}, false);
    // The choices under test are stored by ColumnId, so without ids there would be nothing to
    // store them under or to find them by.
    data.assignNewColumnIds(7);
    return data;
}

// Returns the value of the first item with this label. A missing label gives "<absent>" rather
// than an empty string, so that a line left out and a line with a blank value compare as
// different; the data rows use the same text as their expected value.
QString itemValue(const QList<QPair<QString, QString>> &items, const QString &label)
{
    for (const auto &item : items) {
        if (item.first == label)
            return item.second;
    }
    return QStringLiteral("<absent>");
}

} // namespace

class TestOutputNodeOptions : public QObject
{
    Q_OBJECT

private slots:
    // The tsv and csv rows share one file type and differ only in suffix, yet expect different
    // quoting, so the defaults must depend on the path as well as on the type. Of the four rows
    // only JSON goes without a byte order mark.
    void newItemDefaults_data()
    {
        QTest::addColumn<int>("fileType");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("quoting");
        QTest::addColumn<bool>("bom");
        QTest::newRow("tsv") << int(FileType::DelimitedText) << "/d/x.tsv" << int(OutputQuoting::Never)
                             << true;
        QTest::newRow("csv") << int(FileType::DelimitedText) << "/d/x.csv" << int(OutputQuoting::AsNeeded)
                             << true;
        QTest::newRow("json") << int(FileType::Json) << "/d/x.json" << int(OutputQuoting::AsNeeded) << false;
        QTest::newRow("xml") << int(FileType::Xml) << "/d/x.xml" << int(OutputQuoting::AsNeeded) << true;
    }

    void newItemDefaults()
    {
        QFETCH(int, fileType);
        QFETCH(QString, path);
        QFETCH(int, quoting);
        QFETCH(bool, bom);
        const OutputNodeOptions options = OutputNodeOptions::forNewItem(FileType(fileType), path);
        QCOMPARE(int(options.quoting), quoting);
        QCOMPARE(options.bom, bom);
        // The placeholders stay unexpanded in the options, and the spaces at both ends belong to
        // the value.
        QCOMPARE(options.fileComment, QString(" File created by Morvane {version} at {date} {time} "));
        QCOMPARE(options.writeMode, WriteMode::Overwrite);
        QCOMPARE(options.xmlRoot, QString("root"));
        QCOMPARE(options.xmlRow, QString("record"));
        QCOMPARE(options.overwriteSheet, 1);
    }

    void rememberedOptionsApplyToTheirTypeAndSuffixOnly_data()
    {
        QTest::addColumn<int>("fileType");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("removeEmpty");
        // One row matches the stored type and suffix, one differs in the suffix and one in the
        // type. Only the full match may pick up the stored false; the other two keep the default
        // of true.
        QTest::newRow("json at .json") << int(FileType::Json) << "/d/x.json" << false;
        QTest::newRow("json at .txt") << int(FileType::Json) << "/d/x.txt" << true;
        QTest::newRow("xml at .json") << int(FileType::Xml) << "/d/x.json" << true;
    }

    void rememberedOptionsApplyToTheirTypeAndSuffixOnly()
    {
        QFETCH(int, fileType);
        QFETCH(QString, path);
        QFETCH(bool, removeEmpty);
        // Defaults are stored per source kind, file type, suffix and option name. Both stored
        // values differ from what the options and the delimiter hold beforehand, so a load that
        // does nothing is noticed.
        appSettings()->setOutputDefault(SourceKind::File, FileType::Json, "json", "remove_empty", false);
        appSettings()->setOutputDefault(SourceKind::File, FileType::Json, "json", "delimiter",
                                        int(Delimiter::Pipe));
        OutputNodeOptions options = OutputNodeOptions::forNewItem(FileType(fileType), path);
        // Starts as Comma because the load changes the variable through a pointer, and must leave
        // it alone when nothing matches.
        Delimiter delimiter = Delimiter::Comma;
        options.loadLastUsedOptions(SourceKind::File, FileType(fileType), path, &delimiter, nullptr, nullptr);
        QCOMPARE(options.removeEmpty, removeEmpty);
        // removeEmpty tells here whether the row matched: false goes with the stored Pipe, true
        // with the untouched Comma.
        QCOMPARE(delimiter, options.removeEmpty ? Delimiter::Comma : Delimiter::Pipe);
        QCOMPARE(options.xmlRoot, QString("root"));
    }

    void documentTextsResolveAgainstUpstreamColumns()
    {
        const Dataset upstream = upstreamColumns();
        OutputNodeOptions options;
        options.excelOutput = ExcelFormatsMode::Manual;
        options.jsonTypes = JsonTypesMode::Manual;
        // Entries are matched to columns by position. In "0^5^x^4" the 5 gives Text for b and the
        // 4 gives Number for d, while 0 and the unreadable x give Automatic. In the JSON text 2
        // gives Number, 9 is out of range and gives Automatic, 4 gives RawData, and the missing
        // fourth entry gives Automatic. That literal is split after each \x1f because a hex escape
        // takes in all hex digits that follow, so "\x1f9" would be read as one escape.
        options.applyDocumentTexts("3", "0^5^x^4",
                                   QString("2\x1f"
                                           "9\x1f"
                                           "4"),
                                   &upstream);

        QCOMPARE(options.filesColumnNumber(&upstream), 3);
        QCOMPARE(options.excelColumnFormats(&upstream),
                 QList<ExcelCellType>({ExcelCellType::Automatic, ExcelCellType::Text,
                                       ExcelCellType::Automatic, ExcelCellType::Number}));
        QCOMPARE(
            options.jsonColumnTypes(&upstream),
            QList<JsonType>({JsonType::Number, JsonType::Automatic, JsonType::RawData, JsonType::Automatic}));

        // The choices follow their columns when the upstream columns are reordered.
        Dataset reordered;
        reordered.setColumnCount(4);
        const QList<ColumnId> ids = upstream.columnIds();
        // The new order is c, a, d, b. The files column c moves from number 3 to number 1, the
        // Text format of b is found at index 3 and the Number format of d at index 2.
        reordered.setColumnIds({ids[2], ids[0], ids[3], ids[1]});
        QCOMPARE(options.filesColumnNumber(&reordered), 1);
        QCOMPARE(options.excelCellTypeForColumn(3, &reordered), ExcelCellType::Text);
        QCOMPARE(options.excelCellTypeForColumn(2, &reordered), ExcelCellType::Number);
    }

    void documentTextsThatDoNotFitLeaveChoicesUnset_data()
    {
        QTest::addColumn<QString>("filesColumn");
        QTest::addColumn<bool>("withUpstream");
        // With four columns the numbers 1 to 4 are valid, so 0 and 5 sit just outside the range.
        // The 2 in the last row would fit, but there is no dataset to turn it into an id.
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("beyond the columns") << "5" << true;
        QTest::newRow("not a number") << "x" << true;
        QTest::newRow("no upstream item") << "2" << false;
    }

    void documentTextsThatDoNotFitLeaveChoicesUnset()
    {
        QFETCH(QString, filesColumn);
        QFETCH(bool, withUpstream);
        const Dataset upstream = upstreamColumns();
        const Dataset *source = withUpstream ? &upstream : nullptr;
        OutputNodeOptions options;
        // Starts from a set id, so the test shows that text which does not fit clears an earlier
        // choice instead of leaving it in place.
        options.filesColumnId = ColumnId(1, 1);
        options.applyDocumentTexts(filesColumn, QString(), QString(), source);
        QVERIFY(options.filesColumnId.isNull());
        // Column numbers begin at 1, which leaves 0 to mean that no column is chosen, also when
        // the dataset is null.
        QCOMPARE(options.filesColumnNumber(source), 0);
    }

    void modesOverrideTheMaps()
    {
        const Dataset upstream = upstreamColumns();
        OutputNodeOptions options;
        // The Date format is stored at once but takes effect only in Manual mode. The checks below
        // change nothing but the mode, so the stored map has to survive the changes.
        options.setExcelColumnFormats({ExcelCellType::Date}, &upstream);
        QCOMPARE(options.excelCellTypeForColumn(0, &upstream), ExcelCellType::Automatic);
        options.excelOutput = ExcelFormatsMode::General;
        QCOMPARE(options.excelCellTypeForColumn(0, &upstream), ExcelCellType::General);
        options.excelOutput = ExcelFormatsMode::Manual;
        QCOMPARE(options.excelCellTypeForColumn(0, &upstream), ExcelCellType::Date);
        // An index outside the table or a null dataset gives no id to look up, so even Manual mode
        // falls back to Automatic.
        QCOMPARE(options.excelCellTypeForColumn(-1, &upstream), ExcelCellType::Automatic);
        QCOMPARE(options.excelCellTypeForColumn(0, nullptr), ExcelCellType::Automatic);
        options.jsonTypes = JsonTypesMode::String;
        QCOMPARE(options.jsonTypeForColumn(2, &upstream), JsonType::String);
        // Without a dataset there are no columns to list, so the result is empty even though
        // String mode applies to every column.
        QVERIFY(options.jsonColumnTypes(nullptr).isEmpty());
    }

    void remapMovesEveryColumnChoice()
    {
        OutputNodeOptions options;
        options.filesColumnId = ColumnId(7, 2);
        options.excelColumnFormatMap.insert(ColumnId(7, 1), ExcelCellType::Text);
        options.jsonColumnTypeMap.insert(ColumnId(3, 1), JsonType::Number);
        // Only the node part of an id is mapped: (7, 2) becomes (12, 2) and (7, 1) becomes (12,
        // 1). Node 3 is not in the map, so (3, 1) must stay as it is and not be dropped.
        options.remapColumns({{7, 12}});
        QCOMPARE(options.filesColumnId, ColumnId(12, 2));
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // between macro arguments.
        QCOMPARE(options.excelColumnFormatMap,
                 (QHash<ColumnId, ExcelCellType> {{ColumnId(12, 1), ExcelCellType::Text}}));
        QCOMPARE(options.jsonColumnTypeMap, (QHash<ColumnId, JsonType> {{ColumnId(3, 1), JsonType::Number}}));
    }

    void resultTexts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("writeMode");
        QTest::addColumn<bool>("multiWithoutColumn");
        QTest::addColumn<QString>("text");
        // This row has both an error and a disabled output, and expects the error text, so the
        // status is judged before the write mode.
        QTest::newRow("error") << int(NodeStatus::Error) << int(WriteMode::Disabled) << false
                               << "Error writing";
        QTest::newRow("disabled") << int(NodeStatus::UpToDate) << int(WriteMode::Disabled) << false
                                  << "Disabled";
        QTest::newRow("no files column")
            << int(NodeStatus::UpToDate) << int(WriteMode::New) << true << "Not written";
        QTest::newRow("written") << int(NodeStatus::UpToDate) << int(WriteMode::Append) << false << "Written";
    }

    void resultTexts()
    {
        QFETCH(int, status);
        QFETCH(int, writeMode);
        QFETCH(bool, multiWithoutColumn);
        QFETCH(QString, text);
        OutputNodeOptions options;
        options.writeMode = WriteMode(writeMode);
        if (multiWithoutColumn)
            options.singleOrMulti = OutputFiles::MultipleFiles;
        QCOMPARE(outputResultText(options, NodeStatus(status)), text);
    }

    void optionItems_data()
    {
        QTest::addColumn<int>("fileType");
        QTest::addColumn<int>("writeMode");
        QTest::addColumn<bool>("writeHeader");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");
        QTest::newRow("xlsx sheet overwrite")
            << int(FileType::ExcelXlsx) << int(WriteMode::Overwrite) << true << "Write mode"
            << "Overwrite/Sheet";
        QTest::newRow("csv append header off")
            << int(FileType::DelimitedText) << int(WriteMode::Append) << false << "Write header"
            << "No (if empty)";
        QTest::newRow("csv new") << int(FileType::DelimitedText) << int(WriteMode::New) << true
                                 << "Write header"
                                 << "Yes";
        // Rows expecting "<absent>" check that an option with no meaning for the file type is left
        // out of the list, not shown with a blank value.
        QTest::newRow("xlsx has no line endings")
            << int(FileType::ExcelXlsx) << int(WriteMode::New) << true << "Line endings"
            << "<absent>";
        QTest::newRow("json has no header")
            << int(FileType::Json) << int(WriteMode::New) << true << "Write header"
            << "<absent>";
        QTest::newRow("json types") << int(FileType::Json) << int(WriteMode::New) << true << "Types"
                                    << "Automatic";
        QTest::newRow("xml row name") << int(FileType::Xml) << int(WriteMode::New) << true << "Row name"
                                      << "record";
    }

    void optionItems()
    {
        QFETCH(int, fileType);
        QFETCH(int, writeMode);
        QFETCH(bool, writeHeader);
        QFETCH(QString, label);
        QFETCH(QString, value);
        OutputNodeOptions options;
        options.writeMode = WriteMode(writeMode);
        options.writeHeader = writeHeader;
        const auto items = outputOptionItems(options, FileType(fileType), Delimiter::Comma, "UTF-8", "out");
        QCOMPARE(itemValue(items, label), value);
        // Checked on every row because the alias has to close the list whatever the file type.
        QCOMPARE(items.last(), qMakePair(QString("Alias"), QString("out")));
    }
};

// A Q_OBJECT class defined in a .cpp file needs its moc output included in that same file, after
// the class, or its meta-object is missing at link time.
MORVANE_TEST(TestOutputNodeOptions)
#include "test_outputnodeoptions.moc"
