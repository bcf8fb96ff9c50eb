/*
 * Exercises schema handling at two levels: applySchema() called directly on a table of small
 * datasets, and a whole read through FakeInputContext to see what the outcome does to the item.
 * Data travels as lines of "|"-separated cells, turned into a Dataset before the call and back
 * into lines afterwards, so expected data can be written as plain string lists. The direct cases
 * check the reshaped data, the messages, the failure flag and the recorded column names together.
 * The reads check status, propagation and the names written back into the options.
 */
#include "core/dataset.h"
#include "fakeinputcontext.h"
#include "formats/input/inputreader.h"
#include "formats/input/inputschema.h"

#include "testregistry.h"

#include <QtTest>

namespace {

// The first line is the header when withHeader is set; cells are separated by "|".
Dataset makeDataset(const QStringList &lines, bool withHeader)
{
    Dataset data;
    for (const QString &line : lines) {
        const QStringList cells = line.split(QLatin1Char('|'));
        // Widens to the longest line so far and never narrows. The width is set before the row
        // goes in, so "a|b" followed by "1|2|3" gives three columns.
        if (cells.size() > data.columnCount())
            data.setColumnCount(cells.size());
        data.appendRow(cells, true);
    }
    // Set once the lines are in, so the first of them is stored as an ordinary row and then
    // becomes the header.
    data.setHasHeader(withHeader);
    return data;
}

// Reverses makeDataset(): the header, if there is one, comes first and the data rows follow. A
// header gained during applySchema() therefore shows up as an additional leading line.
QStringList datasetLines(const Dataset &data)
{
    QStringList lines;
    if (data.hasHeader())
        lines.append(data.headerList().join(QLatin1Char('|')));
    for (int r = 0; r < data.rowCount(); ++r)
        lines.append(data.row(RowIndex(r)).join(QLatin1Char('|')));
    return lines;
}

// The three numbers are action codes. As the cases below show, 0 accepts the difference and
// reshapes the data: add the missing column, move the misplaced one, append the extra one. A 1
// refuses missing or misplaced columns, but for extra columns it drops them.
Schema makeSchema(const QStringList &names, int missing, int reorder, int extra,
                  const QStringList &missingValues = QStringList())
{
    Schema schema;
    schema.inUse = true;
    schema.columnNames = names;
    schema.missingValues = missingValues;
    schema.missingColumnsAction = missing;
    schema.reorderColumnsAction = reorder;
    schema.extraColumnsAction = extra;
    return schema;
}

} // namespace

// Lets QVariant hold a Schema, which addColumn<Schema>() and QFETCH depend on. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Schema)

// Comparing the columns read with an input's schema, and reshaping or refusing the data.
class TestInputSchema : public QObject
{
    Q_OBJECT

private slots:
    void apply_data();
    void apply();
    void refusedSchemaStopsTheItem();
    void unusedSchemaRecordsColumnNames();
};

