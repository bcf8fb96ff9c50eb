/*
 * Tests the column frequencies dialog: its value table, metric table, drilldowns, navigation,
 * sampling and stored settings. Most tests build a Fixture, which puts a small dataset into a
 * table view and hands that view's model to a dialog that is never shown; they then operate child
 * widgets found by object name and read the tables. Drilldowns are modal, so a helper queues the
 * code that reads and closes them before triggering them. The last test goes through a visible
 * data table instead and measures the real layout. All of them share the application settings,
 * which init() resets in part.
 */
#include "ui/dataview/colfrequenciesdialog.h"

#include "core/dataset.h"
#include "fixturetable.h"
#include "services/settings.h"
#include "testregistry.h"
#include "ui/dataview/datatablemodel.h"
#include "ui/dataview/datatableview.h"
#include "ui/dataview/drilldowndialog.h"
#include "ui/dataview/drilldownduplicatesdialog.h"
#include "ui/widgets/valuestablewidget.h"
#include "widgetprobes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QScopeGuard>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

namespace {

Dataset oneColumn(const QStringList &values)
{
    return TransformFixture::table({"x"}, TransformFixture::columnRows(values));
}

int metricRow(const QTableWidget *table, const QString &label)
{
    // Labels must match exactly. Tests that pass the result straight to item() rely on the label
    // being present, since -1 gives a null item.
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == label)
            return row;
    }
    return -1;
}

QString metric(const QTableWidget *table, const QString &label)
{
    const int row = metricRow(table, label);
    // The placeholder turns an absent metric into a readable comparison failure.
    return row < 0 ? QStringLiteral("<missing>") : table->item(row, 1)->text();
}

// What a drilldown opened by action showed: the source row numbers, or "duplicates" and its values.
QStringList drilldownOf(const std::function<void()> &action)
{
    QStringList shown;
    // A modal dialog blocks inside action(), so the reader is queued first and runs in the
    // dialog's own event loop.
    QTimer::singleShot(0, [&shown]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = qobject_cast<DrilldownDialog *>(modal)) {
            const DataTableModel *model = dialog->tableView()->dataTableModel();
            for (int row = 0; row < dialog->rows().rowCount(); ++row)
                shown << model->headerData(row, Qt::Vertical).toString();
            // Closing the dialog ends its event loop and lets action() return.
            dialog->reject();
        } else if (auto *duplicates = qobject_cast<DrilldownDuplicatesDialog *>(modal)) {
            shown << QStringLiteral("duplicates");
            for (int i = 0; i < duplicates->treeWidget()->topLevelItemCount(); ++i)
                shown << duplicates->treeWidget()->topLevelItem(i)->text(0);
            duplicates->reject();
        }
    });
    action();
    // If action() opened nothing, the timer is still pending. It has to fire here, while the
    // captured list is alive; it then finds no modal dialog and the result stays empty.
    QCoreApplication::processEvents();
    return shown;
}

struct Fixture
{
    // Member order matters: the view holds a pointer to this dataset and the dialog uses the
    // view's model, so destruction must run dialog, view, dataset.
    Dataset dataset;
    DataTableView view {nullptr, false};
    std::unique_ptr<ColFrequenciesDialog> dialog;

    explicit Fixture(const Dataset &data, int column = 0)
        : dataset(data)
    {
        view.setDataset(&dataset, nullptr, nullptr);
        dialog = std::make_unique<ColFrequenciesDialog>(nullptr, view.dataTableModel(), column);
    }

    QTableWidget *values() const { return dialog->frequencyTable(); }
    QTableWidget *metrics() const { return dialog->metricTable(); }
    // Looks widgets up by object name, so renaming one in the dialog makes this return null and
    // breaks the tests that use it.
    template<typename T>
    T *child(const QString &name) const
    {
        return dialog->findChild<T *>(name);
    }
};

} // namespace

class TestColFrequenciesDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tiesSortByCodeUnits();
    void summaryLineOnlyForTwoOrMoreLeftOut_data();
    void summaryLineOnlyForTwoOrMoreLeftOut();
    void percentages_data();
    void percentages();
    void metricRowCounts_data();
    void metricRowCounts();
    void notAvailableAndHighlighting();
    void modesAndSingleNumber();
    void dates();
    void valueDrilldownScansWholeColumn();
    void literalEmptyTextIsAValue();
    void metricDrilldowns();
    void navigationButtons();
    void settingsStoredOnClose();
    void sampledRows();
    void modesShownWholeWhenOpenedFromTheDataTable_data();
    void modesShownWholeWhenOpenedFromTheDataTable();
};

