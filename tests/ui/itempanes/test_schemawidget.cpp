/*
 * Checks the schema editor at two levels: SchemaDialog, whose table holds column names and missing
 * values, and SchemaWidget, whose No/Yes box and edit button open that dialog for an input node.
 * The dialog tests click its tool buttons by index and read back the table or the resulting
 * schema. The widget tests meet a modal dialog that blocks the caller, so they queue an action
 * with onDialog before the step that opens it. That action has to close the dialog, or the test
 * would never go on.
 */
#include "fakeprompts.h"
#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "testregistry.h"
#include "ui/itempanes/schemadialog.h"
#include "ui/itempanes/schemawidget.h"
#include "ui/parameters/tablewidget.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

// Lets a Schema travel inside a QVariant, which is how addColumn and QFETCH pass test data. It has
// to stand outside the anonymous namespace and before the first use.
Q_DECLARE_METATYPE(Schema)

namespace {

// The values are positions in the list from toolButtons(), from Import at 0 to Clear at 9, so the
// order here must follow the order of the dialog's buttons.
enum Button { Import, Add, Up, Down, SortAscending, SortDescending, Delete, Copy, Paste, Clear };

// A cell that has no item reads as an empty string, so the result has exactly one entry per row.
QStringList column(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts.append(table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

// Each range covers columns 0 and 1 and is added to the selection, so {0, 1} leaves both rows
// selected. An empty list only clears.
void selectRows(QTableWidget *table, const QList<int> &rows)
{
    table->clearSelection();
    for (int row : rows)
        table->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, 1), true);
}

// Acts on the schema dialog once it is open; the action closes it.
void onDialog(const std::function<void(SchemaDialog *)> &action)
{
    // The timer fires inside the dialog's own event loop, while the caller is still blocked. The
    // action is captured by copy because the caller's temporary function object may be gone by
    // then.
    QTimer::singleShot(0, [action] {
        auto *dialog = qobject_cast<SchemaDialog *>(QApplication::activeModalWidget());
        // On failure this returns from the lambda only, before the action can be handed a null
        // dialog.
        QVERIFY(dialog);
        action(dialog);
    });
}

// The missing values may be fewer than the names, as with one value for three columns in
// schemaFromTable.
Schema namedSchema(const QStringList &names, const QStringList &missing = {})
{
    Schema schema;
    schema.inUse = true;
    schema.columnNames = names;
    schema.missingValues = missing;
    return schema;
}

// An input that read a file with the columns a, b, c.
struct ReadInput
{
    ReadInput()
    {
        // The file is written and closed before the node processes it, so that the whole content
        // is on disk when it is read.
        const QString path = dir.filePath("in.csv");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("a,b,c\n1,2,3\n");
        file.close();
        node = new InputNode(FileType::DelimitedText, path, QString(), QString());
        scene.addItem(node);
        node->process(false, false);
    }
    // Members are destroyed in reverse order, so the folder with the file outlasts the scene.
    QTemporaryDir dir;
    GraphScene scene;
    InputNode *node = nullptr;
};

} // namespace

class TestSchemaWidget : public QObject
{
    Q_OBJECT

private slots:
    void startingRows_data();
    void startingRows();
    void schemaFromTable();
    void blankNameKeepsDialogOpen();
    void addInsertsBelowLowestSelection_data();
    void addInsertsBelowLowestSelection();
    void copyAndPasteNamesOnly();
    void errorActionHidesMissingValues();
    void buttonsFollowTheTable();
    void yesOpensDialogAndCancelGoesBackToNo_data();
    void yesOpensDialogAndCancelGoesBackToNo();
    void noThenYesShowsKeptNames();
    void editTakesOnlyChangedSchema();
};

