/*
 * Tests the widgets that choose columns: a combo box, a combo with completion, a checkable list
 * and the delegate that draws their entries. Behaviour is checked through indexes, checked column
 * numbers and signal counts, while frames, messages and text placement are checked by rendering
 * widgets to images and reading pixels. Fixed sizes are set before rendering so that the sampled
 * points stay meaningful. Changes made from code are expected to be silent; those made by mouse or
 * keyboard must signal.
 */
#include "testregistry.h"
#include "ui/appaccess.h"
#include "ui/widgets/attentionmark.h"
#include "ui/widgets/columncombobox.h"
#include "ui/widgets/columncombodelegate.h"
#include "ui/widgets/columnslistwidget.h"
#include "ui/widgets/completercombobox.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

// The column pickers: refilling, the attention frame, typing to filter, checking rows, sizes and
// the two-line entries.
class TestColumnPickers : public QObject
{
    Q_OBJECT

private slots:
    void refillingKeepsQuiet_data();
    void refillingKeepsQuiet();
    void comboFramesTheNoneEntry_data();
    void comboFramesTheNoneEntry();
    void typingFiltersAnywhereInAnyCase();
    void listToggling();
    void listFrameAndMessage_data();
    void listFrameAndMessage();
    void listHeights();
    void entryWithoutSecondLineUsesTheUpperHalf();
};

namespace {

const QStringList names {"Name", "Surname", "Age"};

// Renders the widget and compares one pixel exactly, so the point must lie in the solid part of
// the frame, where no blending occurs.
bool hasAttentionAt(QWidget *widget, QPoint point)
{
    return widget->grab().toImage().pixelColor(point) == attentionColor();
}

} // namespace

void TestColumnPickers::refillingKeepsQuiet_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<int>("current");
    // With three names the valid indexes are 0 to 2, so a wanted index of 5 falls back to 0.
    QTest::newRow("past the end") << names << 5 << 0;
    QTest::newRow("in range") << names << 2 << 2;
    // An empty combo has no current entry, which Qt reports as -1 whatever index was wanted.
    QTest::newRow("no names") << QStringList() << 1 << -1;
}

void TestColumnPickers::refillingKeepsQuiet()
{
    QFETCH(QStringList, columns);
    QFETCH(int, wanted);
    QFETCH(int, current);
    ColumnComboBox combo;
    // The combo is filled before the spy is attached, so that the second call is a real refill,
    // with the old entries removed and the index possibly moved.
    combo.setColumns({"x"}, {"1"}, 0);
    QSignalSpy changed(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
    // mid() cuts the second lines to the number of names: three for a full list, none for an empty
    // one.
    combo.setColumns(columns, QStringList {"a", "b", "c"}.mid(0, columns.size()), wanted);
    QCOMPARE(combo.count(), columns.size());
    QCOMPARE(combo.currentIndex(), current);
    QCOMPARE(changed.count(), 0);
    // itemData() reads the user role by default, which is where the second line of an entry is
    // kept.
    if (!columns.isEmpty())
        QCOMPARE(combo.itemData(0).toString(), QStringLiteral("a"));
}

void TestColumnPickers::comboFramesTheNoneEntry_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<bool>("framed");
    // The frame depends on index 0 being current, not on the text of the entry: here that entry is
    // simply "Name".
    QTest::newRow("none chosen") << 0 << true << true;
    QTest::newRow("a column chosen") << 1 << true << false;
    QTest::newRow("flag off") << 0 << false << false;
}

void TestColumnPickers::comboFramesTheNoneEntry()
{
    QFETCH(int, index);
    QFETCH(bool, highlight);
    QFETCH(bool, framed);
    ColumnComboBox combo;
    combo.resize(200, 30);
    combo.setColumns(names, {"", "", ""}, index);
    combo.setHighlightIfNoneSelected(highlight);
    QCOMPARE(hasAttentionAt(&combo, QPoint(2, 15)), framed);
}

void TestColumnPickers::typingFiltersAnywhereInAnyCase()
{
    QWidget form;
    auto *combo = new CompleterComboBox(&form);
    combo->addItems(names);
    form.show();
    QCOMPARE(combo->lineEdit()->placeholderText(), QStringLiteral("Type column name"));
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("nam"));
    QCompleter *completer = combo->completer();
    QStringList matches;
    // setCurrentRow() returns false once the row is past the last match, which ends the loop. For
    // "nam" it stops at row 2, after "Name" and "Surname"; "Age" does not match.
    for (int row = 0; completer->setCurrentRow(row); ++row)
        matches << completer->currentCompletion();
    QCOMPARE(matches, QStringList({"Name", "Surname"}));
    QVERIFY(qobject_cast<ColumnComboDelegate *>(completer->popup()->itemDelegate()));
}