// Runs before every test function and every data row. Tests change these shared settings, for
// instance by closing a dialog, and the row limit of 20 is assumed by several expected results.
void TestColFrequenciesDialog::init()
{
    appSettings()->setNumColFrequences(20);
    appSettings()->setShowPercentagesInColFrquencies(false);
    appSettings()->setShowBarsInColFrequencies(true);
}

void TestColFrequenciesDialog::tiesSortByCodeUnits()
{
    // Each value occurs once, so only the tie rule decides the order: empty text first, then "B"
    // (0x42), "a" (0x61) and "b" (0x62). The tie order must stay the same when the other sort
    // choice is selected.
    Fixture fixture(oneColumn({"b", "B", "a", ""}));
    const QStringList expected {"(empty)", "B", "a", "b"};
    QCOMPARE(columnTexts(fixture.values(), 0), expected);
    fixture.child<QComboBox>("m_topBottomComboBox")->setCurrentIndex(1);
    QCOMPARE(columnTexts(fixture.values(), 0), expected);
}

void TestColFrequenciesDialog::summaryLineOnlyForTwoOrMoreLeftOut_data()
{
    QTest::addColumn<int>("distinct");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("last");
    // With the limit at 20, a single value left over is listed itself, giving 21 rows. Code unit
    // order puts v10 to v19 ahead of v2, so v9 comes last.
    QTest::newRow("21 values") << 21 << 21 << "v9";
    // Two values left over are folded into one line below the 20 listed.
    QTest::newRow("22 values") << 22 << 20 << "(2 other values)";
}

void TestColFrequenciesDialog::summaryLineOnlyForTwoOrMoreLeftOut()
{
    QFETCH(int, distinct);
    QFETCH(int, rows);
    QFETCH(QString, last);
    QStringList values;
    for (int i = 0; i < distinct; ++i)
        values << QStringLiteral("v%1").arg(i);
    Fixture fixture(oneColumn(values));
    const QStringList shown = columnTexts(fixture.values(), 0);
    // The "rows" column leaves out the summary line, so 22 distinct values give 20 + 1 table rows.
    QCOMPARE(shown.size(), last.startsWith('(') ? rows + 1 : rows);
    QCOMPARE(shown.last(), last);
    // The summary line's count is the total of the values it replaces: two values occurring once
    // each.
    if (last.startsWith('('))
        QCOMPARE(fixture.values()->item(rows, 1)->text(), QStringLiteral("2"));
}

void TestColFrequenciesDialog::percentages_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("matching");
    QTest::addColumn<QString>("text");
    QTest::newRow("3 of 8") << 8 << 3 << "3 / 37.50%";
    // The percentage is padded to the width of two whole digits, hence the second space before
    // 5.00.
    QTest::newRow("1 of 20") << 20 << 1 << "1 /  5.00%";
}

void TestColFrequenciesDialog::percentages()
{
    QFETCH(int, rows);
    QFETCH(int, matching);
    QFETCH(QString, text);
    appSettings()->setShowPercentagesInColFrquencies(true);
    QStringList values;
    // The other values are all different, so "a" occurs exactly "matching" times. Even 20 distinct
    // values fit within the limit, so "a" is always listed.
    for (int i = 0; i < rows; ++i)
        values << (i < matching ? QStringLiteral("a") : QStringLiteral("b%1").arg(i));
    Fixture fixture(oneColumn(values));
    fixture.child<QComboBox>("m_topBottomComboBox")->setCurrentIndex(0);
    const int row = columnTexts(fixture.values(), 0).indexOf(QStringLiteral("a"));
    QCOMPARE(fixture.values()->item(row, 1)->text(), text);
    // The item keeps the unrounded fraction next to its text, for example 0.375 for "3 / 37.50%".
    QCOMPARE(fixture.values()->item(row, 1)->data(Qt::UserRole + 1).toDouble(), double(matching) / rows);
}

void TestColFrequenciesDialog::metricRowCounts_data()
{
    QTest::addColumn<bool>("dates");
    QTest::addColumn<bool>("statistics");
    QTest::addColumn<int>("rows");
    // There are 21 basic metrics; dates add 7 and statistics add 10, so both together give 38.
    QTest::newRow("both") << true << true << 38;
    QTest::newRow("no dates") << false << true << 31;
    QTest::newRow("no statistics") << true << false << 28;
    QTest::newRow("neither") << false << false << 21;
}

