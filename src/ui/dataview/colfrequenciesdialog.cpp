/*
 * Shows how often the values of one column occur and a list of metrics about them, over all rows
 * or a sample. populate() is the centre: it asks the model for a ValueFrequencies summary, keeps
 * it in m_summary and fills both tables from it. Most controls simply call populate() again; the
 * navigation buttons get there by changing the column box. Double clicks do not count anew but
 * look up their rows through m_summary and m_metricOfRow, so both must match what the tables show.
 * The display settings are read in the constructor and written back in the destructor.
 */
#include "ui/dataview/colfrequenciesdialog.h"

#include "core/casing.h"
#include "core/columnsummary.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/theming.h"
#include "graph/balloontips.h"
#include "services/busycursor.h"
#include "services/settings.h"
#include "ui/appaccess.h"
#include "ui/dataview/bardelegate.h"
#include "ui/dataview/datatablemodel.h"
#include "ui/dataview/drilldowndialog.h"
#include "ui/dataview/drilldownduplicatesdialog.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/widgets/samplingcombobox.h"
#include "ui/widgets/updateblocker.h"
#include "ui/widgets/valuestablewidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

namespace {

const QString colFrequenciesGeometryKey = QStringLiteral("col_frequencies_window_geometry");
// Also serves as a marker: setMetricRow() compares the value with this text to decide on alignment
// and highlighting, so unavailable values have to use exactly this constant.
const QString notAvailable = QStringLiteral("N/A");

QString countText(qint64 count)
{
    return formatInteger(count, true);
}

QString decimalText(double value)
{
    return formatNumber(value, true, 3, true);
}

// At most 5% of the base, and something at all.
bool isSmallShare(int count, int base)
{
    // 5 of 100 is exactly 0.05 and counts as small, 6 of 100 does not, and 0 of 100 is not
    // highlighted at all. Testing the base first avoids a division by zero.
    return base > 0 && count > 0 && double(count) / base <= 0.05;
}

// A row of the metric table: its group, label, value and their tips, whether the value is
// highlighted, and the metric that a double click drills down to (-1 for none).
struct MetricRow
{
    // Rows with the same group stand together; fillMetricTable() draws a border where the number
    // changes from one row to the next.
    int group;
    QString label;
    QString labelTip;
    QString value;
    QString valueTip;
    bool highlight;
    int metric;
};

// The text is built by the caller before this runs, even when it is not used. Expressions passed
// here must therefore cope with a summary that has no numbers or no dates.
QString orNotAvailable(bool available, const QString &text)
{
    return available ? text : notAvailable;
}

// The rows of the statistics of the numeric values.
void appendStatisticRows(QList<MetricRow> &rows, const ValueFrequencies &s, const QString &ignored,
                         bool hasNumbers)
{
    // All statistics share group 7 and have no value tip, no highlight and no drilldown, as no
    // particular row stands behind a sum or a mean.
    const auto figure = [&](const QString &label, const QString &tip, bool available, const QString &value) {
        rows.append({7, label, tip, orNotAvailable(available, value), QString(), false, -1});
    };
    QString modes;
    if (s.modesValid) {
        const QVector<double> all = s.modes.toVector();
        // Up to five modes are listed in full. From six on, the first five are followed by the
        // rest as a number: eight modes end in " + 3 more".
        modes = all.size() < 6
            ? formatNumberList(all)
            : formatNumberList(all.mid(0, 5)) + QStringLiteral(" + %1 more").arg(all.size() - 5);
    }
    // The sum depends on there being any number at all, while the figures below each have a
    // validity flag in the summary.
    figure(QStringLiteral("Sum numeric"),
           QStringLiteral("The sum of numeric values in the column.") + ignored, hasNumbers,
           decimalText(s.sum));
    figure(QStringLiteral("Average numeric"),
           QStringLiteral("The arithmetic mean of numeric values in the column.") + ignored, s.meanValid,
           decimalText(s.mean));
    figure(QStringLiteral("Median numeric"),
           QStringLiteral("The median of numeric values in the column.") + ignored, s.medianValid,
           decimalText(s.median));
    figure(QStringLiteral("Mode numeric"),
           QStringLiteral(
               "The mode of numeric values in the column. Non-numeric and empty values are ignored ."),
           s.modesValid, modes);
    figure(QStringLiteral("Stddev numeric"),
           QStringLiteral(
               "The sample standard deviation (equivalent to Excel function stddev.s) of numeric values "
               "in the column.\nNon-numeric and empty values are ignored."),
           s.stdDevValid, decimalText(s.stdDev));
    // Variance shares the flag of the standard deviation, just as Q1, Q3 and IQR share one flag:
    // they are available together or not at all.
    figure(QStringLiteral("Variance numeric"), QStringLiteral("The square of the sample standard deviation."),
           s.stdDevValid, decimalText(s.variance));
    figure(QStringLiteral("Q1 numeric"), QStringLiteral("The first quartile."), s.quartilesValid,
           decimalText(s.q1));
    figure(QStringLiteral("Q3 numeric"), QStringLiteral("The third quartile."), s.quartilesValid,
           decimalText(s.q3));
    figure(QStringLiteral("IQR numeric"), QStringLiteral("The Inter Quartile Range."), s.quartilesValid,
           decimalText(s.iqr));
    figure(QStringLiteral("Skew numeric"), QStringLiteral("The alternative Pearson Mode Skewness."),
           s.skewValid, decimalText(s.skew));
}

// The rows of the date values; toolTip(metric) gives a drilldown's tip.
template<typename ToolTip>
void appendDateRows(QList<MetricRow> &rows, const ValueFrequencies &s, const ToolTip &toolTip)
{
    const bool hasDates = s.dateCount >= 1;
    // Format, range, distinct and missing dates carry a metric although they show no example rows.
    // A double click on them opens something only if the summary holds rows for that metric.
    rows.append({8, QStringLiteral("Format date"), QStringLiteral("Inferred format of dates."),
                 orNotAvailable(hasDates, s.dateFormat), QString(), false,
                 int(SummaryStatistic::FormatDate)});
    rows.append({8, QStringLiteral("Min date"), QStringLiteral("The minimum date value in the column."),
                 orNotAvailable(hasDates, formatDate(s.minDate)), toolTip(SummaryStatistic::MinDate), false,
                 int(SummaryStatistic::MinDate)});
    rows.append({8, QStringLiteral("Max date"), QStringLiteral("The maximum date value in the column."),
                 orNotAvailable(hasDates, formatDate(s.maxDate)), toolTip(SummaryStatistic::MaxDate), false,
                 int(SummaryStatistic::MaxDate)});
    // Both ends count, so 1 January to 3 January is a range of 3 days, and a column with a single
    // date gives "1 day".
    rows.append({8, QStringLiteral("Range date"), QStringLiteral("Max date - Min date + 1."),
                 orNotAvailable(hasDates,
                                QStringLiteral("%1 %2").arg(countText(s.dateRangeDays),
                                                            s.dateRangeDays == 1 ? QStringLiteral("day")
                                                                                 : QStringLiteral("days"))),
                 QString(), false, int(SummaryStatistic::RangeDate)});
    rows.append({8, QStringLiteral("Distinct dates"), QStringLiteral("The number of distinct dates."),
                 orNotAvailable(hasDates, countText(s.distinctDateCount)), QString(), false,
                 int(SummaryStatistic::DistinctDates)});
    QString missingTip;
    // A date absent from a sample may well be in a row that was not sampled, so gaps are reported
    // only when all rows were read. The value then shows as not available and the tip gives the
    // reason.
    if (s.sampled) {
        missingTip = QStringLiteral("Missing dates are not shown when rows are sampled.");
    } else if (s.missingDateCount > 0) {
        missingTip = QStringLiteral("Example(s):\n") + s.missingDateExamples.join(QLatin1Char('\n'));
        // The summary may hold fewer examples than there are missing dates: with 12 missing and 5
        // examples the tip ends in "+7 more".
        if (s.missingDateCount > s.missingDateExamples.size())
            missingTip += QStringLiteral("\n+%1 more").arg(s.missingDateCount - s.missingDateExamples.size());
    }
    rows.append({8, QStringLiteral("Missing dates"),
                 QStringLiteral("Missing dates between Min date and Max date."),
                 orNotAvailable(!s.sampled && hasDates, countText(s.missingDateCount)), missingTip, false,
                 int(SummaryStatistic::MissingDates)});
}

ValuesTableWidget *valuesTable(QWidget *parent, const QString &name, const QStringList &labels)
{
    auto *table = new ValuesTableWidget(parent);
    table->setObjectName(name);
    // The column count has to come first, because heading labels beyond the existing columns are
    // ignored.
    table->setColumnCount(labels.size());
    table->setHorizontalHeaderLabels(labels);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    table->setSizePolicy(policy);
    return table;
}

QToolButton *navigationButton(QWidget *parent, const QString &name, const QString &iconFile,
                              const QString &toolTip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    // The text appears only if the icon turns out empty; otherwise the button shows the icon
    // alone.
    button->setText(QStringLiteral("..."));
    button->setIcon(QIcon(themedPixmap(iconFile)));
    button->setToolTip(toolTip);
    return button;
}

} // namespace