void TestColumnPickers::listToggling()
{
    ColumnsListWidget list;
    // Checked columns are numbered from 1, while list rows count from 0: {1, 3} checks "Name" and
    // "Age", which are rows 0 and 2.
    list.setColumns(names, {"", "", ""}, {1, 3});
    QCOMPARE(list.checkedColumns(), QList<int>({1, 3}));
    QCOMPARE(list.checkedCount(), 2);
    QSignalSpy toggled(&list, &ColumnsListWidget::itemToggled);

    list.setCheckedColumns({2});
    QCOMPARE(list.checkedColumns(), QList<int>({2}));
    // Replacing the checks from code must not emit itemToggled; the later counts rely on starting
    // from zero.
    QCOMPARE(toggled.count(), 0);

    list.setCheckedColumns({1, 3});
    list.resize(200, 200);
    list.show();
    // item(1) is column 2, which is unchecked at this point, so the click adds it to {1, 3}. The
    // list is sized and shown first so that the item has a real place to click.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).center());
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(list.checkedColumns(), QList<int>({1, 2, 3}));

    // Space acts on the current row. Row 0 is column 1, which is checked, so it drops out and
    // leaves {2, 3}.
    list.setCurrentRow(0);
    QTest::keyClick(&list, Qt::Key_Space);
    QCOMPARE(toggled.count(), 2);
    QCOMPARE(list.checkedColumns(), QList<int>({2, 3}));
}

void TestColumnPickers::listFrameAndMessage_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("framed");
    QTest::addColumn<bool>("message");
    QTest::newRow("empty") << QStringList() << QList<int>() << true << true << true;
    QTest::newRow("nothing checked") << names << QList<int>() << true << true << false;
    QTest::newRow("one checked") << names << QList<int> {2} << true << false << false;
    // Disabling the list suppresses the frame but not the message.
    QTest::newRow("disabled and empty") << QStringList() << QList<int>() << false << false << true;
}

void TestColumnPickers::listFrameAndMessage()
{
    QFETCH(QStringList, columns);
    QFETCH(QList<int>, checked);
    QFETCH(bool, enabled);
    QFETCH(bool, framed);
    QFETCH(bool, message);
    ColumnsListWidget list;
    list.resize(200, 150);
    // QVector builds one empty string per name, keeping both lists the same length.
    list.setColumns(columns, QVector<QString>(columns.size()).toList(), checked);
    list.setEnabled(enabled);
    const QImage image = list.viewport()->grab().toImage();
    QCOMPARE(image.pixelColor(1, 75) == attentionColor(), framed);

    // The message is all that can differ from a plain empty list's look.
    if (columns.isEmpty()) {
        QListWidget plain;
        plain.resize(200, 150);
        plain.setEnabled(enabled);
        const QImage plainImage = plain.viewport()->grab().toImage();
        // The crop stays 20 pixels away from the left and top edges, so a frame drawn at the edge
        // is not mistaken for the message.
        QCOMPARE(image.copy(20, 20, 160, 110) != plainImage.copy(20, 20, 160, 110), message);
    }
}

void TestColumnPickers::listHeights()
{
    ColumnsListWidget one;
    one.setColumns({"Name"}, {""}, {});
    const int rowHeight = one.sizeHintForRow(0);
    // The minimum height is the rows plus 2 pixels, but never under 50. Long lists count just
    // three rows, as the case below shows.
    QCOMPARE(one.minimumHeight(), std::max(50, rowHeight + 2));

    ColumnsListWidget many;
    QStringList forty;
    for (int i = 0; i < 40; ++i)
        forty << QStringLiteral("c%1").arg(i);
    many.setColumns(forty, QVector<QString>(40).toList(), {});
    QCOMPARE(many.minimumHeight(), std::max(50, 3 * rowHeight + 2));
    // The preferred height covers all 40 rows unless the screen is lower, in which case the screen
    // height is the limit.
    QCOMPARE(many.sizeHint().height(), std::min(availableScreenHeight(&many), 40 * rowHeight + 2));

    const ColumnsListWidget empty;
    QCOMPARE(empty.sizeHint().height(), 50);
}

void TestColumnPickers::entryWithoutSecondLineUsesTheUpperHalf()
{
    QStandardItemModel model;
    // The item has display text and no second line, which is the case under test.
    model.appendRow(new QStandardItem(QStringLiteral("WWWW")));
    ColumnComboDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, 40);
    option.palette.setColor(QPalette::Text, Qt::black);
    QImage image(120, 40, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it is filled before dark pixels are counted.
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
    }
    // Counts pixels darker than mid-grey in rows top up to, but not including, bottom. The 40
    // pixel entry is split at 20, so (0, 20) is its upper half.
    auto darkPixels = [&image](int top, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
        return dark;
    };
    QVERIFY(darkPixels(0, 20) > 0);
    QCOMPARE(darkPixels(20, 40), 0);
    // The height is cut to a whole number: a font height of 16 gives 35.2, hence 35. Room for two
    // lines is kept even when the second is absent.
    QCOMPARE(delegate.sizeHint(option, model.index(0, 0)).height(),
             int(QFontMetrics(option.font).height() * 2.2));
}

MORVANE_TEST(TestColumnPickers)
#include "test_columnpickers.moc"