void TestSchemaWidget::startingRows_data()
{
    QTest::addColumn<Schema>("schema");
    QTest::addColumn<QStringList>("inputColumns");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("importEnabled");
    // A schema without names starts with the input's columns. If those are unknown too, the table
    // is empty and Import has nothing to offer.
    QTest::newRow("new schema, read input")
        << Schema() << QStringList {"a", "b"} << QStringList {"a", "b"} << true;
    QTest::newRow("new schema, unread input") << Schema() << QStringList() << QStringList() << false;
    QTest::newRow("schema with names")
        << namedSchema({"x"}) << QStringList {"a"} << QStringList {"x"} << true;
    // Kept names win over the input's columns even when the schema is switched off: the rows are y
    // and z, not a.
    Schema offButNamed = namedSchema({"y", "z"});
    offButNamed.inUse = false;
    QTest::newRow("switched off, names kept")
        << offButNamed << QStringList {"a"} << QStringList {"y", "z"} << true;
}

void TestSchemaWidget::startingRows()
{
    QFETCH(Schema, schema);
    QFETCH(QStringList, inputColumns);
    QFETCH(QStringList, rows);
    QFETCH(bool, importEnabled);
    SchemaDialog dialog(nullptr, schema, inputColumns);
    QCOMPARE(column(dialog.tableWidget(), 0), rows);
    QCOMPARE(dialog.toolButtons().at(Import)->isEnabled(), importEnabled);
    // "[*]" is Qt's placeholder for the modified mark and stays in windowTitle(). Filling the
    // table from the input does not count as a modification.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Schema[*]"));
    QVERIFY(!dialog.isWindowModified());
}

void TestSchemaWidget::schemaFromTable()
{
    Schema schema = namedSchema({"a", "b", "c"}, {"1"});
    schema.missingColumnsAction = Schema::MissingTreatAsError;
    schema.extraColumnsAction = Schema::IgnoreExtra;
    SchemaDialog dialog(nullptr, schema, {});
    QCOMPARE(column(dialog.tableWidget(), 1), (QStringList {"1", "", ""}));
    Schema expected = schema;
    // The dialog returns one missing value per row, so the single "1" comes back padded with empty
    // strings to three entries. The two actions must survive the round trip.
    expected.missingValues = QStringList {"1", "", ""};
    QCOMPARE(dialog.schema(), expected);
    // A table without rows gives a schema that is not in use.
    dialog.toolButtons().at(Clear)->click();
    QVERIFY(!dialog.schema().inUse);
    QVERIFY(dialog.isWindowModified());
}

void TestSchemaWidget::blankNameKeepsDialogOpen()
{
    FakePrompts prompts;
    // Row 1 is empty, row 2 holds two spaces and row 3 repeats "a". The refusal selects row 1.
    SchemaDialog dialog(nullptr, namedSchema({"a", "", "  ", "a"}), {});
    dialog.show();
    dialog.accept();
    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(prompts.prompts.first().text, QStringLiteral("Column names in the schema cannot be blank."));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.tableWidget()->selectedRows(), QList<int> {1});
    // Only row 1 is corrected. The name made of spaces and the repeated "a" do not stop the second
    // accept(), which adds no prompt.
    dialog.tableWidget()->item(1, 0)->setText("b");
    dialog.accept();
    QCOMPARE(prompts.prompts.size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestSchemaWidget::addInsertsBelowLowestSelection_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("newRow");
    // The lowest selected row is 1, so the new row lands at index 2. With nothing selected it goes
    // to the end, at index 3 after three rows.
    QTest::newRow("two selected") << QList<int> {0, 1} << 2;
    QTest::newRow("none selected") << QList<int>() << 3;
}

void TestSchemaWidget::addInsertsBelowLowestSelection()
{
    QFETCH(QList<int>, selected);
    QFETCH(int, newRow);
    SchemaDialog dialog(nullptr, namedSchema({"a", "b", "c"}), {});
    selectRows(dialog.tableWidget(), selected);
    dialog.toolButtons().at(Add)->click();
    QCOMPARE(dialog.tableWidget()->rowCount(), 4);
    QCOMPARE(dialog.tableWidget()->item(newRow, 0)->text(), QString());
    // The selection moves from the old rows to the new one.
    QCOMPARE(dialog.tableWidget()->selectedRows(), QList<int> {newRow});
}