// Builds the controls, restores the saved settings, fills the tables once and only then connects
// the signals. The model is used without a null check and again on later changes and double
// clicks, so it must be valid and outlive the dialog.
ColFrequenciesDialog::ColFrequenciesDialog(QWidget *parent, DataTableModel *model, int column)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_initialColumn(column)
    , m_model(model)
{
    setObjectName(QStringLiteral("ColFrequenciesDialog"));
    setWindowTitle(QStringLiteral("Column Values"));
    resize(458, 295);
    // fitMetricTableWidth() shares out this minimum width between the two tables, so changing it
    // changes the room the metric table can claim.
    setMinimumWidth(800);
    auto *grid = new QGridLayout(this);

    auto *topRow = new QHBoxLayout;
    topRow->setSpacing(4);
    topRow->setContentsMargins(0, 0, 0, 0);
    topRow->addWidget(new QLabel(QStringLiteral("Column:"), this));
    m_colsComboBox = new SingleColumnFilteredWidget(this, false);
    m_colsComboBox->setObjectName(QStringLiteral("m_colsComboBox"));
    m_colsComboBox->setHorizontalStretch(1);
    m_colsComboBox->setFocusPolicy(Qt::StrongFocus);
    m_colsComboBox->setToolTip(QStringLiteral("Select the column to show values for."));
    m_colsComboBox->setHighlightIfNoneSelected(false);
    topRow->addWidget(m_colsComboBox, 1);
    m_firstToolButton
        = navigationButton(this, QStringLiteral("m_firstToolButton"), QStringLiteral("arrow-xleft@2x.png"),
                           QStringLiteral("Select the first column."));
    m_prevToolButton
        = navigationButton(this, QStringLiteral("m_prevToolButton"), QStringLiteral("arrow-left@2x.png"),
                           QStringLiteral("Select the previous column."));
    m_nextToolButton
        = navigationButton(this, QStringLiteral("m_nextToolButton"), QStringLiteral("arrow-right@2x.png"),
                           QStringLiteral("Select the next column."));
    m_lastToolButton
        = navigationButton(this, QStringLiteral("m_lastToolButton"), QStringLiteral("arrow-xright@2x.png"),
                           QStringLiteral("Select the last column."));
    for (QToolButton *button : {m_firstToolButton, m_prevToolButton, m_nextToolButton, m_lastToolButton})
        topRow->addWidget(button);
    topRow->addSpacing(10);
    topRow->addWidget(new QLabel(QStringLiteral("Sample:"), this));
    m_sampleComboBox = new SamplingComboBox(this);
    m_sampleComboBox->setObjectName(QStringLiteral("m_sampleComboBox"));
    m_sampleComboBox->setToolTip(QStringLiteral("Sampling improves speed for large datasets."));
    m_sampleComboBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Has to be set before populate(), which asks this box for the rows to sample.
    m_sampleComboBox->setRowCount(model->rowCount());
    topRow->addWidget(m_sampleComboBox);
    grid->addLayout(topRow, 0, 0, 1, 2);

    auto *showRow = new QHBoxLayout;
    showRow->addWidget(new QLabel(QStringLiteral("Show:"), this));
    m_numFrequenciesSpinBox = new QSpinBox(this);
    m_numFrequenciesSpinBox->setObjectName(QStringLiteral("m_numFrequenciesSpinBox"));
    m_numFrequenciesSpinBox->setRange(5, 1000);
    m_numFrequenciesSpinBox->setSingleStep(5);
    m_numFrequenciesSpinBox->setToolTip(QStringLiteral("Maximum number of frequencies to show."));
    showRow->addWidget(m_numFrequenciesSpinBox);
    m_topBottomComboBox = new QComboBox(this);
    m_topBottomComboBox->setObjectName(QStringLiteral("m_topBottomComboBox"));
    // populate() takes index 0 to mean the most frequent values, so the order of these two entries
    // matters.
    m_topBottomComboBox->addItems(
        {QStringLiteral("Most frequent values"), QStringLiteral("Least frequent values")});
    m_topBottomComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_topBottomComboBox->setToolTip(
        QStringLiteral("Whether to show the most or least frequent values  in the column."));
    showRow->addWidget(m_topBottomComboBox);
    m_showFrequencyBarsCheckBox = new QCheckBox(QStringLiteral("bars"), this);
    m_showFrequencyBarsCheckBox->setObjectName(QStringLiteral("m_showFrequencyBarsCheckBox"));
    m_showFrequencyBarsCheckBox->setToolTip(
        QStringLiteral("Show graphical bars for the frequency of each value."));
    m_frequenciesPercentageCheckBox = new QCheckBox(QStringLiteral("%"), this);
    m_frequenciesPercentageCheckBox->setObjectName(QStringLiteral("m_frequenciesPercentageCheckBox"));
    m_frequenciesPercentageCheckBox->setToolTip(
        QStringLiteral("Show percentages for the frequency of each value."));
    showRow->addWidget(m_showFrequencyBarsCheckBox);
    showRow->addWidget(m_frequenciesPercentageCheckBox);
    showRow->addSpacing(20);
    m_includeDatesCheckBox = new QCheckBox(QStringLiteral("include dates"), this);
    m_includeDatesCheckBox->setObjectName(QStringLiteral("m_includeDatesCheckBox"));
    m_includeDatesCheckBox->setToolTip(QStringLiteral("Check for date values against all the allowed date "
                                                      "formats in 'Preferences' (slow for large datasets)."));
    m_includeStatsCheckBox = new QCheckBox(QStringLiteral("include statistics"), this);
    m_includeStatsCheckBox->setObjectName(QStringLiteral("m_includeStatsCheckBox"));
    m_includeStatsCheckBox->setToolTip(
        QStringLiteral("Include sum, average, median, mode, standard deviation, "
                       "variance, Q1, Q2, IQR and skew for numerical values."));
    showRow->addWidget(m_includeDatesCheckBox);
    showRow->addWidget(m_includeStatsCheckBox);
    showRow->addStretch();
    // Across both tables, so that these controls never set the width of the frequency table's column.
    grid->addLayout(showRow, 1, 0, 1, 2);

    m_frequencyTableWidget = valuesTable(this, QStringLiteral("m_frequencyTableWidget"),
                                         {QStringLiteral("Value"), QStringLiteral("Frequency")});
    m_metricTableWidget = valuesTable(this, QStringLiteral("m_metricTableWidget"),
                                      {QStringLiteral("Metric"), QStringLiteral("Value")});
    m_metricTableWidget->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grid->addWidget(m_frequencyTableWidget, 2, 0);
    grid->addWidget(m_metricTableWidget, 2, 1);
    grid->setRowStretch(2, 1);

    // The names go in by dataset order, which is what lets currentColumn() use the box's index as
    // the column number.
    QStringList names;
    for (const QString &name : m_model->headers())
        names.append(name);
    m_colsComboBox->setColumns(names, m_model->valuesText(3, 20), column);
    Settings *settings = appSettings();
    // The spin box clamps to its range, so a stored number below 5 becomes 5 and one above 1000
    // becomes 1000.
    m_numFrequenciesSpinBox->setValue(settings->numColFrequences());
    m_showFrequencyBarsCheckBox->setChecked(settings->showBarsInColFrequencies());
    m_frequenciesPercentageCheckBox->setChecked(settings->showPercentagesInColFrquencies());
    m_barDelegate = new BarDelegate(this);
    m_barDelegate->setShowBars(m_showFrequencyBarsCheckBox->isChecked());
    // Only the frequency column gets the bar delegate; the value column is drawn normally.
    m_frequencyTableWidget->setItemDelegateForColumn(1, m_barDelegate);

    // Comes after the settings are restored and before the signals are connected. Connected
    // earlier, each restored control that changed would trigger a count of its own, and some would
    // run before the bar delegate exists.
    populate();
    updateNavigationButtons();

    connect(m_frequencyTableWidget, &QTableWidget::cellDoubleClicked, this,
            &ColFrequenciesDialog::onFrequencyTableCellDoubleClicked);
    connect(m_metricTableWidget, &QTableWidget::cellDoubleClicked, this,
            &ColFrequenciesDialog::onMetricTableCellDoubleClicked);
    connect(m_colsComboBox, &SingleColumnFilteredWidget::currentIndexChanged, this,
            &ColFrequenciesDialog::onColChanged);
    connect(m_firstToolButton, &QToolButton::clicked, this, &ColFrequenciesDialog::onFirstClicked);
    connect(m_prevToolButton, &QToolButton::clicked, this, &ColFrequenciesDialog::onPrevClicked);
    connect(m_nextToolButton, &QToolButton::clicked, this, &ColFrequenciesDialog::onNextClicked);
    connect(m_lastToolButton, &QToolButton::clicked, this, &ColFrequenciesDialog::onLastClicked);
    connect(m_sampleComboBox, QOverload<int>::of(&SamplingComboBox::currentIndexChanged), this,
            &ColFrequenciesDialog::onSamplingChanged);
    connect(m_numFrequenciesSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &ColFrequenciesDialog::onShowNumFrequenciesChanged);
    connect(m_topBottomComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ColFrequenciesDialog::onShowTopBottomChanged);
    connect(m_showFrequencyBarsCheckBox, &QCheckBox::toggled, this, &ColFrequenciesDialog::onShowBarsToggled);
    connect(m_frequenciesPercentageCheckBox, &QCheckBox::toggled, this,
            &ColFrequenciesDialog::onFrequenciesPercentageToggled);
    connect(m_includeDatesCheckBox, &QCheckBox::toggled, this, &ColFrequenciesDialog::onIncludeDatesToggled);
    connect(m_includeStatsCheckBox, &QCheckBox::toggled, this, &ColFrequenciesDialog::onIncludeStatsToggled);
    restoreWindowGeometry(this, colFrequenciesGeometryKey, true);
}