void TestColFrequenciesDialog::metricRowCounts()
{
    QFETCH(bool, dates);
    QFETCH(bool, statistics);
    QFETCH(int, rows);
    Fixture fixture(oneColumn({"1", "2"}));
    // The date metrics start switched off for this column, which holds plain numbers.
    QVERIFY(!fixture.child<QCheckBox>("m_includeDatesCheckBox")->isChecked());
    fixture.child<QCheckBox>("m_includeDatesCheckBox")->setChecked(dates);
    fixture.child<QCheckBox>("m_includeStatsCheckBox")->setChecked(statistics);
    QCOMPARE(fixture.metrics()->rowCount(), rows);
}

void TestColFrequenciesDialog::notAvailableAndHighlighting()
{
    // One empty value and one text without any number: the numeric metrics have nothing to work
    // on, while the empty count is 1.
    Fixture fixture(oneColumn({"", "a"}));
    const QTableWidget *metrics = fixture.metrics();
    const int minNumeric = metricRow(metrics, QStringLiteral("Min numeric"));
    QCOMPARE(metrics->item(minNumeric, 1)->text(), QStringLiteral("N/A"));
    // Only real results are right-aligned; N/A is not.
    QCOMPARE(metrics->item(minNumeric, 1)->textAlignment() & Qt::AlignRight, 0);
    QVERIFY(!metrics->item(minNumeric, 1)->font().bold());
    const int empty = metricRow(metrics, QStringLiteral("Empty values"));
    QVERIFY(metrics->item(empty, 1)->font().bold());
    QCOMPARE(metrics->item(empty, 1)->foreground().color(), QColor(0xfc3300));
    QCOMPARE(metrics->item(empty, 0)->foreground().color(), QColor(0xfc3300));
    QVERIFY(metrics->item(empty, 1)->textAlignment() & Qt::AlignRight);
    // This count is also 1 but stays plain, so highlighting depends on the metric and not just on
    // a non-zero value.
    QVERIFY(!metrics->item(metricRow(metrics, QStringLiteral("Non-empty values")), 1)->font().bold());
}

void TestColFrequenciesDialog::modesAndSingleNumber()
{
    // 1 and 2 both occur twice, so both are modes and are listed with a comma.
    Fixture twoModes(oneColumn({"1", "1", "2", "2", "3"}));
    twoModes.child<QCheckBox>("m_includeStatsCheckBox")->setChecked(true);
    QCOMPARE(metric(twoModes.metrics(), QStringLiteral("Mode numeric")), QStringLiteral("1,2"));

    // When every value occurs once, all seven tie as modes. Five are written out and the rest are
    // given as a number.
    Fixture seven(oneColumn({"1", "2", "3", "4", "5", "6", "7"}));
    seven.child<QCheckBox>("m_includeStatsCheckBox")->setChecked(true);
    QCOMPARE(metric(seven.metrics(), QStringLiteral("Mode numeric")), QStringLiteral("1,2,3,4,5 + 2 more"));

    Fixture single(oneColumn({"4"}));
    single.child<QCheckBox>("m_includeStatsCheckBox")->setChecked(true);
    // One number has no spread to measure, so these show N/A while the sum is still available.
    for (const char *label : {"Stddev numeric", "Variance numeric", "Skew numeric"})
        QCOMPARE(metric(single.metrics(), QLatin1String(label)), QStringLiteral("N/A"));
    QCOMPARE(metric(single.metrics(), QStringLiteral("Sum numeric")), QStringLiteral("4"));
}

void TestColFrequenciesDialog::dates()
{
    Fixture fixture(oneColumn({"2020-01-01", "2020-01-05"}));
    fixture.child<QCheckBox>("m_includeDatesCheckBox")->setChecked(true);
    const QTableWidget *metrics = fixture.metrics();
    // The range includes both end days, so 1 to 5 January is 5 days. Two of them are present,
    // which leaves 3 missing.
    QCOMPARE(metric(metrics, QStringLiteral("Range date")), QStringLiteral("5 days"));
    QCOMPARE(metric(metrics, QStringLiteral("Distinct dates")), QStringLiteral("2"));
    QCOMPARE(metric(metrics, QStringLiteral("Missing dates")), QStringLiteral("3"));
    // The format is read from the dialog's own metric, so the expected tooltip follows whichever
    // date format it reports.
    const QString format = metric(metrics, QStringLiteral("Format date"));
    QStringList missing;
    for (int day = 2; day <= 4; ++day)
        missing << QDate(2020, 1, day).toString(format);
    QCOMPARE(metrics->item(metricRow(metrics, QStringLiteral("Missing dates")), 1)->toolTip(),
             QStringLiteral("Example(s):\n") + missing.join(QLatin1Char('\n')));
}

