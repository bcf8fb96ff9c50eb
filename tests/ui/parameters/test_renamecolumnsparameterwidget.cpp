/*
 * Drives the column rename editor as a user would, then checks what the table shows, which renames
 * the parameter holds and how many undo hints the shell received. Each test builds a Rename, which
 * joins a node that supplies the columns, a parameter that stores the renames and the editor on
 * top of both. An edit travels from a cell's line edit through the table into the parameter. In
 * the other direction, updateFromParameter brings the table up to date. The prefix and replace
 * dialogs work on that same table, so their effect is read back through shown().
 */
#include "fakenode.h"
#include "parameterwidgetfixture.h"
#include "testregistry.h"
#include "transforms/parameter.h"
#include "ui/parameters/prefixsuffixdialog.h"
#include "ui/parameters/renamecolumnsparameterwidget.h"
#include "ui/parameters/renamecolumnstablewidget.h"
#include "ui/parameters/replacedialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// The parameter keeps the node's address and the editor is given the parameter's, so the members
// are declared in that order. Destruction runs backwards and takes the editor down first.
struct Rename
{
    explicit Rename(const QStringList &names)
        : node(names, 1)
        , parameter(ParameterType::RenameColumns, QStringLiteral("Rename"), QStringLiteral("Rename"), &node)
    {
        editor = std::make_unique<EditorUnderTest<RenameColumnsParameterWidget>>(&parameter);
    }
    RenameColumnsTableWidget *table() const { return editor->widget.table(); }
    // Column 1 holds the new name. For a row outside the table the result is null, so callers must
    // stay below rowCount().
    QLineEdit *edit(int row) const { return qobject_cast<QLineEdit *>(table()->cellWidget(row, 1)); }
    QStringList shown() const
    {
        QStringList names;
        for (int row = 0; row < table()->rowCount(); ++row)
            names << edit(row)->text();
        return names;
    }
    // Types into a row's new name as the user does.
    void type(int row, const QString &text) const
    {
        // setText() does not emit textEdited, which Qt keeps for changes made by the user, so the
        // signal is sent by hand afterwards.
        edit(row)->setText(text);
        emit edit(row)->textEdited(text);
    }
    void setShown(const QStringList &names) const
    {
        for (int row = 0; row < names.size(); ++row)
            type(row, names.at(row));
    }

    FakeNode node;
    Parameter parameter;
    std::unique_ptr<EditorUnderTest<RenameColumnsParameterWidget>> editor;
};

} // namespace

// Qt Test runs each private slot as a test and feeds it from the _data slot of the same name, if
// there is one. Each test has its own Rename, but the clipboard is shared by the application, so
// the tests that paste set its text first.
class TestRenameColumnsParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void sameNameIsNoRename();
    void emptyNameIsStored();
    void pasteFillsLeadingRows();
    void bulkChanges_data();
    void bulkChanges();
    void copyIsOneLineWithHiddenRows();
    void filterFollowsEdits();
    void emptyTableStoresNothing();
    void prefixPreviewAndApply();
    void replaceMatchTypes_data();
    void replaceMatchTypes();
};

void TestRenameColumnsParameterWidget::sameNameIsNoRename()
{
    Rename rename({"a", "b"});
    rename.type(0, QStringLiteral("x"));
    QVERIFY(rename.edit(0)->font().bold());
    // Typing the column's own name again takes the rename out of the parameter and the bold type
    // off the cell.
    rename.type(0, QStringLiteral("a"));
    QVERIFY(!rename.edit(0)->font().bold());
    QVERIFY(rename.parameter.renameItemsValue().isEmpty());
    // Both edits count as undo steps, although the second ends with no rename stored.
    QCOMPARE(rename.editor->shell.undoHints.size(), 2);
    QCOMPARE(rename.editor->shell.undoHints.first(), QStringLiteral("'Rename' change"));
}

void TestRenameColumnsParameterWidget::emptyNameIsStored()
{
    Rename rename({"a", "b"});
    rename.type(1, QString());
    const QList<ColumnRename> stored = rename.parameter.renameItemsValue();
    QCOMPARE(stored.size(), 1);
    // Column indexes count from 1 here, so table row 1 belongs to index 2.
    QCOMPARE(stored.first().column, rename.parameter.columnIdForIndex(2));
    QCOMPARE(stored.first().newName, QString());
    // Reloading must show the stored empty name and not fall back to "b", so an empty new name
    // differs from no rename.
    rename.editor->widget.updateFromParameter();
    QCOMPARE(rename.shown(), (QStringList {"a", ""}));
}