// Saves the number of values, the bars and the percentages. The date and statistics boxes are not
// saved, so both start unchecked in a new dialog.
ColFrequenciesDialog::~ColFrequenciesDialog()
{
    Settings *settings = appSettings();
    settings->setNumColFrequences(m_numFrequenciesSpinBox->value());
    settings->setShowBarsInColFrequencies(m_showFrequencyBarsCheckBox->isChecked());
    settings->setShowPercentagesInColFrquencies(m_frequenciesPercentageCheckBox->isChecked());
    saveWindowGeometry(this, colFrequenciesGeometryKey);
}

int ColFrequenciesDialog::currentColumn() const
{
    return m_colsComboBox->currentIndex();
}

// Counts the current column anew and refills both tables. The summary is stored before the tables
// are filled, since the fill methods and metricToolTip() read m_summary, not a parameter. The
// number of sampled rows is passed on because it is the base of the percentages.
void ColFrequenciesDialog::populate()
{
    BusyCursor busy;
    UpdateBlocker frequencyBlocker(m_frequencyTableWidget);
    UpdateBlocker metricBlocker(m_metricTableWidget);
    const QList<RowIndex> rows = m_sampleComboBox->sampleRows();
    ValueFrequencies summary;
    m_model->columnSummary(summary, currentColumn(), rows, m_numFrequenciesSpinBox->value(),
                           m_topBottomComboBox->currentIndex() == 0, false,
                           m_includeDatesCheckBox->isChecked(), m_includeStatsCheckBox->isChecked(),
                           appSettings()->dateFormatList(), -1);
    m_summary = std::move(summary);
    fillFrequencyTable(rows.size());
    fillMetricTable(rows.size());
}

