/*
 * Checks the single value dialog and the row values dialog over small tables held in memory.
 * table() builds a Dataset, a DataTableModel is given its address, and the dialog reads through
 * the model; declaring them in that order means they are destroyed in reverse, so the data
 * outlives its readers. Model rows count from 0 without the header, while titles and the row spin
 * box count from 1. Settings carry over between value dialogs, so init() resets them before each
 * test. The last test reaches both dialogs through the installed prompt service.
 */
#include "ui/dialogs/rowvaluesdialog.h"
#include "ui/dialogs/valuedialog.h"

#include "core/dataset.h"
#include "services/promptservice.h"
#include "services/settings.h"
#include "testregistry.h"
#include "ui/appaccess.h"
#include "ui/dataview/datatablemodel.h"
#include "ui/dialogs/widgetpromptservice.h"
#include "ui/widgets/valuestablewidget.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// A table from rows of cells, the first row being the header.
Dataset table(const QList<QStringList> &rows)
{
    Dataset dataset;
    // The header fixes the number of columns. The list must hold at least that one row, since
    // first() may not be called on an empty list.
    dataset.setColumnCount(rows.first().size());
    dataset.setHeader(rows.first());
    // mid(1) skips the header; a list with only a header gives a table without rows.
    for (const QStringList &row : rows.mid(1))
        dataset.appendRow(row, true);
    return dataset;
}

// The enabled move buttons, by their names without "m_scroll" and "Button".
QStringList enabledMoves(const ValueDialog &dialog)
{
    QStringList moves;
    // The buttons are listed in the same order as the names in moveButtons_data, because the lists
    // are compared element by element.
    for (const QToolButton *button :
         {dialog.scrollXLeftButton(), dialog.scrollLeftButton(), dialog.scrollRightButton(),
          dialog.scrollXRightButton(), dialog.scrollTopButton(), dialog.scrollUpButton(),
          dialog.scrollDownButton(), dialog.scrollBottomButton()}) {
        // "m_scroll" has 8 characters and "Button" has 6, so "m_scrollXLeftButton" becomes
        // "XLeft".
        if (button->isEnabled())
            moves << button->objectName().mid(8).chopped(6);
    }
    return moves;
}

// The enabled step buttons of the row dialog, by short name. Cutting 2 characters for "m_" and 10
// for "ToolButton" turns "m_firstToolButton" into "first".
QStringList enabledSteps(const RowValuesDialog &dialog)
{
    QStringList steps;
    for (const QToolButton *button : {dialog.firstToolButton(), dialog.upToolButton(),
                                      dialog.downToolButton(), dialog.lastToolButton()}) {
        if (button->isEnabled())
            steps << button->objectName().mid(2).chopped(10);
    }
    return steps;
}

} // namespace

// The value dialog and the row values dialog over a data table's model.
class TestValueDialogs : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and each data row. A whitespace setting left on
    // would change the shown text, and a stored geometry would change the size.
    void init()
    {
        appSettings()->setShowWhitespaceValueWindow(false);
        appSettings()->remove(QStringLiteral("value_setting_window_geometry"));
    }

    void valueTitleAndText();
    void whitespaceShownButRawCopied();
    void moveButtons_data();
    void moveButtons();
    void valueStateCarriesOver();
    void rowValues();
    void rowSteps();
    void rowValuesShowWhitespaceOfTheTable();
    void rowValuesTipsAreData();
    void windowPromptsShowTheseDialogs();
};

void TestValueDialogs::valueTitleAndText()
{
    const Dataset data = table({{"Id", "Name"}, {"1", "abc"}});
    DataTableModel model(nullptr, &data, nullptr, nullptr);
    // The index takes the row first and then the column, so this is the cell under "Name" in the
    // first data row.
    ValueDialog dialog(nullptr, &model, model.makeIndex(0, 1));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Value Row 1, Column 'Name', 3 character(s)"));
    QCOMPARE(dialog.textEdit()->toPlainText(), QStringLiteral("abc"));
    QVERIFY(dialog.textEdit()->isReadOnly());
    QCOMPARE(dialog.scrollXLeftButton()->toolTip(), QStringLiteral("Move to the first colmn."));
}

