/*
 * Checks what the table model hands to a view for each role: text, alignment, tooltips, and the
 * colours of cells and headers. Most cases build a small dataset, pass pointers to it and
 * sometimes to a comparison dataset or a node into the model, and query the model directly without
 * a view. Colours can come from a comparison, from cells marked as changed, from verification
 * marks or from highlighted rows, and the later cases walk through such positions forwards and
 * backwards. The model reads the dataset through the pointer, so the dataset has to outlive it,
 * and changes made to it after construction show up in the answers.
 */
#include "ui/dataview/datatablemodel.h"

#include "core/dataset.h"
#include "fakenode.h"
#include "fixturetable.h"
#include "services/settings.h"
#include "testregistry.h"

#include <QBrush>
#include <QtTest>

namespace {

// Reaches cells the model's own index() would refuse, as a view with stale counts does.
class ProbeModel : public DataTableModel
{
public:
    using DataTableModel::DataTableModel;
    // createIndex() is protected and does no range check, which is why a subclass is needed to
    // build such an index.
    QModelIndex at(int row, int column) const { return createIndex(row, column); }
};

// An invalid value yields a default brush, whose colour is black. Tests that expect no colour at
// all must therefore check isValid() instead of calling this.
QColor background(const QVariant &value)
{
    return value.value<QBrush>().color();
}

} // namespace

class TestDataTableModel : public QObject
{
    Q_OBJECT

private slots:
    void alignment_data();
    void alignment();
    void compareTips_data();
    void compareTips();
    void narrowerComparisonColoursOnlyHeaders();
    void differentRowCountsColourEveryColumnHeader();
    void verificationReplacesChangeColours();
    void wholeRowMarkColoursRowAndHeaders();
    void rowLabelsReplaceNumbers();
    void markupInDataIsNotRendered();
    void positionsOutsideTheDatasetGiveNothing();
    void sizeLimits_data();
    void sizeLimits();
    void limitColumnsAreShown();
    void unprocessedNodeShowsNothing();
    void differenceNavigation();
    void changedCellNavigation();
    void highlightedRowNavigation();
};

void TestDataTableModel::alignment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("horizontal");
    QTest::newRow("currency") << "$12.50" << int(Qt::AlignRight);
    QTest::newRow("text") << "abc" << int(Qt::AlignLeft);
    QTest::newRow("empty") << "" << int(Qt::AlignLeft);
    QTest::newRow("nan") << "nan" << int(Qt::AlignLeft);
}

void TestDataTableModel::alignment()
{
    QFETCH(QString, text);
    QFETCH(int, horizontal);
    const Dataset dataset = TransformFixture::table({}, {{text}});
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    QCOMPARE(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(),
             horizontal | int(Qt::AlignVCenter));
}

void TestDataTableModel::compareTips_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("tip");
    QTest::newRow("changed") << "a"
                             << "b"
                             << "'a' -> 'b'";
    QTest::newRow("unchanged") << "a"
                               << "a"
                               << "";
    // The limit of 50 includes the ellipsis: of the 60 characters, 49 are kept and the ellipsis is
    // the fiftieth.
    const QString longText(60, QLatin1Char('x'));
    QTest::newRow("long value cut to 50")
        << "a" << longText << QStringLiteral("'a' -> '%1…'").arg(QString(49, QLatin1Char('x')));
}

// The tooltip and the background must agree: a cell is coloured exactly when it has a before and
// after tip. Equal values give neither.
void TestDataTableModel::compareTips()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, tip);
    const Dataset comparison = TransformFixture::table({}, {{before}});
    const Dataset dataset = TransformFixture::table({}, {{after}});
    DataTableModel model(nullptr, &dataset, nullptr, &comparison);
    model.setCompareChanges(true);
    QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole).toString(), tip);
    QCOMPARE(model.data(model.index(0, 0), Qt::BackgroundRole).isValid(), !tip.isEmpty());
}