void ColFrequenciesDialog::fillFrequencyTable(int sampledRows)
{
    QTableWidget *table = m_frequencyTableWidget;
    // Going through zero rows deletes the old items, so no text, tip or role of the previous
    // column survives.
    table->setRowCount(0);
    table->setRowCount(m_summary.topValues.size());
    const int shownValues = m_numFrequenciesSpinBox->value();
    for (int row = 0; row < m_summary.topValues.size(); ++row) {
        const QPair<QString, QString> &pair = m_summary.topValues.at(row);
        // topValues can be longer than topValueTexts. A row that has a stored text is a real
        // value; a row past the end of the texts sums up other values and is marked with
        // otherValuesRole so that a double click ignores it.
        const bool isValue = row < m_summary.topValueTexts.size();
        QString shown = pair.first;
        auto *value = new QTableWidgetItem;
        if (isValue) {
            const QString &stored = m_summary.topValueTexts.at(row);
            // The exact text is kept apart from the shown one, because the display may be altered
            // below while the drilldown has to compare with the data.
            value->setData(Qt::UserRole, stored);
            // An empty value keeps the label supplied by the summary, as it has no characters that
            // could be made visible.
            if (m_model->showWhitespace() && !stored.isEmpty()) {
                shown = stored;
                showInvisibleCharacters(shown);
            }
        } else {
            value->setData(otherValuesRole, true);
        }
        value->setText(shown);
        value->setToolTip(dataToolTip(shown));
        auto *frequency = new QTableWidgetItem;
        QString countShown = pair.second;
        bool ok = false;
        // The summary delivers the count as formatted text, so it is parsed back into a number. If
        // that fails, the text is shown as it is, without right alignment, percentage or bar.
        const double count = parseDouble(pair.second, false, true, &ok);
        if (ok) {
            frequency->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The share is taken of the sampled rows: a count of 25 in 200 rows is 0.125. The
            // field width of 6 pads shorter percentages on the left.
            if (m_frequenciesPercentageCheckBox->isChecked() && sampledRows > 0)
                countShown
                    += QStringLiteral(" / %1").arg(percentText(count / sampledRows, 0.01, 2, false), 6);
            // Stored whether or not bars are switched on, which lets onShowBarsToggled() get by
            // with a repaint. The bar is relative to the sampled rows, not to the largest count,
            // so a value in half of them fills half the cell.
            if (m_model->rowCount() > 0 && sampledRows > 0)
                frequency->setData(BarDelegate::barFractionRole, count / sampledRows);
        }
        frequency->setText(countShown);
        // Rows past the requested number of values get no drilldown hint.
        if (row < shownValues)
            frequency->setToolTip(QStringLiteral("Double click to drilldown."));
        table->setItem(row, 0, value);
        table->setItem(row, 1, frequency);
    }
    table->setCurrentItem(nullptr);
    table->updateGeometry();
}

