/*
 * Checks an editable table that maps file extensions to file types, with the extension as text in
 * column 0 and the type in a combo box in column 1. The table first receives its file types and
 * default map, then the rows to show; fillInputTable() does both in that order for input types.
 * Tests then call the add, default and delete slots directly and read the map back, or ask
 * isValid() for an error text. Extensions are normalised when read, so cell text and returned key
 * can differ.
 */
#include "testregistry.h"
#include "ui/widgets/fileextensionstablewidget.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

// The extension table of the preferences: its type lists, rows read back, and repeated extensions.
class TestFileExtensionsTableWidget : public QObject
{
    Q_OBJECT

private slots:
    void typeNamesAreSorted_data();
    void typeNamesAreSorted();
    void repeatedExtensionInNormalForm();
    void addedRowReadsBackEmpty();
    void defaultRestoresTheBuiltInMap();
    void deleteRemovesTheSelectedRows();
};

namespace {

void fillInputTable(FileExtensionsTableWidget &table, const QMap<QString, FileType> &extensions)
{
    // The types come first because the combo in each row lists them. The map passed along with
    // them is the one onDefault() later restores.
    table.setFileTypes(inputFileTypes(false), inputExtensionMap());
    table.setExtensions(extensions);
}

} // namespace

void TestFileExtensionsTableWidget::typeNamesAreSorted_data()
{
    QTest::addColumn<bool>("output");
    QTest::addColumn<QStringList>("names");
    // "vCard" comes last because the sort is case-sensitive: lower-case letters follow all
    // upper-case ones, so "v" sorts after "X" and "Y".
    QTest::newRow("input") << false
                           << QStringList {"Delimited text", "Excel XLS",  "Excel XLSX", "Fixed width",
                                           "JSON",           "Plain text", "XML",        "vCard"};
    QTest::newRow("output") << true
                            << QStringList {"Delimited text", "Excel XLS",  "Excel XLSX", "HTML", "JSON",
                                            "Markdown",       "Plain text", "XML",        "YAML", "vCard"};
}

void TestFileExtensionsTableWidget::typeNamesAreSorted()
{
    QFETCH(bool, output);
    QFETCH(QStringList, names);
    FileExtensionsTableWidget table;
    table.setFileTypes(output ? outputFileTypes() : inputFileTypes(false),
                       output ? outputExtensionMap() : inputExtensionMap());
    // One row is enough to obtain a type combo to inspect; its extension has no bearing on the
    // list of types.
    table.setExtensions({{QStringLiteral("dat"), FileType::Json}});
    QCOMPARE(table.typeNames(), names);
    auto *combo = qobject_cast<QComboBox *>(table.cellWidget(0, 1));
    QVERIFY(combo);
    QCOMPARE(combo->count(), names.size());
    QCOMPARE(combo->currentText(), QStringLiteral("JSON"));
    // typeIndex() gives the position in the sorted names, not the enum value. JSON is at index 4
    // in both data rows.
    QCOMPARE(table.typeIndex(FileType::Json), names.indexOf(QStringLiteral("JSON")));
}

void TestFileExtensionsTableWidget::repeatedExtensionInNormalForm()
{
    FileExtensionsTableWidget table;
    // QMap orders its keys, and "." sorts before "t", so ".CSV" lands in row 0.
    fillInputTable(
        table,
        {{QStringLiteral(".CSV"), FileType::DelimitedText}, {QStringLiteral("txt"), FileType::PlainText}});
    QString error;
    QVERIFY(table.isValid(error));

    table.onAdd();
    // The trailing space and the other row's dot and capitals are ignored in the comparison:
    // ".CSV" and "csv " both become "csv" and clash. The error text uses that normal form.
    table.setItem(table.rowCount() - 1, 0, new QTableWidgetItem(QStringLiteral("csv ")));
    QVERIFY(!table.isValid(error));
    QCOMPARE(error, QStringLiteral("Extension 'csv' appears more than once"));
    QCOMPARE(table.extensionAt(0), QStringLiteral("csv"));
}

void TestFileExtensionsTableWidget::addedRowReadsBackEmpty()
{
    FileExtensionsTableWidget table;
    fillInputTable(table, {});
    QSignalSpy changed(&table, &TableWidget::contentChanged);

    table.onAdd();

    // Adding a row counts as one change, although several cells are set up for it.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.currentRow(), 0);
    QCOMPARE(table.currentColumn(), 0);
    // A new row has an empty extension and the first type in sorted order. It is included in the
    // map under an empty key rather than being skipped.
    const QMap<QString, FileType> expected {{QString(), FileType::DelimitedText}};
    QCOMPARE(table.extensions(), expected);
}

void TestFileExtensionsTableWidget::defaultRestoresTheBuiltInMap()
{
    FileExtensionsTableWidget table;
    fillInputTable(table, {{QStringLiteral("zzz"), FileType::Xml}});

    table.onDefault();

    // The earlier "zzz" row must be gone: defaults replace the rows and are not merged into them.
    QCOMPARE(table.extensions(), inputExtensionMap());
    QCOMPARE(table.rowCount(), inputExtensionMap().size());
    QCOMPARE(table.item(0, 0)->text(), inputExtensionMap().firstKey());
    QCOMPARE(table.horizontalHeaderItem(0)->text(), QStringLiteral("Extension"));
    QCOMPARE(table.horizontalHeaderItem(1)->text(), QStringLiteral("Default Type"));
}

void TestFileExtensionsTableWidget::deleteRemovesTheSelectedRows()
{
    FileExtensionsTableWidget table;
    fillInputTable(table, {{QStringLiteral("a"), FileType::Json}, {QStringLiteral("b"), FileType::Xml}});
    QSignalSpy changed(&table, &TableWidget::contentChanged);
    // Rows follow the map's key order, so row 0 is "a" and "b" must survive.
    table.selectRow(0);

    table.onDel();

    QCOMPARE(changed.count(), 1);
    const QMap<QString, FileType> expected {{QStringLiteral("b"), FileType::Xml}};
    QCOMPARE(table.extensions(), expected);
}

MORVANE_TEST(TestFileExtensionsTableWidget)
#include "test_fileextensionstablewidget.moc"