void TestRenameColumnsParameterWidget::pasteFillsLeadingRows()
{
    Rename rename({"p", "q", "r", "s"});
    QApplication::clipboard()->setText(QStringLiteral("a,,c"));
    rename.table()->onPaste();
    // Three fields meet four rows. The empty second field becomes "2", the column's position
    // counted from 1, and the last row keeps "s" because no field reaches it.
    QCOMPARE(rename.shown(), (QStringList {"a", "2", "c", "s"}));
    rename.editor->checkOneCommit();
}

void TestRenameColumnsParameterWidget::bulkChanges_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("result");
    // The number of undo hints expected: 0 where the operation leaves each name as it was.
    QTest::addColumn<int>("commits");
    // The first of several equal names stays as it is and the later ones are numbered from 2.
    QTest::newRow("unique") << "unique" << QStringList {"x", "x", "x"} << QStringList {"x", "x-2", "x-3"}
                            << 1;
    QTest::newRow("unique, case counts") << "unique" << QStringList {"X", "x"} << QStringList {"X", "x"} << 0;
    // The second "a" becomes "a-2" although the third row already has that name. The third row
    // then finds "a-2" taken and becomes "a-2-2".
    QTest::newRow("unique, no look ahead")
        << "unique" << QStringList {"a", "a", "a-2"} << QStringList {"a", "a-2", "a-2-2"} << 1;
    // The rest of each word is put in lower case, and an apostrophe does not begin a new word.
    QTest::newRow("title") << "title" << QStringList {"hello WORLD", "o'neil"}
                           << QStringList {"Hello World", "O'neil"} << 1;
    QTest::newRow("underscore") << "underscore" << QStringList {"a\tb c"} << QStringList {"a_b_c"} << 1;
    // The upper case of "ß" is two letters, so the name grows by one character.
    QTest::newRow("upper") << "upper" << QStringList {"straße"} << QStringList {"STRASSE"} << 1;
    QTest::newRow("lower") << "lower" << QStringList {"AbC"} << QStringList {"abc"} << 1;
}

void TestRenameColumnsParameterWidget::bulkChanges()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, names);
    QFETCH(QStringList, result);
    QFETCH(int, commits);
    Rename rename(names);
    RenameColumnsTableWidget *table = rename.table();
    if (operation == "unique")
        table->onUnique();
    else if (operation == "title")
        table->onTitle();
    else if (operation == "underscore")
        table->onUnderscore();
    else if (operation == "upper")
        table->onUpper();
    else
        table->onLower();
    QCOMPARE(rename.shown(), result);
    QCOMPARE(rename.editor->shell.undoHints.size(), commits);
}

void TestRenameColumnsParameterWidget::copyIsOneLineWithHiddenRows()
{
    Rename rename({"a", "b,c", "d"});
    // The filter hides the first two rows, yet the copy below still contains them. The name with a
    // comma is quoted so that it stays one field.
    rename.table()->setFilter(QStringLiteral("d"));
    QVERIFY(rename.table()->isRowHidden(0));
    rename.editor->widget.copyButton()->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a,\"b,c\",d"));
}

void TestRenameColumnsParameterWidget::filterFollowsEdits()
{
    Rename rename({"ABC", "xyz"});
    // The filter "ab" has to find "ABC" despite its case, and "xab" by the name typed, since the
    // column itself is called "xyz".
    rename.type(1, QStringLiteral("xab"));
    rename.table()->setFilter(QStringLiteral("ab"));
    QVERIFY(!rename.table()->isRowHidden(0));
    QVERIFY(!rename.table()->isRowHidden(1));
    // The row disappears with no further call to setFilter(), so an edit applies the current
    // filter again.
    rename.type(1, QStringLiteral("xy"));
    QVERIFY(rename.table()->isRowHidden(1));
}

void TestRenameColumnsParameterWidget::emptyTableStoresNothing()
{
    Rename rename({"a"});
    rename.node.clearData();
    rename.editor->widget.updateFromParameter();
    QCOMPARE(rename.table()->rowCount(), 0);
    // The clipboard has text, so the paste below does nothing for want of rows and not for want of
    // input.
    QApplication::clipboard()->setText(QStringLiteral("x"));
    RenameColumnsTableWidget *table = rename.table();
    table->onLower();
    table->onUpper();
    table->onTitle();
    table->onUnderscore();
    table->onUnique();
    table->onReset();
    table->onPaste();
    rename.editor->checkNoCommit();
}