void TestValueDialogs::whitespaceShownButRawCopied()
{
    // Four characters: a, tab, b and a trailing space.
    const QString raw = QStringLiteral("a\tb ");
    const Dataset data = table({{"Name"}, {raw}});
    DataTableModel model(nullptr, &data, nullptr, nullptr);
    ValueDialog dialog(nullptr, &model, model.makeIndex(0, 0));
    dialog.showWhitespaceButton()->setChecked(true);
    // The tab is shown as an arrow and the space as a middle dot, one sign for one character.
    QCOMPARE(dialog.textEdit()->toPlainText(), QStringLiteral("a\u2192b\u00b7"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Value Row 1, Column 'Name', 4 character(s)"));
    // Copying must give the cell's own characters, not the signs drawn for them.
    dialog.copyButton()->click();
    QCOMPARE(QApplication::clipboard()->text(), raw);
}

void TestValueDialogs::moveButtons_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    // Points hold the column in x and the row in y, the reverse of the order makeIndex() takes.
    QTest::addColumn<QPoint>("start");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QPoint>("end");
    QTest::addColumn<QStringList>("enabled");
    // The expected lists are cut from this one by position, so its order matters: mid(2) drops
    // both left moves, mid(0, 2) + mid(4) both right moves, mid(0, 4) + mid(6) both upward moves
    // and mid(0, 6) both downward moves.
    const QStringList all {"XLeft", "Left", "Right", "XRight", "Top", "Up", "Down", "Bottom"};
    // An empty name means that nothing is clicked. A single cell has nowhere to go, so no button
    // is enabled.
    QTest::newRow("one cell") << 1 << 1 << QPoint(0, 0) << "" << QPoint(0, 0) << QStringList();
    // With 2 rows and 3 columns, moving right from column 1 reaches the last column of the top
    // row. Only the left and downward moves remain.
    QTest::newRow("right from the last but one") << 2 << 3 << QPoint(1, 0) << "Right" << QPoint(2, 0)
                                                 << QStringList {"XLeft", "Left", "Down", "Bottom"};
    QTest::newRow("far right") << 3 << 3 << QPoint(0, 1) << "XRight" << QPoint(2, 1)
                               << QStringList(all.mid(0, 2) + all.mid(4));
    QTest::newRow("far left") << 3 << 3 << QPoint(2, 1) << "XLeft" << QPoint(0, 1) << QStringList(all.mid(2));
    QTest::newRow("left") << 3 << 3 << QPoint(2, 1) << "Left" << QPoint(1, 1) << all;
    QTest::newRow("top") << 3 << 3 << QPoint(1, 2) << "Top" << QPoint(1, 0)
                         << QStringList(all.mid(0, 4) + all.mid(6));
    QTest::newRow("up") << 3 << 3 << QPoint(1, 2) << "Up" << QPoint(1, 1) << all;
    QTest::newRow("down") << 3 << 3 << QPoint(1, 0) << "Down" << QPoint(1, 1) << all;
    QTest::newRow("bottom") << 3 << 3 << QPoint(1, 0) << "Bottom" << QPoint(1, 2)
                            << QStringList(all.mid(0, 6));
}

void TestValueDialogs::moveButtons()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QPoint, start);
    QFETCH(QString, click);
    QFETCH(QPoint, end);
    QFETCH(QStringList, enabled);
    QList<QStringList> cells;
    for (int row = 0; row <= rows; ++row) {
        QStringList line;
        for (int column = 0; column < columns; ++column)
            line << QStringLiteral("r%1c%2").arg(row).arg(column);
        cells << line;
    }
    const Dataset data = table(cells);
    DataTableModel model(nullptr, &data, nullptr, nullptr);
    ValueDialog dialog(nullptr, &model, model.makeIndex(start.y(), start.x()));
    if (!click.isEmpty())
        dialog.findChild<QToolButton *>(QStringLiteral("m_scroll%1Button").arg(click))->click();
    QCOMPARE(dialog.cell(), model.makeIndex(end.y(), end.x()));
    // The header took r0, so model row 1 holds line r2. Ending at column 2 of row 1 must show
    // "r2c2".
    QCOMPARE(dialog.value(), QStringLiteral("r%1c%2").arg(end.y() + 1).arg(end.x()));
    QCOMPARE(enabledMoves(dialog), enabled);
}

void TestValueDialogs::valueStateCarriesOver()
{
    const Dataset data = table({{"Name"}, {"x"}});
    DataTableModel model(nullptr, &data, nullptr, nullptr);
    {
        // This first dialog is gone before the second is built, so the second can know the state
        // only from what was stored.
        ValueDialog dialog(nullptr, &model, model.makeIndex(0, 0));
        QVERIFY(!dialog.showWhitespaceButton()->isChecked());
        dialog.showWhitespaceButton()->setChecked(true);
        dialog.resize(520, 260);
    }
    ValueDialog dialog(nullptr, &model, model.makeIndex(0, 0));
    QVERIFY(dialog.showWhitespaceButton()->isChecked());
    QCOMPARE(dialog.size(), QSize(520, 260));
}

