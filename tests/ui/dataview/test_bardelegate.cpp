/*
 * Checks how the bar delegate paints by grabbing a one-cell table view as an image and examining
 * its pixels. Each test builds its own table, changes the model, delegate or selection, and then
 * grabs the viewport, so a grab reflects the state at that moment. Bar length, the look with bars
 * switched off and the layering of the selection are tested separately.
 */
#include "ui/dataview/bardelegate.h"

#include "testregistry.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

// Columns of the cell, from its left edge, that the bar turned bluish.
int barPixels(const QImage &image, const QRect &cell)
{
    // A single row of pixels through the cell's middle is sampled, so the result is a width and
    // not an area.
    const int y = cell.center().y();
    int count = 0;
    for (int x = cell.left(); x <= cell.right(); ++x) {
        const QColor color = image.pixelColor(x, y);
        // Greys and white have equal red and blue, so they stay below the margin of 40 and are not
        // counted.
        if (color.blue() > color.red() + 40)
            ++count;
    }
    return count;
}

struct Table
{
    // Declared before the view, so the view is destroyed first and never outlives its model.
    QStandardItemModel model {1, 1};
    QTableView view;
    BarDelegate *delegate = new BarDelegate(&view);

    explicit Table(const QVariant &fraction)
    {
        model.setItem(0, 0, new QStandardItem());
        // An invalid fraction leaves the role unset, which is how the "no fraction" row gets a
        // cell without bar data.
        if (fraction.isValid())
            model.item(0, 0)->setData(fraction, BarDelegate::barFractionRole);
        view.setModel(&model);
        view.setItemDelegate(delegate);
        view.setShowGrid(false);
        view.horizontalHeader()->hide();
        view.verticalHeader()->hide();
        // At 100 pixels wide, one pixel stands for one percent of the bar.
        view.setColumnWidth(0, 100);
        view.resize(200, 100);
    }

    QRect cell() const { return view.visualRect(model.index(0, 0)); }
    QImage image() { return view.viewport()->grab().toImage(); }
};

} // namespace

class TestBarDelegate : public QObject
{
    Q_OBJECT

private slots:
    void barLength_data();
    void barLength();
    void withoutBarsLikeTheBaseDelegate();
    void selectionDrawnOverTheBar();
};

void TestBarDelegate::barLength_data()
{
    QTest::addColumn<QVariant>("fraction");
    QTest::addColumn<int>("pixels");
    // Fractions of a pixel are dropped, not rounded: 37.5 must give 37, and 99.9 must give 99.
    QTest::newRow("0.375") << QVariant(0.375) << 37;
    QTest::newRow("0.999") << QVariant(0.999) << 99;
    QTest::newRow("1") << QVariant(1.0) << 100;
    QTest::newRow("no fraction") << QVariant() << 0;
}

void TestBarDelegate::barLength()
{
    QFETCH(QVariant, fraction);
    QFETCH(int, pixels);
    Table table(fraction);
    QCOMPARE(table.cell().width(), 100);
    QCOMPARE(barPixels(table.image(), table.cell()), pixels);
}

void TestBarDelegate::withoutBarsLikeTheBaseDelegate()
{
    // Both tables carry the same fraction and text, so the delegate is the only difference between
    // the two images.
    Table barred(0.5);
    barred.model.item(0, 0)->setText(QStringLiteral("text"));
    barred.delegate->setShowBars(false);
    Table plain(0.5);
    plain.model.item(0, 0)->setText(QStringLiteral("text"));
    plain.view.setItemDelegate(new QStyledItemDelegate(&plain.view));
    QCOMPARE(barred.image(), plain.image());
}

void TestBarDelegate::selectionDrawnOverTheBar()
{
    // A full bar covers the centre pixel, so the exact highlight colour expected below rules out a
    // blend with the bar.
    Table table(1.0);
    const QColor unselected = table.image().pixelColor(table.cell().center());
    table.view.selectionModel()->select(table.model.index(0, 0), QItemSelectionModel::Select);
    const QColor selected = table.image().pixelColor(table.cell().center());
    QVERIFY(selected != unselected);
    QCOMPARE(selected, table.view.palette().color(QPalette::Active, QPalette::Highlight));
}

MORVANE_TEST(TestBarDelegate)
#include "test_bardelegate.moc"
