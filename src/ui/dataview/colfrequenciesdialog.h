/*
 * Declares a dialog that profiles one column of a data table, with slots for choosing the column,
 * the sampling and what is displayed. One ValueFrequencies member holds the summary, and accessors
 * expose it and the two table widgets. Filling is split into one step per table, both taking the
 * number of sampled rows.
 */
#pragma once

#include "core/columnsummary.h"
#include "core/dataset.h"

#include <QDialog>
#include <QHash>

class BarDelegate;
class DataTableModel;
class QCheckBox;
class QComboBox;
class QSpinBox;
class QToolButton;
class SamplingComboBox;
class SingleColumnFilteredWidget;
class ValuesTableWidget;

// The "Column Values" profile of one column of a data table: its most or least frequent values
// beside a table of metrics, each with example rows and drilldowns.
class ColFrequenciesDialog : public QDialog
{
    Q_OBJECT

public:
    // Item data role of the value items that marks the line summing up the values left out.
    static constexpr int otherValuesRole = Qt::UserRole + 2;

    ColFrequenciesDialog(QWidget *parent, DataTableModel *model, int column);
    ~ColFrequenciesDialog() override;

    ValuesTableWidget *frequencyTable() const { return m_frequencyTableWidget; }
    ValuesTableWidget *metricTable() const { return m_metricTableWidget; }
    // Returns a reference to the member, not a snapshot: it shows later changes to the summary and
    // must not outlive the dialog.
    const ValueFrequencies &summary() const { return m_summary; }
    int currentColumn() const;

protected slots:
    void onColChanged(int col);
    void onSamplingChanged(int index);
    void onFirstClicked();
    void onPrevClicked();
    void onNextClicked();
    void onLastClicked();
    void onShowBarsToggled();
    void onFrequenciesPercentageToggled();
    void onIncludeDatesToggled();
    void onIncludeStatsToggled();
    void onShowNumFrequenciesChanged();
    void onShowTopBottomChanged();
    void onMetricTableCellDoubleClicked(int row, int col);
    void onFrequencyTableCellDoubleClicked(int row, int col);

private:
    void populate();
    void fillFrequencyTable(int sampledRows);
    void fillMetricTable(int sampledRows);
    void fitMetricTableWidth();
    void updateNavigationButtons();
    void setMetricRow(int row, const QString &label, const QString &labelToolTip, const QString &value,
                      const QString &valueToolTip, bool highlight);
    QString metricToolTip(SummaryStatistic metric) const;
    void openDrilldown(const QList<RowIndex> &rows);

    int m_initialColumn;
    // A plain pointer does not keep the model alive, so the model must exist whenever the dialog
    // uses it.
    DataTableModel *m_model;
    BarDelegate *m_barDelegate;
    ValueFrequencies m_summary;
    // Keyed by row number, so entries must change whenever rows move. QHash::value() gives a
    // default-constructed statistic for an absent row; use contains() to tell the two apart.
    QHash<int, SummaryStatistic> m_metricOfRow;

    SingleColumnFilteredWidget *m_colsComboBox;
    QToolButton *m_firstToolButton;
    QToolButton *m_prevToolButton;
    QToolButton *m_nextToolButton;
    QToolButton *m_lastToolButton;
    SamplingComboBox *m_sampleComboBox;
    QSpinBox *m_numFrequenciesSpinBox;
    QComboBox *m_topBottomComboBox;
    QCheckBox *m_showFrequencyBarsCheckBox;
    QCheckBox *m_frequenciesPercentageCheckBox;
    QCheckBox *m_includeDatesCheckBox;
    QCheckBox *m_includeStatsCheckBox;
    ValuesTableWidget *m_frequencyTableWidget;
    ValuesTableWidget *m_metricTableWidget;
};