// Qt Test pairs this with apply() through the "_data" suffix and runs apply() once per row. Values
// are streamed in the order of the addColumn() calls, and the names and types there must agree
// with the QFETCH lines.
void TestInputSchema::apply_data()
{
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<bool>("withHeader");
    QTest::addColumn<Schema>("schema");
    QTest::addColumn<QStringList>("result");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("info");
    QTest::addColumn<bool>("failed");

    const QString notMatching = QStringLiteral("Input does not match schema.");
    QTest::newRow("matches") << QStringList {"a|b|c", "1|2|3"} << true << makeSchema({"a", "b", "c"}, 1, 1, 2)
                             << QStringList {"a|b|c", "1|2|3"} << QStringList()
                             << QStringList {"Input matches schema."} << false;
    QTest::newRow("re-ordered")
        << QStringList {"b|a", "2|1"} << true << makeSchema({"a", "b"}, 1, 0, 2) << QStringList {"a|b", "1|2"}
        << QStringList {"Schema change: Moved column 'a' from position 2 to position 1.",
                        "Schema change: Moved column 'b' from position 1 to position 2."}
        << QStringList {notMatching,
                        "",
                        "Before schema:",
                        "Column position=1 name='b' [Out of order, moved to position 2]",
                        "Column position=2 name='a' [Out of order, moved to position 1]",
                        "",
                        "After schema:",
                        "Column position=1 name='a' [Out of order, moved from position 2]",
                        "Column position=2 name='b' [Out of order, moved from position 1]"}
        << false;
    // Fill values pair with column names by index: "x" is second, so it takes the second value,
    // "0", in both data rows.
    QTest::newRow("missing added")
        << QStringList {"a", "1", "2"} << true << makeSchema({"a", "x"}, 0, 1, 2, {"", "0"})
        << QStringList {"a|x", "1|0", "2|0"}
        << QStringList {"Schema change: Added missing column 'x' with values '0' to "
                        "position 2."}
        << QStringList {notMatching,
                        "",
                        "Before schema:",
                        "Column position=1 name='a' [No change]",
                        "",
                        "After schema:",
                        "Column position=1 name='a' [No change]",
                        "Column position=2 name='x' [Added missing]"}
        << false;
    // A name is matched once, by its first occurrence. The second "a" is left over and appended
    // after the schema's columns, which is position 2 again, so the data stays the same yet still
    // counts as not matching.
    QTest::newRow("second of two names is extra")
        << QStringList {"a|a", "1|2"} << true << makeSchema({"a"}, 1, 1, 0) << QStringList {"a|a", "1|2"}
        << QStringList {"Schema change: Added extra column 'a' from position 2 to position 2."}
        << QStringList {notMatching,
                        "",
                        "Before schema:",
                        "Column position=1 name='a' [No change]",
                        "Column position=2 name='a' [Extra, added to position 2]",
                        "",
                        "After schema:",
                        "Column position=1 name='a' [No change]",
                        "Column position=2 name='a' [Extra, added from position 2]"}
        << false;
    // Positions are absolute: dropping "b" shifts "c" from 3 to 2, and that counts as a move. The
    // reorder code must be 0 here even though "a" still precedes "c".
    QTest::newRow("extra ignored")
        << QStringList {"a|b|c", "1|2|3"} << true << makeSchema({"a", "c"}, 1, 0, 1)
        << QStringList {"a|c", "1|3"}
        << QStringList {"Schema change: Moved column 'c' from position 3 to position 2.",
                        "Schema change: Ignored extra column 'b' at position 2."}
        << QStringList {notMatching,
                        "",
                        "Before schema:",
                        "Column position=1 name='a' [No change]",
                        "Column position=2 name='b' [Ignored]",
                        "Column position=3 name='c' [Out of order, moved to position 2]",
                        "",
                        "After schema:",
                        "Column position=1 name='a' [No change]",
                        "Column position=2 name='c' [Out of order, moved from position 3]"}
        << false;
    // Without a header, columns are named by their 1-based position, so the schema can refer to
    // "2" and "1". Applying it also gives the data a header, hence two result lines from one line
    // read.
    QTest::newRow("numbered names without header")
        << QStringList {"x|y"} << false << makeSchema({"2", "1"}, 1, 0, 2) << QStringList {"2|1", "y|x"}
        << QStringList {"Schema change: Moved column '2' from position 2 to position 1.",
                        "Schema change: Moved column '1' from position 1 to position 2."}
        << QStringList {notMatching,
                        "",
                        "Before schema:",
                        "Column position=1 name='1' [Out of order, moved to position 2]",
                        "Column position=2 name='2' [Out of order, moved to position 1]",
                        "",
                        "After schema:",
                        "Column position=1 name='2' [Out of order, moved from position 2]",
                        "Column position=2 name='1' [Out of order, moved from position 1]"}
        << false;
    // Each missing column gets its own error before the closing one. A refusal ends the info after
    // the "Before schema:" part, which has no columns to list here.
    QTest::newRow("nothing read, missing columns refused")
        << QStringList() << false << makeSchema({"a", "b"}, 1, 1, 2) << QStringList()
        << QStringList {"Schema error: Missing column 'a'.", "Schema error: Missing column 'b'.",
                        "Schema validation failed."}
        << QStringList {notMatching, "", "Before schema:"} << true;
    // Errors follow the schema's order, "a" then "b", while the info lists columns in the order
    // read. The data is left as it was.
    QTest::newRow("order refused") << QStringList {"b|a", "2|1"} << true << makeSchema({"a", "b"}, 1, 1, 2)
                                   << QStringList {"b|a", "2|1"}
                                   << QStringList {"Schema error: Column 'a' at position 2 when 1 expected.",
                                                   "Schema error: Column 'b' at position 1 when 2 expected.",
                                                   "Schema validation failed."}
                                   << QStringList {notMatching, "", "Before schema:",
                                                   "Column position=1 name='b' [Out of order]",
                                                   "Column position=2 name='a' [Out of order]"}
                                   << true;
    // A code outside the known ones, here 7, refuses rather than letting the column through.
    QTest::newRow("extra refused by an unknown action")
        << QStringList {"a|b", "1|2"} << true << makeSchema({"a"}, 1, 1, 7) << QStringList {"a|b", "1|2"}
        << QStringList {"Schema error: Extra column 'b' at position 2.", "Schema validation failed."}
        << QStringList {notMatching, "", "Before schema:", "Column position=1 name='a' [No change]",
                        "Column position=2 name='b' [Extra]"}
        << true;
    // Reordering and extra columns are permitted, so the failure can only come from the -1 for
    // missing columns.
    QTest::newRow("missing refused by an unknown action")
        << QStringList {"a", "1"} << true << makeSchema({"a", "x"}, -1, 0, 0) << QStringList {"a", "1"}
        << QStringList {"Schema error: Missing column 'x'.", "Schema validation failed."}
        << QStringList {notMatching, "", "Before schema:", "Column position=1 name='a' [No change]"} << true;
}