void TestColFrequenciesDialog::valueDrilldownScansWholeColumn()
{
    Fixture fixture(TransformFixture::table({"x", "y"}, {{"a", "p"}, {"b", "q"}, {"a", "p"}, {"c", "q"}}));
    const int a = columnTexts(fixture.values(), 0).indexOf(QStringLiteral("a"));
    // Emitting the signal directly replaces a real double click, as the dialog is not on screen.
    // The expected row numbers start at 1.
    QCOMPARE(drilldownOf([&]() { emit fixture.values()->cellDoubleClicked(a, 1); }),
             (QStringList {"1", "3"}));
    // After moving to the next column, a drilldown must search the new column and not the one the
    // dialog opened with.
    fixture.child<QToolButton>("m_nextToolButton")->click();
    QCOMPARE(fixture.dialog->currentColumn(), 1);
    const int q = columnTexts(fixture.values(), 0).indexOf(QStringLiteral("q"));
    QCOMPARE(drilldownOf([&]() { emit fixture.values()->cellDoubleClicked(q, 0); }),
             (QStringList {"2", "4"}));

    QStringList many;
    // Thirty distinct values exceed the limit of 20, so the last row is the summary line. It
    // stands for no single value, and double-clicking it must open nothing.
    for (int i = 0; i < 30; ++i)
        many << QStringLiteral("v%1").arg(i);
    Fixture summarised(oneColumn(many));
    const int last = summarised.values()->rowCount() - 1;
    QVERIFY(summarised.values()->item(last, 0)->text().endsWith(QStringLiteral(" other values)")));
    QVERIFY(drilldownOf([&]() { emit summarised.values()->cellDoubleClicked(last, 0); }).isEmpty());
}

void TestColFrequenciesDialog::literalEmptyTextIsAValue()
{
    // Empty text is displayed as "(empty)", so it looks the same as a cell that really contains
    // that text. The two must stay separate entries and drill down to different rows.
    Fixture fixture(oneColumn({"(empty)", "", "", "x"}));
    const QStringList shown = columnTexts(fixture.values(), 0);
    QCOMPARE(shown.count(QStringLiteral("(empty)")), 2);
    // The empty value occurs twice and the others once, so it is in the first row; the literal
    // text is the later match.
    const int emptyValue = 0;
    const int literal = shown.lastIndexOf(QStringLiteral("(empty)"));
    QCOMPARE(drilldownOf([&]() { emit fixture.values()->cellDoubleClicked(emptyValue, 0); }),
             (QStringList {"2", "3"}));
    QCOMPARE(drilldownOf([&]() { emit fixture.values()->cellDoubleClicked(literal, 0); }), QStringList {"1"});
}

void TestColFrequenciesDialog::metricDrilldowns()
{
    Fixture fixture(oneColumn({"10", "x", "10", "y", "y", "10"}));
    const QTableWidget *metrics = fixture.metrics();
    const int numeric = metricRow(metrics, QStringLiteral("Numeric values"));
    // Metric drilldowns open only from the value column, not from the label column.
    QVERIFY(drilldownOf([&]() { emit fixture.metrics()->cellDoubleClicked(numeric, 0); }).isEmpty());
    QCOMPARE(drilldownOf([&]() { emit fixture.metrics()->cellDoubleClicked(numeric, 1); }),
             (QStringList {"1", "3", "6"}));
    const int duplicated = metricRow(metrics, QStringLiteral("Duplicated values"));
    // Duplicates open a different dialog, which lists each repeated value once: "10" and "y".
    QCOMPARE(drilldownOf([&]() { emit fixture.metrics()->cellDoubleClicked(duplicated, 1); }),
             (QStringList {"duplicates", "10", "y"}));
    const int distinct = metricRow(metrics, QStringLiteral("Distinct values"));
    // The distinct count has no drilldown, even from its value cell.
    QVERIFY(drilldownOf([&]() { emit fixture.metrics()->cellDoubleClicked(distinct, 1); }).isEmpty());
    QVERIFY(metrics->item(numeric, 1)
                ->toolTip()
                .startsWith(QStringLiteral("Example(s):\nrow 1: '10'\nrow 3: '10'")));
}