// Puts a label and a value item into an existing row, so the table must already have its rows; the
// table takes ownership of both items. A highlight is ignored when the value is not available.
void ColFrequenciesDialog::setMetricRow(int row, const QString &label, const QString &labelToolTip,
                                        const QString &value, const QString &valueToolTip, bool highlight)
{
    auto *labelItem = new QTableWidgetItem(label);
    labelItem->setToolTip(labelToolTip);
    auto *valueItem = new QTableWidgetItem(value);
    valueItem->setToolTip(valueToolTip);
    const bool available = value != notAvailable;
    if (available)
        valueItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (highlight && available) {
        for (QTableWidgetItem *item : {labelItem, valueItem}) {
            QFont font = item->font();
            font.setWeight(75);
            item->setFont(font);
            item->setForeground(QColor(0xfc3300));
        }
    }
    m_metricTableWidget->setItem(row, 0, labelItem);
    m_metricTableWidget->setItem(row, 1, valueItem);
}

// Lists up to five examples for a metric, taken from m_summary. Duplicates are described by value
// and count, such as "'x' occurs 3 times", and the other metrics by row number and cell text.
// Without examples the tip is empty, so the drilldown hint does not appear either. The summary
// must belong to the selected column, as the cell texts are read from that column.
QString ColFrequenciesDialog::metricToolTip(SummaryStatistic metric) const
{
    QStringList lines;
    if (metric == SummaryStatistic::Duplicated) {
        for (auto it = m_summary.duplicatedValueRows.cbegin();
             it != m_summary.duplicatedValueRows.cend() && lines.size() < 5; ++it)
            lines.append(QStringLiteral("'%1' occurs %2 times").arg(it.key()).arg(it.value().size()));
    } else {
        // A metric without an entry yields an empty list, which ends in an empty tip.
        const QList<RowIndex> rows = m_summary.statisticRows.value(metric);
        for (int i = 0; i < rows.size() && lines.size() < 5; ++i) {
            // Row numbers are shown from 1, so index 0 reads "row 1"; the cell text goes in last,
            // so a percent sign in it cannot be taken for a placeholder.
            lines.append(QStringLiteral("row %1: '%2'")
                             .arg(rows.at(i).value() + 1)
                             .arg(m_model->cellText(rows.at(i).value(), currentColumn())));
        }
    }
    if (lines.isEmpty())
        return QString();
    return dataToolTip(QStringLiteral("Example(s):\n") + lines.join(QLatin1Char('\n'))
                       + QStringLiteral("\nDouble click to drilldown."));
}

