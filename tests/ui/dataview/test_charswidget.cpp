/*
 * Runs the character statistics widget against a fake node holding small datasets and reads the
 * results back from its table, tooltips and the clipboard. A test gives the node its data, shows
 * the widget and calls setColumn(), which fills the table at once when the widget is visible. The
 * remaining cases cover column filtering, postponed counting while hidden, and cell text that
 * looks like markup.
 */
#include "ui/dataview/charswidget.h"

#include "core/dataset.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "testregistry.h"
#include "ui/widgets/delayedfilteredit.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTableWidget>
#include <QTextDocument>
#include <QtTest>

namespace {

Dataset oneColumn(const QString &header, const QStringList &values)
{
    return TransformFixture::table({header}, TransformFixture::columnRows(values));
}

QStringList shownClassCounts(const QTableWidget *table, int column)
{
    QStringList shown;
    for (int row = 0; row < table->rowCount(); ++row) {
        // Classes without matches stay in the table as hidden rows, so row numbers still include
        // them.
        if (table->isRowHidden(row))
            continue;
        const QTableWidgetItem *item = table->item(row, column);
        // A cell without an item yields the label and a trailing space, so a comparison fails
        // visibly instead of dereferencing null.
        shown.append(table->verticalHeaderItem(row)->text() + QLatin1Char(' ')
                     + (item ? item->text() : QString()));
    }
    return shown;
}

} // namespace

class TestCharsWidget : public QObject
{
    Q_OBJECT

private slots:
    void countsShownClassesOnly();
    void filterAndCopy();
    void countsOnlyWhenShown();
    void markupInCellsIsNotRendered();
};

void TestCharsWidget::countsShownClassesOnly()
{
    FakeNode node;
    // Six characters: two letters and four spaces. The classes overlap, so every space counts as
    // both Whitespace and Space, while the pair between the letters makes one Double Space.
    node.setDataset(oneColumn("X", {" a  b "}));
    CharsWidget widget(nullptr, &node);
    widget.show();
    widget.setColumn(true);
    QCOMPARE(shownClassCounts(widget.table(), 0),
             (QStringList {"Lowercase 2", "Whitespace 4", "Space 4", "Leading Space 1", "Trailing Space 1",
                           "Double Space 1"}));
    // Counted from the end of the table, hidden rows included; the next check confirms the label.
    const int doubleSpace = widget.table()->rowCount() - 4;
    QCOMPARE(widget.table()->verticalHeaderItem(doubleSpace)->text(), QStringLiteral("Double Space"));
    QCOMPARE(widget.table()->item(doubleSpace, 0)->toolTip(),
             QStringLiteral(
                 "1 Double Space character(s) out of 6 character(s)\nsampled from all row(s) in column 'X' "
                 "(16.67% of all).\nExample(s):\nRow 1:  a  b "));
    // The item also keeps the unrounded share, 1/6, while the tooltip shows it as 16.67%.
    QCOMPARE(widget.table()->item(doubleSpace, 0)->data(Qt::UserRole + 1).toDouble(), 1.0 / 6);
}

void TestCharsWidget::filterAndCopy()
{
    FakeNode node;
    node.setDataset(TransformFixture::table({"Name", "NAMES", "City"}, {{"a", "B", "c"}}));
    CharsWidget widget(nullptr, &node);
    widget.show();
    widget.setColumn(true);
    auto *edit = widget.findChild<DelayedFilterEdit *>();
    edit->setText(QStringLiteral("ame"));
    // The filter is applied after a delay, so this keeps processing events until the non-matching
    // column disappears. The two columns checked next differ in case, which shows that matching
    // ignores case.
    QTRY_VERIFY(widget.table()->isColumnHidden(2));
    QVERIFY(!widget.table()->isColumnHidden(0));
    QVERIFY(!widget.table()->isColumnHidden(1));
    // Calling the slot by name avoids having to find and click its button.
    QMetaObject::invokeMethod(&widget, "onClickedClipboard");
    const QStringList lines
        = QApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // City is hidden by the filter but is still copied. Classes absent from a column become empty
    // fields, so "B" gives "Uppercase,,1,".
    QCOMPARE(lines.first(), QStringLiteral("Characters,Name,NAMES,City"));
    QCOMPARE(lines.mid(1), (QStringList {"Uppercase,,1,", "Lowercase,1,,1"}));
}

void TestCharsWidget::countsOnlyWhenShown()
{
    FakeNode node;
    node.setDataset(oneColumn("X", {"a"}));
    QWidget page;
    // The page owns the widget, and the node is declared before the page, so the node outlives
    // both.
    auto *widget = new CharsWidget(&page, &node);
    widget->setColumn(true);
    // While the page is hidden, setColumn() only marks the widget as out of date. Showing the page
    // triggers the counting without another call.
    QVERIFY(widget->isOutOfDate());
    QCOMPARE(widget->table()->rowCount(), 0);
    page.show();
    QVERIFY(!widget->isOutOfDate());
    QVERIFY(widget->table()->rowCount() > 0);
    // With a node that needs updating, setColumn() must empty the table even though the widget is
    // visible, so that no old counts remain.
    node.setStatus(NodeStatus::NeedsUpdating);
    widget->setColumn(true);
    QCOMPARE(widget->table()->rowCount(), 0);
    QVERIFY(widget->isOutOfDate());
}

void TestCharsWidget::markupInCellsIsNotRendered()
{
    FakeNode node;
    node.setDataset(oneColumn("X", {"<b>bold</b>"}));
    CharsWidget widget(nullptr, &node);
    widget.show();
    widget.setColumn(true);
    const QTableWidgetItem *lowercase = widget.table()->item(2, 0);
    QCOMPARE(widget.table()->verticalHeaderItem(2)->text(), QStringLiteral("Lowercase"));
    QVERIFY(lowercase);
    const QString tip = lowercase->toolTip();
    // Shown as plain text: either the toolkit does not take it for markup, or the markup is escaped.
    QVERIFY(!Qt::mightBeRichText(tip) || !tip.contains(QStringLiteral("<b>")));
    // Guards against passing merely because the example was left out of the tooltip.
    QVERIFY(tip.contains(QStringLiteral("bold")));
}

MORVANE_TEST(TestCharsWidget)
#include "test_charswidget.moc"