// The comparison has no second column, so there is no old value for cell (0, 1); it gets no colour
// and no tip. The extra column is shown on its header only, while the header of the shared, equal
// column stays plain.
void TestDataTableModel::narrowerComparisonColoursOnlyHeaders()
{
    const Dataset comparison = TransformFixture::table({}, {{"a"}});
    const Dataset dataset = TransformFixture::table({}, {{"a", "b"}});
    DataTableModel model(nullptr, &dataset, nullptr, &comparison);
    model.setCompareChanges(true);
    QVERIFY(!model.data(model.index(0, 1), Qt::BackgroundRole).isValid());
    QVERIFY(model.data(model.index(0, 1), Qt::ToolTipRole).toString().isEmpty());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::BackgroundRole).isValid());
    QCOMPARE(background(model.headerData(1, Qt::Horizontal, Qt::BackgroundRole)),
             appSettings()->changedDataColor());
}

// With 1 row against 2, each column is longer than its counterpart, so both column headers are
// coloured although the shared row is equal. Among the row headers, only the added row 1 is.
void TestDataTableModel::differentRowCountsColourEveryColumnHeader()
{
    const Dataset comparison = TransformFixture::table({}, {{"a", "b"}});
    const Dataset dataset = TransformFixture::table({}, {{"a", "b"}, {"c", "d"}});
    DataTableModel model(nullptr, &dataset, nullptr, &comparison);
    model.setCompareChanges(true);
    QVERIFY(model.headerData(0, Qt::Horizontal, Qt::BackgroundRole).isValid());
    QVERIFY(model.headerData(1, Qt::Horizontal, Qt::BackgroundRole).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::BackgroundRole).isValid());
    QVERIFY(model.headerData(1, Qt::Vertical, Qt::BackgroundRole).isValid());
}

void TestDataTableModel::verificationReplacesChangeColours()
{
    Dataset dataset = TransformFixture::table({}, {{"a", "b"}});
    // The severity lives in the dataset's marks, while the changed mark below lives in the model.
    // Both sit on cell (0, 0), so the test can see which one wins.
    dataset.mutableMarks().raiseSeverity(0, 0, 1);
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    model.markChangedCell(0, 0);
    QCOMPARE(background(model.data(model.index(0, 0), Qt::BackgroundRole)),
             appSettings()->changedDataColor());
    // Until this switch the severity has no effect on the background. Afterwards its colour
    // replaces the change colour, and a cell without a mark has none.
    model.setShowVerification(true);
    QCOMPARE(background(model.data(model.index(0, 0), Qt::BackgroundRole)),
             QColor(QStringLiteral("#ea8f06")));
    QVERIFY(!model.data(model.index(0, 1), Qt::BackgroundRole).isValid());
}

void TestDataTableModel::wholeRowMarkColoursRowAndHeaders()
{
    const Dataset dataset = TransformFixture::table({}, {{"a", "b"}, {"c", "d"}});
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    // Column -1 marks the whole row. Both cells of row 1 and its row header are then coloured, and
    // so are both column headers, since each column now contains a changed cell.
    model.markChangedCell(1, -1);
    for (int column = 0; column < 2; ++column) {
        QVERIFY(!model.data(model.index(0, column), Qt::BackgroundRole).isValid());
        QVERIFY(model.data(model.index(1, column), Qt::BackgroundRole).isValid());
        QVERIFY(model.headerData(column, Qt::Horizontal, Qt::BackgroundRole).isValid());
    }
    QVERIFY(model.headerData(1, Qt::Vertical, Qt::BackgroundRole).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical, Qt::BackgroundRole).isValid());
}

// Without labels the row header shows the 1-based number, so row 1 reads 2. Labels replace that
// text, which lets a table with left-out rows show other numbers.
void TestDataTableModel::rowLabelsReplaceNumbers()
{
    const Dataset dataset = TransformFixture::table({}, {{"a"}, {"b"}});
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    QCOMPARE(model.headerData(1, Qt::Vertical).toString(), QStringLiteral("2"));
    model.setRowLabels({"7", "12"});
    QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("7"));
    QCOMPARE(model.headerData(1, Qt::Vertical).toString(), QStringLiteral("12"));
}