void TestColFrequenciesDialog::navigationButtons()
{
    Fixture fixture(TransformFixture::table({"a", "b", "c"}, {{"1", "2", "3"}}), 0);
    // Packs the four button states into one string in the order first, previous, next, last, so
    // "0011" means only forward moves are possible.
    const auto enabled = [&fixture]() {
        QString states;
        for (const char *name :
             {"m_firstToolButton", "m_prevToolButton", "m_nextToolButton", "m_lastToolButton"})
            states += fixture.child<QToolButton>(name)->isEnabled() ? '1' : '0';
        return states;
    };
    // Three columns give a first, a middle and a last position. Each end disables the two buttons
    // that lead beyond it.
    QCOMPARE(enabled(), QStringLiteral("0011"));
    fixture.child<QToolButton>("m_nextToolButton")->click();
    QCOMPARE(enabled(), QStringLiteral("1111"));
    fixture.child<QToolButton>("m_lastToolButton")->click();
    QCOMPARE(fixture.dialog->currentColumn(), 2);
    QCOMPARE(enabled(), QStringLiteral("1100"));
}

void TestColFrequenciesDialog::settingsStoredOnClose()
{
    {
        Fixture fixture(oneColumn({"a"}));
        fixture.child<QSpinBox>("m_numFrequenciesSpinBox")->setValue(35);
        fixture.child<QCheckBox>("m_showFrequencyBarsCheckBox")->setChecked(false);
        fixture.child<QCheckBox>("m_frequenciesPercentageCheckBox")->setChecked(true);
        fixture.child<QCheckBox>("m_includeStatsCheckBox")->setChecked(true);
        // Closing is what writes the settings. The first dialog is destroyed at the end of this
        // block, before the stored values are read and a second dialog is opened.
        fixture.dialog->reject();
    }
    QCOMPARE(appSettings()->numColFrequences(), 35);
    QVERIFY(!appSettings()->showBarsInColFrequencies());
    QVERIFY(appSettings()->showPercentagesInColFrquencies());
    QVERIFY(!appSettings()->value(QStringLiteral("col_frequencies_window_geometry")).isNull());
    Fixture again(oneColumn({"a"}));
    // The statistics choice was ticked in the first dialog but is not remembered, unlike the
    // number of values.
    QVERIFY(!again.child<QCheckBox>("m_includeStatsCheckBox")->isChecked());
    QCOMPARE(again.child<QSpinBox>("m_numFrequenciesSpinBox")->value(), 35);
}

void TestColFrequenciesDialog::sampledRows()
{
    QStringList values;
    // Alternates between 1 and 5 January, so the days between them are absent from the data.
    for (int i = 0; i < 1000; ++i)
        values << QStringLiteral("2020-01-0%1").arg(1 + (i % 2) * 4);
    Fixture all(oneColumn(values));
    auto *combo = all.child<QComboBox>("m_sampleComboBox");
    // At exactly 1,000 rows there is nothing to sample, so the only choice covers all rows and the
    // box is disabled.
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->currentText(), QStringLiteral("All 1,000 rows"));
    QVERIFY(!combo->isEnabled());

    // One more row, 1,001 in all, is enough to make sampling available.
    values << QStringLiteral("2020-01-01");
    // Must be set before the dialog is built, as the new dialog takes its initial choice from this
    // setting.
    appSettings()->setSampleComboIndex(0);
    Fixture sampled(oneColumn(values));
    QCOMPARE(sampled.child<QComboBox>("m_sampleComboBox")->currentText(), QStringLiteral("1,000 rows"));
    sampled.child<QCheckBox>("m_includeDatesCheckBox")->setChecked(true);
    QVERIFY(sampled.dialog->summary().sampled);
    const int missing = metricRow(sampled.metrics(), QStringLiteral("Missing dates"));
    // A date absent from a sample may still occur in the other rows, so no count is given and the
    // tooltip explains why.
    QCOMPARE(sampled.metrics()->item(missing, 1)->text(), QStringLiteral("N/A"));
    QCOMPARE(sampled.metrics()->item(missing, 1)->toolTip(),
             QStringLiteral("Missing dates are not shown when rows are sampled."));
    // init() does not reset the sample choice, so it is set here for later tests.
    appSettings()->setSampleComboIndex(1);
}

void TestColFrequenciesDialog::modesShownWholeWhenOpenedFromTheDataTable_data()
{
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<bool>("whole");
    // Only the data font differs between the two rows. The second makes the same text too wide,
    // proving that the measurement can detect an ellipsis.
    QTest::newRow("program's size") << 10 << true;
    QTest::newRow("too large for the dialog") << 16 << false;
}