void TestValueDialogs::rowValues()
{
    // "1,234" stands for a number with a thousands separator, and the empty string for a cell
    // without content.
    const Dataset data = table({{"Name", "Amount", "Note"}, {"abc", "1,234", ""}, {"def", "5", "x"}});
    DataTableModel model(nullptr, &data, nullptr, nullptr);
    RowValuesDialog dialog(nullptr, &model, 0);
    ValuesTableWidget *values = dialog.tableWidget();
    // The row is laid out on its side: one line for each of the three columns, with the name on
    // the left and the value on the right.
    QCOMPARE(values->rowCount(), 3);
    QCOMPARE(values->item(0, 0)->text(), QStringLiteral("Name"));
    QCOMPARE(values->item(0, 1)->text(), QStringLiteral("abc"));
    QCOMPARE(values->item(2, 1)->text(), QStringLiteral("(empty)"));
    // Text is checked by mask, since textAlignment() may carry vertical flags as well. The number
    // below must match both flags exactly.
    QVERIFY(!(values->item(0, 1)->textAlignment() & Qt::AlignRight));
    QCOMPARE(values->item(1, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(dialog.minimumWidth(), 500);
    // The cast cuts off the fraction, so a height of 1079 gives 1025.
    QCOMPARE(dialog.maximumHeight(), int(0.95 * availableScreenHeight(&dialog)));
}

void TestValueDialogs::rowSteps()
{
    const Dataset data = table({{"N"}, {"1"}, {"2"}, {"3"}});
    DataTableModel model(nullptr, &data, nullptr, nullptr);
    // Index 2 is the last of three rows, so the spin box shows 3 and the downward steps are
    // disabled.
    RowValuesDialog dialog(nullptr, &model, 2);
    QCOMPARE(dialog.rowSpinBox()->minimum(), 1);
    QCOMPARE(dialog.rowSpinBox()->maximum(), 3);
    QCOMPARE(dialog.rowSpinBox()->value(), 3);
    QCOMPARE(enabledSteps(dialog), (QStringList {"first", "up"}));
    // Setting the number is enough to load that row, and the enabled steps swap sides.
    dialog.rowSpinBox()->setValue(1);
    QCOMPARE(dialog.tableWidget()->item(0, 1)->text(), QStringLiteral("1"));
    QCOMPARE(enabledSteps(dialog), (QStringList {"down", "last"}));
    // From row 1 the clicks go to 2, then 3, back to 2 and finally to 1, with the spin box
    // following the buttons.
    dialog.downToolButton()->click();
    QCOMPARE(dialog.tableWidget()->item(0, 1)->text(), QStringLiteral("2"));
    dialog.lastToolButton()->click();
    QCOMPARE(dialog.rowSpinBox()->value(), 3);
    dialog.upToolButton()->click();
    QCOMPARE(dialog.rowSpinBox()->value(), 2);
    dialog.firstToolButton()->click();
    QCOMPARE(dialog.rowSpinBox()->value(), 1);
}

void TestValueDialogs::rowValuesShowWhitespaceOfTheTable()
{
    const Dataset data = table({{"Name"}, {"ab "}});
    DataTableModel model(nullptr, &data, nullptr, nullptr);
    // init() has turned off the value window's own setting, so the dot expected below comes from
    // the model's setting.
    model.setShowWhitespace(true);
    RowValuesDialog dialog(nullptr, &model, 0);
    const QTableWidgetItem *value = dialog.tableWidget()->item(0, 1);
    QCOMPARE(value->text(), QStringLiteral("ab\u00b7"));
    // The unaltered value stays in UserRole, so the shown text may differ from it.
    QCOMPARE(value->data(Qt::UserRole).toString(), QStringLiteral("ab "));
}

void TestValueDialogs::rowValuesTipsAreData()
{
    // Qt draws a tool tip as rich text when it looks like markup, so a cell like this could load a
    // picture from disk just by being hovered over.
    const QString markup = QStringLiteral("<b>bold</b> <img src=\"/etc/x.png\">");
    const Dataset data = table({{"Name"}, {markup}});
    DataTableModel model(nullptr, &data, nullptr, nullptr);
    RowValuesDialog dialog(nullptr, &model, 0);
    const QString tip = dialog.tableWidget()->item(0, 1)->toolTip();
    QCOMPARE(tip, dataToolTip(markup));
    QVERIFY(!tip.contains(QStringLiteral("<img")));
    // A plain name without markup appears as it is.
    QCOMPARE(dialog.tableWidget()->item(0, 0)->toolTip(), QStringLiteral("Name"));
}

void TestValueDialogs::windowPromptsShowTheseDialogs()
{
    const Dataset data = table({{"Name"}, {"abc"}});
    DataTableModel model(nullptr, &data, nullptr, nullptr);
    PromptService *previous = setPromptService(widgetPromptService());
    QStringList shown;
    // Must be called before each prompt: the prompt blocks, and the zero timer then fires inside
    // the dialog's own event loop, where it notes the name and closes the window.
    const auto closeShown = [&shown] {
        QTimer::singleShot(0, [&shown] {
            QWidget *modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            shown << modal->objectName();
            modal->close();
        });
    };
    closeShown();
    promptService()->showCellValue(nullptr, &model, model.makeIndex(0, 0));
    closeShown();
    promptService()->showRowValues(nullptr, &model, 0);
    // Put back before the comparison, since a failed QCOMPARE returns at once and would leave the
    // other service installed.
    setPromptService(previous);
    QCOMPARE(shown, (QStringList {"ValueDialog", "RowValuesDialog"}));
}

MORVANE_TEST(TestValueDialogs)
#include "test_valuedialogs.moc"