// Qt tooltips switch to rich text when the string looks like markup, so a cell value could load an
// image or change its look. Tips for cells and headers are therefore escaped, while the display
// role keeps the raw text.
void TestDataTableModel::markupInDataIsNotRendered()
{
    const QString markup = QStringLiteral("<img src=\"/home/u/x.png\">");
    const Dataset dataset = TransformFixture::table({"<b>name</b>", "b"}, {{markup, "plain"}});
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    const QString tip = model.data(model.index(0, 0), Qt::ToolTipRole).toString();
    QVERIFY(tip.contains(QStringLiteral("&lt;img")));
    QVERIFY(!tip.contains(QStringLiteral("<img")));
    QCOMPARE(model.data(model.index(0, 1), Qt::ToolTipRole).toString(), QStringLiteral("plain"));
    QVERIFY(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole)
                .toString()
                .contains(QStringLiteral("&lt;b&gt;")));
    QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(), markup);
}

void TestDataTableModel::positionsOutsideTheDatasetGiveNothing()
{
    Dataset dataset = TransformFixture::table({}, {{"a", "b"}, {"c", "d"}});
    ProbeModel model(nullptr, &dataset, nullptr, nullptr);
    // Shrinking the dataset after the model is built mimics a view that still asks for old
    // positions. Row 1 and column 2 are now out of range and must give invalid or empty answers,
    // not a read past the end.
    dataset.setRowCount(1);
    QVERIFY(!model.data(model.at(1, 0), Qt::DisplayRole).isValid());
    QVERIFY(!model.data(model.at(0, 2), Qt::ToolTipRole).isValid());
    QVERIFY(model.cellText(1, 1).isEmpty());
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString());
}

void TestDataTableModel::sizeLimits_data()
{
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<qint64>("columns");
    QTest::addColumn<bool>("tooBig");
    QTest::addColumn<QString>("text");
    // Both limits are inclusive and apply to each dimension separately. Their product plays no
    // part, so a table at both limits is still accepted.
    QTest::newRow("at both limits") << qint64(10000000) << qint64(100000) << false << QString();
    QTest::newRow("one column over") << qint64(1) << qint64(100001) << true
                                     << "100,001 cols x 1 rows is too big to display\n\nUse a 'Remove Cols' "
                                        "transform to reduce to <=100,000 columns";
    QTest::newRow("one row over") << qint64(10000001) << qint64(2) << true
                                  << "2 cols x 10,000,001 rows is too big to display\n\nUse a 'Sample' "
                                     "transform to reduce to <=10,000,000 rows";
    // When both dimensions are over, the message names both sizes but advises only on reducing the
    // columns.
    QTest::newRow("both over, columns hint only") << qint64(10000001) << qint64(100001) << true
                                                  << "100,001 cols x 10,000,001 rows is too big to "
                                                     "display\n\nUse a 'Remove Cols' transform to reduce to "
                                                     "<=100,000 columns";
}

// Both functions are static and take bare counts, so sizes of ten million rows can be tested
// without allocating a dataset. Rows come first in the arguments, although the message puts
// columns first.
void TestDataTableModel::sizeLimits()
{
    QFETCH(qint64, rows);
    QFETCH(qint64, columns);
    QFETCH(bool, tooBig);
    QFETCH(QString, text);
    QCOMPARE(DataTableModel::isTooBig(rows, columns), tooBig);
    if (tooBig)
        QCOMPARE(DataTableModel::tooBigText(rows, columns), text);
}

// Exactly the maximum number of columns is shown in full. One more makes the model report 0 by 0,
// so a view has nothing to lay out, and isTooBig() tells this apart from a dataset that really is
// empty.
void TestDataTableModel::limitColumnsAreShown()
{
    Dataset dataset;
    dataset.setColumnCount(DataTableModel::maxColumns);
    dataset.setRowCount(1);
    DataTableModel shown(nullptr, &dataset, nullptr, nullptr);
    QCOMPARE(shown.columnCount(), DataTableModel::maxColumns);
    QCOMPARE(shown.rowCount(), 1);
    dataset.setColumnCount(DataTableModel::maxColumns + 1);
    DataTableModel hidden(nullptr, &dataset, nullptr, nullptr);
    QCOMPARE(hidden.columnCount(), 0);
    QCOMPARE(hidden.rowCount(), 0);
    QVERIFY(hidden.isTooBig());
}