// Collects the rows in a list first and writes them to the table in one go, because their number
// varies with the date and statistics boxes. The order of the calls below is the order on screen,
// and rows of one group have to stay next to each other for the borders to come out right.
void ColFrequenciesDialog::fillMetricTable(int sampledRows)
{
    const ValueFrequencies &s = m_summary;
    const bool dates = m_includeDatesCheckBox->isChecked();
    const bool statistics = m_includeStatsCheckBox->isChecked();
    const bool hasRows = sampledRows > 0;
    const bool hasText = s.nonEmptyCount >= 1;
    const bool hasNumbers = s.numericCount >= 1;
    const auto orNA = orNotAvailable;
    QList<MetricRow> rows;
    const auto add = [&rows](int group, const QString &label, const QString &labelTip, const QString &value,
                             const QString &valueTip, bool highlight, int metric) {
        rows.append({group, label, labelTip, value, valueTip, highlight, metric});
    };
    // For plain counts: zero is a valid result and is shown as such, never as not available. The
    // same metric supplies the examples in the tip and the rows for the double click.
    const auto counted = [&](int group, const QString &label, const QString &labelTip, int count,
                             SummaryStatistic metric, bool highlight) {
        add(group, label, labelTip, countText(count), metricToolTip(metric), highlight, int(metric));
    };
    const QString whitespaceText = QStringLiteral(" Values with whitespace do not count as empty.");
    // Highlighted as soon as one value is empty; the counts below are highlighted only when they
    // are a small share of their base.
    counted(1, QStringLiteral("Empty values"),
            QStringLiteral("The number of values in the column that are empty.") + whitespaceText,
            s.emptyCount, SummaryStatistic::Empty, s.emptyCount > 0);
    counted(1, QStringLiteral("Non-empty values"),
            QStringLiteral("The number of values in the column that are not empty.") + whitespaceText,
            s.nonEmptyCount, SummaryStatistic::NonEmpty, isSmallShare(s.nonEmptyCount, sampledRows));
    counted(2, QStringLiteral("Numeric values"),
            QStringLiteral("The number of values in the column that can be interpreted as a number."),
            s.numericCount, SummaryStatistic::Numeric, isSmallShare(s.numericCount, sampledRows));
    // Integers and reals are measured against the numeric values, not against the rows. With 100
    // numbers in 1000 rows, 3 integers are 3% and highlighted, while 50 integers are not, although
    // they are only 5% of the rows.
    counted(2, QStringLiteral("Integer values"),
            QStringLiteral(
                "The number of numeric values in the column that can be interpreted as integers (whole "
                "numbers).\n'1.0' (depending on your Locale), '0', '-1' and '1e3' are considered integers."),
            s.integerCount, SummaryStatistic::Integer, isSmallShare(s.integerCount, s.numericCount));
    counted(2, QStringLiteral("Real values"),
            QStringLiteral(
                "The number of numeric values in the column that can be interpreted as reals (floating "
                "point numbers).\n'1.2345' (depending on your Locale) and '1e-3' are considered reals."),
            s.realCount, SummaryStatistic::Real, isSmallShare(s.realCount, s.numericCount));
    counted(2, QStringLiteral("Boolean values"),
            QStringLiteral("The number of values in the column that can be interpreted as booleans (true or "
                           "false).\n'TRUE', 'True', 'FALSE' and 'false' are considered Booleans."),
            s.booleanCount, SummaryStatistic::Boolean, isSmallShare(s.booleanCount, sampledRows));
    // Shown only when dates were looked for; a zero here would otherwise suggest that the column
    // had been checked.
    if (dates) {
        counted(2, QStringLiteral("Date values"),
                QStringLiteral("The number of values in the column that can be interpreted as a date."),
                s.dateCount, SummaryStatistic::Date, isSmallShare(s.dateCount, sampledRows));
    }
    counted(2, QStringLiteral("Text values"),
            QStringLiteral(
                "The number of values in the column that cannot be interpreted as empty, numeric, boolean "
                "or date."),
            s.textCount, SummaryStatistic::Text, isSmallShare(s.textCount, sampledRows));
    // Distinct values have no drilldown, so the tip points to the transform instead, and only when
    // there is a value to find.
    add(3, QStringLiteral("Distinct values"),
        QStringLiteral(
            "The number of different values in the column.\nDate and numeric values are treated as text "
            "(e.g. '7' is treated as different to '7.0' and '1/1/2020' is treated as different to "
            "'01/01/2020').\nComparison between values is sensitive to case and whitespace."),
        countText(s.distinctCount),
        s.distinctCount >= 1 ? QStringLiteral("Use the 'Count' transform to find distinct values.")
                             : QString(),
        false, -1);
    const QString asText
        = QStringLiteral("\nDate, numeric and boolean values are treated as text.\nComparison "
                         "between values is sensitive to case and whitespace.");
    counted(3, QStringLiteral("Unique values"),
            QStringLiteral("The number of values that only occur once in the column.") + asText,
            s.uniqueCount, SummaryStatistic::Unique, false);
    // The base is the number of distinct values, because this counts values and not rows: 2
    // duplicated values among 50 distinct ones are 4% and highlighted.
    counted(3, QStringLiteral("Duplicated values"),
            QStringLiteral("The number of values that occur more than once in the column.") + asText,
            s.duplicatedCount, SummaryStatistic::Duplicated,
            isSmallShare(s.duplicatedCount, s.distinctCount));
    const QString lengthText
        = QStringLiteral("\nWhitespace is counted. Date, numeric and boolean values are treated as text.");
    // One row is enough for a minimum that includes empty values; the other lengths need at least
    // one non-empty value and are otherwise not available.
    add(4, QStringLiteral("Min length inc empty"),
        QStringLiteral("The minimum number of characters of values in the column.") + lengthText,
        orNA(hasRows, countText(s.minLength)), metricToolTip(SummaryStatistic::MinLengthIncEmpty), false,
        int(SummaryStatistic::MinLengthIncEmpty));
    add(4, QStringLiteral("Min length ex empty"),
        QStringLiteral("The minimum number of characters of non-empty values in the column.") + lengthText,
        orNA(hasText, countText(s.minNonEmptyLength)), metricToolTip(SummaryStatistic::MinLengthExEmpty),
        false, int(SummaryStatistic::MinLengthExEmpty));
    add(4, QStringLiteral("Max length"),
        QStringLiteral("The maximum number of characters of values in the column.") + lengthText,
        orNA(hasText, countText(s.maxLength)), metricToolTip(SummaryStatistic::MaxLength), false,
        int(SummaryStatistic::MaxLength));
    const QString averageText
        = QStringLiteral("\nWhitespace is counted.Date, numeric and boolean values are treated as text.");
    add(4, QStringLiteral("Average length inc empty"),
        QStringLiteral("The arithmetic mean of the number of characters of values in the column.")
            + averageText,
        orNA(hasRows, decimalText(s.averageLength)), QString(), false, -1);
    add(4, QStringLiteral("Average length ex empty"),
        QStringLiteral("The arithmetic mean of the number of characters of non-empty values in the column.")
            + averageText,
        orNA(hasText, decimalText(s.averageNonEmptyLength)), QString(), false, -1);
    const QString ignored = QStringLiteral(" Non-numeric and empty values are ignored.");
    add(5, QStringLiteral("Min numeric"),
        QStringLiteral("The minimum numeric value in the column.") + ignored,
        orNA(hasNumbers, decimalText(s.minNumber)), metricToolTip(SummaryStatistic::MinNumeric), false,
        int(SummaryStatistic::MinNumeric));
    add(5, QStringLiteral("Max numeric"),
        QStringLiteral("The maximum numeric value in the column.") + ignored,
        orNA(hasNumbers, decimalText(s.maxNumber)), metricToolTip(SummaryStatistic::MaxNumeric), false,
        int(SummaryStatistic::MaxNumeric));
    add(5, QStringLiteral("Range numeric"), QStringLiteral("Max numeric - Min numeric."),
        orNA(hasNumbers, decimalText(s.numberRange)), QString(), false, -1);
    // Unlike the plain counts above, these are not available when the column has no numbers. The
    // highlight compares with the numeric values.
    const auto signCount = [&](const QString &label, const QString &tip, int count, SummaryStatistic metric) {
        add(6, label, tip, orNA(hasNumbers, countText(count)), metricToolTip(metric),
            isSmallShare(count, s.numericCount), int(metric));
    };
    signCount(QStringLiteral("Negative numeric"), QStringLiteral("The number of negative numeric values."),
              s.negativeCount, SummaryStatistic::Negative);
    signCount(QStringLiteral("Zero numeric"), QStringLiteral("The number of numeric zeroes."), s.zeroCount,
              SummaryStatistic::Zero);
    signCount(QStringLiteral("Positive numeric"), QStringLiteral("The number of positive numeric values."),
              s.positiveCount, SummaryStatistic::Positive);
    if (statistics)
        appendStatisticRows(rows, s, ignored, hasNumbers);
    // The lambda hands metricToolTip() to the free function, which otherwise knows nothing of the
    // dialog.
    if (dates)
        appendDateRows(rows, s, [this](SummaryStatistic metric) { return metricToolTip(metric); });

    // Row numbers are not stable: with dates included, "Date values" takes row 6 and pushes "Text
    // values" to row 7 and everything after it down by one. An old entry left in the map would
    // open the wrong metric on a double click.
    m_metricOfRow.clear();
    m_metricTableWidget->setRowCount(0);
    m_metricTableWidget->setRowCount(rows.size());
    QList<int> borderRows;
    for (int i = 0; i < rows.size(); ++i) {
        const MetricRow &row = rows.at(i);
        setMetricRow(i, row.label, row.labelTip, row.value, row.valueTip, row.highlight);
        // Rows with the metric -1 get no entry, and a missing entry is what makes a double click
        // on them do nothing.
        if (row.metric >= 0)
            m_metricOfRow.insert(i, SummaryStatistic(row.metric));
        // Marks the first row of each new group. Without dates and statistics the borders are at
        // rows 2, 7, 10, 15 and 18; row 0 has nothing above it to be separated from.
        if (i > 0 && rows.at(i - 1).group != row.group)
            borderRows.append(i);
    }
    m_metricTableWidget->setBorderRows(borderRows);
    m_metricTableWidget->setCurrentItem(nullptr);
    // Has to follow the filling, because the width is measured from the items now in the table.
    fitMetricTableWidth();
    m_metricTableWidget->updateGeometry();
}