// Opened from the data table's heading at its first size, with statistics ticked: the list of
// modes fits its cell without an ellipsis when the dialog has room for it, and neither table is
// ever cut off at the dialog's edge.
void TestColFrequenciesDialog::modesShownWholeWhenOpenedFromTheDataTable()
{
    QFETCH(int, pointSize);
    QFETCH(bool, whole);
    // The program's fonts on a desktop: 10 points for the window, the data font's size varies.
    const QFont storedFont = appSettings()->dataFont();
    const QFont storedUiFont = QApplication::font();
    // Restores both fonts on every way out, including the early return of a failed check.
    const auto restoreFonts = qScopeGuard([&] {
        appSettings()->setDataFont(storedFont);
        QApplication::setFont(storedUiFont);
    });
    QFont uiFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    uiFont.setPointSize(10);
    QApplication::setFont(uiFont);
    QFont dataFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    dataFont.setPointSize(pointSize);
    appSettings()->setDataFont(dataFont);
    // Dialogs closed by earlier tests store their geometry. Without removing it, this dialog would
    // open at that size and not at its first size.
    appSettings()->remove(QStringLiteral("col_frequencies_window_geometry"));
    QStringList values;
    // The 296 values rise in steps of 2.73 and are all different, so every one is a mode: 5 are
    // written out and 291 remain.
    for (int i = 0; i < 296; ++i)
        values << QString::number(8.83 + i * 2.73, 'f', 2);
    const Dataset dataset = oneColumn(values);
    DataTableView view(nullptr, false);
    view.setDataset(&dataset, nullptr, nullptr);
    view.show();
    // The heading has to be on screen and laid out before it can take the double click below.
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QString mode;
    QString painted;
    QRect metricsArea;
    QRect valuesArea;
    QRect dialogArea;
    // Set up before the double click, since the modal dialog holds up the code after it.
    // Measurements go into the outer variables, to be checked once the dialog has closed.
    onModal([&](QWidget *modal) {
        QTest::mouseClick(modal->findChild<QCheckBox *>(QStringLiteral("m_includeStatsCheckBox")),
                          Qt::LeftButton);
        // Lets the added statistics rows and any layout change take effect before measuring.
        QCoreApplication::processEvents();
        auto *dialog = qobject_cast<ColFrequenciesDialog *>(modal);
        QTableWidget *metrics = dialog->metricTable();
        const QTableWidgetItem *item = metrics->item(metricRow(metrics, QStringLiteral("Mode numeric")), 1);
        mode = item->text();
        metrics->scrollToItem(item);
        // Reproduces the space an item view leaves on each side of a cell's text, so eliding to
        // the remaining width gives what is actually painted.
        const int margin = metrics->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, metrics) + 1;
        painted = QFontMetrics(metrics->font())
                      .elidedText(mode, Qt::ElideRight, metrics->visualItemRect(item).width() - 2 * margin);
        // Both tables are mapped to dialog coordinates so that their rectangles can be compared
        // with the dialog's and with each other.
        metricsArea = QRect(metrics->mapTo(dialog, QPoint()), metrics->size());
        QTableWidget *frequencies = dialog->frequencyTable();
        valuesArea = QRect(frequencies->mapTo(dialog, QPoint()), frequencies->size());
        dialogArea = dialog->rect();
        dialog->reject();
    });
    QHeaderView *heading = view.horizontalHeader();
    // Aims 10 pixels inside the first section, at half the heading's height.
    QTest::mouseDClick(heading->viewport(), Qt::LeftButton, {},
                       QPoint(heading->sectionViewportPosition(0) + 10, heading->height() / 2));

    // Also confirms that the dialog opened and was measured, because an untouched rectangle has
    // width 0.
    QCOMPARE(dialogArea.width(), 800);
    QCOMPARE(mode, QStringLiteral("8.83,11.56,14.29,17.02,19.75 + 291 more"));
    // Checks both directions: at 10 points the text must be whole, and at 16 points it must be
    // shortened.
    QCOMPARE(painted == mode, whole);
    QVERIFY(dialogArea.contains(metricsArea));
    QVERIFY(dialogArea.contains(valuesArea));
    QVERIFY(!valuesArea.intersects(metricsArea));
}

MORVANE_TEST(TestColFrequenciesDialog)
#include "test_colfrequenciesdialog.moc"