void TestRenameColumnsParameterWidget::prefixPreviewAndApply()
{
    Rename rename({"x:1", "a"});
    PrefixSuffixDialog dialog(rename.table());
    QCOMPARE(dialog.resultsLabel()->text(), QStringLiteral("No changes"));
    QVERIFY(!dialog.applyButton()->isEnabled());
    dialog.ignoreAlreadyCheckBox()->setChecked(true);
    // "x:1" already starts with the prefix and is skipped, which leaves one name and the singular
    // wording.
    QTest::keyClicks(dialog.lineEdit(), QStringLiteral("x:"));
    QCOMPARE(dialog.resultsLabel()->text(), QStringLiteral("'Apply' will change 1 name, \"a\"->\"x:a\""));
    dialog.applyButton()->click();
    QCOMPARE(rename.shown(), (QStringList {"x:1", "x:a"}));
    QCOMPARE(dialog.resultsLabel()->text(), QStringLiteral("Changes applied"));
    // Both names now start with "x:", so there is nothing left to apply.
    QVERIFY(!dialog.applyButton()->isEnabled());
    rename.editor->checkOneCommit();
    // Without the check box, names that have the prefix count again, so both would change and the
    // plural wording appears.
    dialog.ignoreAlreadyCheckBox()->setChecked(false);
    QVERIFY(dialog.resultsLabel()->text().startsWith(QStringLiteral("'Apply' will change 2 names, E.g.: ")));
    dialog.typeCombo()->setCurrentIndex(1);
    dialog.lineEdit()->clear();
    QTest::keyClicks(dialog.lineEdit(), QStringLiteral("_ID"));
    dialog.ignoreAlreadyCheckBox()->setChecked(true);
    // "a_id" differs from a name ending in "_ID" by case alone. The count of 2 shows that it is
    // still a name to change, along with "x:1".
    rename.type(1, QStringLiteral("a_id"));
    QString example;
    QCOMPARE(rename.table()->addPrefixSuffix(false, QStringLiteral("_ID"), true, false, example), 2);
}

void TestRenameColumnsParameterWidget::replaceMatchTypes_data()
{
    // The index in the dialog's type list: 0 is text, 1 is exact text and 2 is a regular
    // expression.
    QTest::addColumn<int>("matchType");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("with");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("result");
    QTest::newRow("text, any case") << 0 << "A"
                                    << "o" << false << QStringList {"banana"} << QStringList {"bonono"};
    QTest::newRow("text, case") << 0 << "A"
                                << "o" << true << QStringList {"banana", "BANANA"}
                                << QStringList {"banana", "BoNoNo"};
    // Exact text is compared with the whole name, so "abcd" stays although it contains "abc".
    QTest::newRow("exact text") << 1 << "abc"
                                << "z" << false << QStringList {"ABC", "abc", "abcd"}
                                << QStringList {"z", "z", "abcd"};
    // For "a1" the groups are "a" and "1", and the replacement puts them back in reverse as "1a".
    // "b" has no digit and does not match.
    QTest::newRow("regex with groups")
        << 2 << "(\\w)(\\d)"
        << "\\2\\1" << true << QStringList {"a1", "b"} << QStringList {"1a", "b"};
    // A pattern that does not compile changes nothing, even for a name equal to the pattern's
    // text.
    QTest::newRow("invalid regex") << 2 << "("
                                   << "x" << true << QStringList {"("} << QStringList {"("};
}

void TestRenameColumnsParameterWidget::replaceMatchTypes()
{
    QFETCH(int, matchType);
    QFETCH(QString, find);
    QFETCH(QString, with);
    QFETCH(bool, caseSensitive);
    QFETCH(QStringList, names);
    QFETCH(QStringList, result);
    Rename rename(names);
    ReplaceDialog dialog(rename.table());
    dialog.replaceTypeCombo()->setCurrentIndex(matchType);
    dialog.caseSensitiveCheckBox()->setChecked(caseSensitive);
    QTest::keyClicks(dialog.withLineEdit(), with);
    QTest::keyClicks(dialog.replaceLineEdit(), find);
    const bool changes = result != names;
    QCOMPARE(dialog.applyButton()->isEnabled(), changes);
    if (!changes)
        QCOMPARE(dialog.resultsLabel()->text(), QStringLiteral("No changes"));
    // Clicking a disabled button has no effect, so the rows without changes can go through the
    // same click and comparison.
    dialog.applyButton()->click();
    QCOMPARE(rename.shown(), result);
}

MORVANE_TEST(TestRenameColumnsParameterWidget)
#include "test_renamecolumnsparameterwidget.moc"