// The metric table takes the width that shows its labels and values whole (a list of modes is
// long) from the frequency table, which keeps room for its headings; the dialog's own minimum
// width is fixed, so the two minimums must fit inside it or the layout would cut a table off.
void ColFrequenciesDialog::fitMetricTableWidth()
{
    // Adds up two columns, the frame on both sides and a vertical scroll bar. The bar is counted
    // even when it is not showing, so its appearance does not cover part of a column.
    const auto tableWidth = [](const QTableWidget *table, int first, int second) {
        return first + second + table->verticalScrollBar()->sizeHint().width() + 2 * table->frameWidth();
    };
    const QHeaderView *headings = m_frequencyTableWidget->horizontalHeader();
    // For the frequency table only the headings are measured, not the values, so long values do
    // not reduce the room for the metrics.
    const int frequencyWidth
        = tableWidth(m_frequencyTableWidget, headings->sectionSizeHint(0), headings->sectionSizeHint(1));
    // QTableView makes sizeHintForColumn() protected while QAbstractItemView has it public, so the
    // calls go through a pointer to the base class.
    const QAbstractItemView *metrics = m_metricTableWidget;
    const int wanted
        = tableWidth(m_metricTableWidget, metrics->sizeHintForColumn(0), metrics->sizeHintForColumn(1));
    const QMargins margins = layout()->contentsMargins();
    // Relies on the constructor having installed a QGridLayout; with another layout type this cast
    // would be invalid.
    const auto *grid = static_cast<QGridLayout *>(layout());
    const int room
        = minimumWidth() - margins.left() - margins.right() - grid->horizontalSpacing() - frequencyWidth;
    // With a minimum of 800, margins of 9 on each side, a spacing of 6 and a frequency width of
    // 180, the room is 596. A table that wants 400 gets 400, and one that wants 700 is held at
    // 596.
    m_metricTableWidget->setMinimumWidth(std::min(wanted, room));
}