void TestSchemaWidget::copyAndPasteNamesOnly()
{
    // The name "b,c" contains the separator, so it has to be quoted on the clipboard to come back
    // as one name. The missing values 1, 2 and 3 are left out.
    SchemaDialog source(nullptr, namedSchema({"a", "b,c", "d"}, {"1", "2", "3"}), {});
    source.toolButtons().at(Copy)->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a,\"b,c\",d"));

    SchemaDialog target(nullptr, namedSchema({"x"}, {"9"}), {});
    target.toolButtons().at(Paste)->click();
    // With nothing selected the names go below the existing row. They get empty missing values,
    // and row 0 keeps its "9".
    QCOMPARE(column(target.tableWidget(), 0), (QStringList {"x", "a", "b,c", "d"}));
    QCOMPARE(column(target.tableWidget(), 1), (QStringList {"9", "", "", ""}));
    QCOMPARE(target.tableWidget()->selectedRows(), (QList<int> {1, 2, 3}));

    // Pasting from an empty clipboard must add no row, not even a blank one.
    QApplication::clipboard()->clear();
    target.toolButtons().at(Paste)->click();
    QCOMPARE(target.tableWidget()->rowCount(), 4);
}

void TestSchemaWidget::errorActionHidesMissingValues()
{
    SchemaDialog dialog(nullptr, namedSchema({"a"}, {"0"}), {});
    // The combo box index equals the enum value. The column is only hidden: its "0" stays in the
    // schema and shows again with the other action.
    dialog.missingColsComboBox()->setCurrentIndex(Schema::MissingTreatAsError);
    QVERIFY(dialog.tableWidget()->isColumnHidden(1));
    QCOMPARE(dialog.schema().missingValues, QStringList {"0"});
    dialog.missingColsComboBox()->setCurrentIndex(Schema::AddMissingAsInSchema);
    QVERIFY(!dialog.tableWidget()->isColumnHidden(1));
}

void TestSchemaWidget::buttonsFollowTheTable()
{
    SchemaDialog dialog(nullptr, namedSchema({"b", "a", "c"}), {"a"});
    const QList<QToolButton *> buttons = dialog.toolButtons();
    QVERIFY(!buttons.at(Delete)->isEnabled());
    // The last row can move up but not down. One click turns b, a, c into b, c, a.
    selectRows(dialog.tableWidget(), {2});
    QVERIFY(buttons.at(Delete)->isEnabled());
    QVERIFY(buttons.at(Up)->isEnabled());
    QVERIFY(!buttons.at(Down)->isEnabled());
    buttons.at(Up)->click();
    QCOMPARE(column(dialog.tableWidget(), 0), (QStringList {"b", "c", "a"}));
    buttons.at(SortAscending)->click();
    QCOMPARE(column(dialog.tableWidget(), 0), (QStringList {"a", "b", "c"}));
    buttons.at(SortDescending)->click();
    QCOMPARE(column(dialog.tableWidget(), 0), (QStringList {"c", "b", "a"}));
    // Import replaces the table and does not append to it: three rows become the input's single
    // column.
    buttons.at(Import)->click();
    QCOMPARE(column(dialog.tableWidget(), 0), QStringList {"a"});
    buttons.at(Clear)->click();
    // These actions need rows to work on. Add and Paste stay enabled, being the ways to fill an
    // empty table again.
    for (Button button : {SortAscending, SortDescending, Copy, Clear, Delete})
        QVERIFY(!buttons.at(button)->isEnabled());
    QVERIFY(buttons.at(Add)->isEnabled());
    QVERIFY(buttons.at(Paste)->isEnabled());
}