// The dataset still has its 3 rows, but while the node is updating the same model reports no rows
// or columns. The status stays readable, so a view can tell why the table is empty.
void TestDataTableModel::unprocessedNodeShowsNothing()
{
    FakeNode node({"a", "b"}, 3);
    DataTableModel model(nullptr, &node.constDataset(), &node, nullptr);
    QCOMPARE(model.rowCount(), 3);
    node.setStatus(NodeStatus::Updating);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
    QCOMPARE(model.nodeStatus(), int(NodeStatus::Updating));
}

// An invalid index means starting from outside the table: before the first cell going forwards,
// after the last going backwards. The search ends with an invalid index instead of wrapping round.
// It works here without setCompareChanges(), which the colouring tests do switch on.
void TestDataTableModel::differenceNavigation()
{
    const Dataset comparison = TransformFixture::table({}, {{"x", "b"}, {"c", "d"}});
    const Dataset dataset = TransformFixture::table({}, {{"a", "b"}, {"c", "e"}});
    DataTableModel model(nullptr, &dataset, nullptr, &comparison);
    const QModelIndex first = model.nextDifference(QModelIndex());
    QCOMPARE(first, model.index(0, 0));
    QCOMPARE(model.nextDifference(first), model.index(1, 1));
    QVERIFY(!model.nextDifference(model.index(1, 1)).isValid());
    QCOMPARE(model.previousDifference(QModelIndex()), model.index(1, 1));
    QCOMPARE(model.previousDifference(model.index(1, 1)), model.index(0, 0));
}

void TestDataTableModel::changedCellNavigation()
{
    const Dataset dataset = TransformFixture::table({}, {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}});
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    // A row marked as a whole is one stop, not one for each column: after (0, 0) the next stop is
    // (2, 1), past the rest of row 0.
    model.markChangedCell(0, -1);
    model.markChangedCell(2, 1);
    QCOMPARE(model.nextChangedCell(QModelIndex()), model.index(0, 0));
    QCOMPARE(model.nextChangedCell(model.index(0, 0)), model.index(2, 1));
    QVERIFY(!model.nextChangedCell(model.index(2, 1)).isValid());
    // Going backwards, a fully marked row is entered at its last column, hence (0, 2).
    QCOMPARE(model.previousChangedRow(model.index(2, 1)), model.index(0, 2));
    QCOMPARE(model.previousChangedCell(QModelIndex()), model.index(2, 1));
    QVERIFY(model.rowHasChangedCells(2));
    QVERIFY(!model.rowHasChangedCells(1));
}

// With rows 1 and 3 highlighted, stepping goes 1, 3 and then ends without wrapping, in both
// directions. Results point at column 0, and without highlighted rows the search finds nothing.
// The given text and background colours apply to the cells of those rows.
void TestDataTableModel::highlightedRowNavigation()
{
    const Dataset dataset = TransformFixture::table({}, {{"a"}, {"b"}, {"c"}, {"d"}});
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    QVERIFY(!model.nextHighlightedRow(QModelIndex()).isValid());
    model.setHighlightedRows({1, 3}, Qt::black, QColor(0xffc6c6));
    QCOMPARE(model.nextHighlightedRow(QModelIndex()), model.index(1, 0));
    QCOMPARE(model.nextHighlightedRow(model.index(1, 0)), model.index(3, 0));
    QVERIFY(!model.nextHighlightedRow(model.index(3, 0)).isValid());
    QCOMPARE(model.previousHighlightedRow(QModelIndex()), model.index(3, 0));
    QVERIFY(!model.previousHighlightedRow(model.index(1, 0)).isValid());
    QCOMPARE(background(model.data(model.index(1, 0), Qt::BackgroundRole)), QColor(0xffc6c6));
    QCOMPARE(model.data(model.index(1, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
}

MORVANE_TEST(TestDataTableModel)
#include "test_datatablemodel.moc"