void TestInputSchema::apply()
{
    QFETCH(QStringList, read);
    QFETCH(bool, withHeader);
    QFETCH(Schema, schema);
    QFETCH(QStringList, result);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, info);
    QFETCH(bool, failed);
    Dataset data = makeDataset(read, withHeader);
    // Taken before applySchema(), which changes the dataset in place. In "extra ignored" the
    // recorded names must still be a, b, c although the data ends up with a, c.
    const QStringList names = data.headers();
    const SchemaResult outcome = applySchema(schema, data);
    QCOMPARE(datasetLines(data), result);
    QCOMPARE(outcome.warnings, warnings);
    QCOMPARE(outcome.info, info);
    QCOMPARE(outcome.failed, failed);
    QCOMPARE(outcome.fileColumnNames, names);
}

// The same refusal as "order refused", seen from the item: the read ends in an error, nothing is
// propagated or processed downstream, and the dataset keeps the columns as read.
void TestInputSchema::refusedSchemaStopsTheItem()
{
    InputOptions options;
    options.schema = makeSchema({"a", "b"}, 1, 1, 2);
    InputSource source;
    source.medium = SourceKind::Clipboard;
    source.text = QStringLiteral("b,a\n2,1\n");
    FakeInputContext node;
    node.read(options, source);
    QCOMPARE(node.status(), NodeStatus::Error);
    QVERIFY(!node.lastPropagate);
    QCOMPARE(node.warnings().last(), QStringLiteral("Schema validation failed."));
    QCOMPARE(datasetLines(node.dataset()), (QStringList {"b|a", "2|1"}));
    // The names are written back into the caller's options even though the schema was refused.
    QCOMPARE(options.fileColumnNames, (QStringList {"b", "a"}));
    QVERIFY(!node.calls.contains(QStringLiteral("processDownstreamItems")));
}

// The schema would be refused if applied, since "x" is missing and its code is 1. With inUse off
// the read succeeds without warnings and still records the names.
void TestInputSchema::unusedSchemaRecordsColumnNames()
{
    InputOptions options;
    options.schema = makeSchema({"x"}, 1, 1, 2);
    options.schema.inUse = false;
    InputSource source;
    source.medium = SourceKind::Clipboard;
    source.text = QStringLiteral("a,,c\n1,2,3\n");
    FakeInputContext node;
    node.read(options, source);
    QCOMPARE(node.status(), NodeStatus::UpToDate);
    // The blank second header cell is recorded under its position, "2".
    QCOMPARE(options.fileColumnNames, (QStringList {"a", "2", "c"}));
    QVERIFY(node.warnings().isEmpty());
}

// The moc include after this is needed because the Q_OBJECT class is defined in a source file, not
// a header.
MORVANE_TEST(TestInputSchema)
#include "test_inputschema.moc"