// The click handlers do not check their target column, so disabling the buttons at the ends is
// what keeps the index in range. With four columns, column 0 disables first and previous and
// column 3 disables next and last; a single column disables all four.
void ColFrequenciesDialog::updateNavigationButtons()
{
    const int current = currentColumn();
    const int last = m_model->columnCount() - 1;
    m_firstToolButton->setEnabled(current > 0);
    m_prevToolButton->setEnabled(current > 0);
    m_nextToolButton->setEnabled(current < last);
    m_lastToolButton->setEnabled(current < last);
}

// Reached from the column box itself and from the navigation buttons, which only set its index.
// The constructor calls populate() directly, so the balloon tip is not shown on opening but on a
// change of column.
void ColFrequenciesDialog::onColChanged(int)
{
    populate();
    updateNavigationButtons();
    showBalloonTipOnce(m_metricTableWidget, nullptr, QStringLiteral("tip_col_metrics"),
                       QStringLiteral("See examples"),
                       QStringLiteral("Hover over the 'Value' column to see examples."), QString(), 20000,
                       true, true, false);
}

// A different sample changes the counts as well as the base of the percentages and highlights, so
// both tables are filled again.
void ColFrequenciesDialog::onSamplingChanged(int)
{
    populate();
}

void ColFrequenciesDialog::onFirstClicked()
{
    m_colsComboBox->setCurrentIndex(0);
}

void ColFrequenciesDialog::onPrevClicked()
{
    m_colsComboBox->setCurrentIndex(currentColumn() - 1);
}

void ColFrequenciesDialog::onNextClicked()
{
    m_colsComboBox->setCurrentIndex(currentColumn() + 1);
}

void ColFrequenciesDialog::onLastClicked()
{
    m_colsComboBox->setCurrentIndex(m_model->columnCount() - 1);
}

// Needs no new count, because fillFrequencyTable() stores the fractions whether bars are shown or
// not.
void ColFrequenciesDialog::onShowBarsToggled()
{
    m_barDelegate->setShowBars(m_showFrequencyBarsCheckBox->isChecked());
    m_frequencyTableWidget->viewport()->update();
}

// The percentage is part of the cell's text, so a repaint would not do and the table is filled
// again.
void ColFrequenciesDialog::onFrequenciesPercentageToggled()
{
    populate();
}

// Dates are looked for only on request, so the summary at hand lacks them and has to be computed
// again; the metric table also gains or loses its date rows.
void ColFrequenciesDialog::onIncludeDatesToggled()
{
    populate();
}

void ColFrequenciesDialog::onIncludeStatsToggled()
{
    populate();
}

// The limit is applied while the model builds the summary, so showing more values takes a new
// count rather than just more table rows.
void ColFrequenciesDialog::onShowNumFrequenciesChanged()
{
    populate();
}

void ColFrequenciesDialog::onShowTopBottomChanged()
{
    populate();
}

// Shows the given rows in a modal dialog and returns when it is closed. The indexes are copied
// into plain numbers before the dialog opens, so it does not depend on the list that was passed
// in.
void ColFrequenciesDialog::openDrilldown(const QList<RowIndex> &rows)
{
    QList<int> numbers;
    for (RowIndex row : rows)
        numbers.append(row.value());
    DrilldownDialog dialog(this, m_model->dataset(), numbers);
    dialog.exec();
}

void ColFrequenciesDialog::onFrequencyTableCellDoubleClicked(int row, int)
{
    // Reads the value from column 0 whichever cell was hit, so a double click on the frequency
    // works too.
    const QTableWidgetItem *item = m_frequencyTableWidget->item(row, 0);
    // The stored text, never the shown one: a real value "(empty)" or one that reads like the
    // closing line is still a value.
    if (!item || item->data(otherValuesRole).toBool())
        return;
    const QString value = item->data(Qt::UserRole).toString();
    // The summary already knows the rows of duplicated values, which saves a search through the
    // data. A value not found there is looked up below by its text.
    const auto duplicate = m_summary.duplicatedValueRows.constFind(value);
    if (duplicate != m_summary.duplicatedValueRows.cend()) {
        openDrilldown(duplicate.value());
        return;
    }
    const Dataset *dataset = m_model->dataset();
    const ColumnIndex column(currentColumn());
    QList<RowIndex> rows;
    // Goes through every row of the dataset, sampled or not, and compares the exact text, so "7"
    // does not find "7.0". An empty stored text matches the empty cells.
    for (int r = 0; r < dataset->rowCount(); ++r) {
        if (dataset->cell(RowIndex(r), column) == value)
            rows.append(RowIndex(r));
    }
    openDrilldown(rows);
}

// Only the value column reacts, and only in rows that have a metric. The map is rebuilt together
// with the table, so the row number always refers to the metric now on screen.
void ColFrequenciesDialog::onMetricTableCellDoubleClicked(int row, int col)
{
    if (col != 1 || !m_metricOfRow.contains(row))
        return;
    const SummaryStatistic metric = m_metricOfRow.value(row);
    // Duplicates have a dialog of their own because their rows are grouped by value, whereas the
    // other metrics have one flat list of rows.
    if (metric == SummaryStatistic::Duplicated) {
        if (m_summary.duplicatedValueRows.isEmpty())
            return;
        DrilldownDuplicatesDialog dialog(this, m_model->dataset(), m_summary.duplicatedValueRows);
        dialog.exec();
        return;
    }
    // A metric without rows, such as a count of zero, gives an empty list, and no dialog opens.
    const QList<RowIndex> rows = m_summary.statisticRows.value(metric);
    if (!rows.isEmpty())
        openDrilldown(rows);
}