void TestSchemaWidget::yesOpensDialogAndCancelGoesBackToNo_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("deleteRows");
    QTest::addColumn<QString>("after");
    QTest::newRow("cancelled") << false << false << "No";
    // An accepted dialog is not enough for Yes: an empty table means a schema that is not in use,
    // so the box falls back to No just as it does after cancelling.
    QTest::newRow("accepted empty") << true << true << "No";
    QTest::newRow("accepted with the input's columns") << true << false << "Yes";
}

void TestSchemaWidget::yesOpensDialogAndCancelGoesBackToNo()
{
    QFETCH(bool, accept);
    QFETCH(bool, deleteRows);
    QFETCH(QString, after);
    ReadInput input;
    SchemaWidget widget(nullptr, input.node);
    // The widget has to be on screen because the checks use isVisible() on its edit button.
    widget.show();
    QCOMPARE(widget.useComboBox()->currentText(), QStringLiteral("No"));
    QVERIFY(!widget.editButton()->isVisible());
    QStringList shown;
    // Queued before the combo box changes, since setCurrentIndex() returns only after the dialog
    // has closed. That is also why capturing the local variables by reference works here.
    onDialog([&](SchemaDialog *dialog) {
        shown = column(dialog->tableWidget(), 0);
        if (deleteRows)
            dialog->toolButtons().at(Clear)->click();
        accept ? dialog->accept() : dialog->reject();
    });
    QSignalSpy changed(&widget, &SchemaWidget::changed);
    widget.useComboBox()->setCurrentIndex(1);
    QCOMPARE(shown, (QStringList {"a", "b", "c"}));
    QCOMPARE(widget.useComboBox()->currentText(), after);
    QCOMPARE(widget.editButton()->isVisible(), after == "Yes");
    QCOMPARE(widget.schema().inUse, after == "Yes");
    // Only a lower bound, as the box may go to Yes and back to No within a single step.
    QVERIFY(changed.count() >= 1);
}

void TestSchemaWidget::noThenYesShowsKeptNames()
{
    ReadInput input;
    input.node->setSchema(namedSchema({"x", "y"}));
    SchemaWidget widget(nullptr, input.node);
    QCOMPARE(widget.useComboBox()->currentText(), QStringLiteral("Yes"));
    // Choosing No switches the schema off but keeps its names, so a later Yes can start from them.
    widget.useComboBox()->setCurrentIndex(0);
    QVERIFY(!widget.schema().inUse);
    QCOMPARE(widget.schema().columnNames, (QStringList {"x", "y"}));
    QStringList shown;
    onDialog([&shown](SchemaDialog *dialog) {
        shown = column(dialog->tableWidget(), 0);
        dialog->accept();
    });
    widget.useComboBox()->setCurrentIndex(1);
    // The dialog shows the kept names, although the input was read and has the columns a, b and c.
    QCOMPARE(shown, (QStringList {"x", "y"}));
    QVERIFY(widget.schema().inUse);
}

void TestSchemaWidget::editTakesOnlyChangedSchema()
{
    // This node never reads a file, so no input columns are known and Import is disabled.
    InputNode unread(FileType::DelimitedText, "/nowhere/in.csv", QString(), QString());
    // The one empty missing value matches what the dialog returns for one row, so accepting
    // without an edit gives an equal schema and no signal.
    unread.setSchema(namedSchema({"x"}, {""}));
    SchemaWidget widget(nullptr, &unread);
    QSignalSpy changed(&widget, &SchemaWidget::changed);
    onDialog([](SchemaDialog *dialog) {
        QVERIFY(!dialog->toolButtons().at(Import)->isEnabled());
        dialog->accept();
    });
    widget.editButton()->click();
    QCOMPARE(changed.count(), 0);
    // Each queued action serves one dialog, so the second click needs its own.
    onDialog([](SchemaDialog *dialog) {
        dialog->extraColsComboBox()->setCurrentIndex(Schema::ExtraTreatAsError);
        dialog->accept();
    });
    widget.editButton()->click();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(widget.schema().extraColumnsAction, int(Schema::ExtraTreatAsError));
}

MORVANE_TEST(TestSchemaWidget)
#include "test_schemawidget.moc"
