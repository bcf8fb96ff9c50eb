#pragma once

#include "core/dataset.h"
#include "transforms/rowrangepass.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>
#include <vector>

class CellExamples;
class NumberReader;
struct PivotGathering;
struct PivotTally;
class Transform;

// One pivot table: the values of one column summarized by the distinct value combinations of the
// pivot-row and pivot-column columns, with the totals asked for. The input's rows are gathered in
// ranges on the task pool and taken in row order.
class PivotTabulation
{
public:
    struct Options
    {
        // The levels of each side, columns the input has.
        QList<ColumnIndex> pivotColumns;
        QList<ColumnIndex> pivotRows;
        ColumnIndex valueColumn;
        // The index of a "Summarize_As" choice, and its text.
        int summary = 0;
        QString summaryText;
        bool zeroWhenMissing = true;
        bool totals = true;
        // The index of a "Total_Type" choice.
        int totalType = 0;
        QString delimiter;
        // Whether each cell records its source rows for drilldown.
        bool recordRows = false;
    };

    // What the summary needs of the values gathered under one key.
    struct Needs
    {
        bool sum = false;
        bool range = false;
        bool values = false;
        bool textIds = false;
    };

    // transform reports the progress; warnings take the lines about non-numeric values and a table
    // too large.
    PivotTabulation(Transform &transform, const Dataset &input, const Options &options,
                    QStringList &warnings);
    ~PivotTabulation();

    // The pivot table, empty where no row holds a value; none, with error set, where it would not
    // fit.
    std::optional<Dataset> tabulate(bool *error);

private:
    struct Part;

    // Gathers the input's rows, keeping what kept needs; warnings, where given, take the values
    // that are not numbers.
    PivotGathering gather(RowRangePass &pass, const NumberReader &numbers, const Needs &kept,
                          CellExamples *warnings);
    PivotGathering newGathering() const;
    void gatherRange(const Dataset &reads, const NumberReader &numbers, const Needs &kept, bool warns,
                     Part &part, int firstRow, int endRow, const RowRangePass::RowProgress &progress) const;
    // The row and column of the table that a cell with values goes to.
    QPair<int, int> placeOf(int cell) const;
    QString summarize(const PivotTally &tally, RowIndex row, ColumnIndex column);
    void recordDrilldown(RowIndex row, ColumnIndex column, const QList<RowIndex> &rows);
    // Fills the rows of the table but the last, of the grand total.
    void writeRows();
    void writeTotalRow();
    QStringList header() const;
    // Leaves out the totals not asked for and warns of the cells shown left empty.
    void dropTotals();

    Transform &m_transform;
    const Dataset &m_input;
    const Options m_options;
    QStringList &m_warnings;
    const QString m_grandLabel;
    const QStringList m_fixedColumnKey;
    const QStringList m_fixedRowKey;
    const bool m_numeric;
    const bool m_both;
    // Totals left out of the table are not summarized; their source rows are still recorded.
    bool m_dropRow = false;
    bool m_dropColumn = false;
    bool m_rowTotals = false;
    bool m_columnTotals = false;
    bool m_grandTotal = false;
    Needs m_needs;

    std::unique_ptr<PivotGathering> m_gathering;
    // Each side's keys in the table's order, the place of each group among them and the group
    // at each place.
    QList<QStringList> m_rowKeys;
    QList<QStringList> m_columnKeys;
    std::vector<int> m_rowRank;
    std::vector<int> m_columnRank;
    std::vector<int> m_rowOrder;
    std::vector<int> m_columnOrder;
    Dataset m_result;
    // Cells left empty for an overflow, counted once the totals not shown are dropped.
    QVector<QPair<int, int>> m_tooLargeCells;
};

// The text of one summary (the index of a "Summarize_As" choice) over value texts; empty, with
// tooLarge set, when the result is beyond the largest number.
QString pivotSummary(int summary, const QStringList &values, bool *tooLarge = nullptr);
