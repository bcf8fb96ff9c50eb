#pragma once

#include "core/dataset.h"
#include "transforms/rowrangepass.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class Transform;

// One completion of an integer or date sequence held in one column: a row for every value between
// a minimum and a maximum that the column lacks, all rows in the column's order, the other cells
// of the new rows filled. The present values are read in ranges of rows on the task pool.
class SequenceCompletion
{
public:
    enum class NewValues { Blank, CopyFromAbove, CopyFromBelow, UserDefined };

    struct Options
    {
        ColumnIndex column;
        bool dates = false;
        // The format of the column's dates.
        QString format;
        // A bound the user set, else the column's least or greatest value; dates as day numbers.
        bool minimumFromData = true;
        bool maximumFromData = true;
        qint64 minimum = 0;
        qint64 maximum = 0;
        bool ascending = true;
        NewValues newValues = NewValues::Blank;
        QString userValue;
        // What a result too large to hold is put down to.
        QString sizeCause;
    };

    // transform reports the progress; warnings take the lines about invalid cells and bounds.
    SequenceCompletion(Transform &transform, const Dataset &input, const Options &options,
                       QStringList &warnings);

    // The input with its sequence completed; the input as it is where its bounds can't be
    // established, and none, with error set, where the result would not fit.
    std::optional<Dataset> complete(bool *error);

private:
    // What a range of rows read: its valid values and its invalid cells.
    struct Scan;

    void scan();
    void scanRange(Scan &part, const Dataset &table, int first, int end,
                   const RowRangePass::RowProgress &progress);
    bool joinScan(Scan &part);
    // Whether the bounds hold a sequence; warns of invalid cells and bounds that don't.
    bool establish();
    // Writes the new rows after the input's, marked where the sort orders the rows.
    void generate();
    // Puts every row in the column's order.
    void order();
    // The order of the rows by their values, each new row at its value: the sort's order, where
    // every row holds plain digits.
    void orderByValues();
    // Fills the copying new rows from their nearest input row.
    void fill();
    bool isNewRow(int row) const;
    // newValue(value) for the values of the walk from start to the other bound that are not
    // present, in its order; at each step k report(k).
    template<typename Report, typename NewValue>
    void walk(const Report &report, const NewValue &newValue) const;

    Transform &m_transform;
    const Dataset &m_input;
    const Options m_options;
    QStringList &m_warnings;
    const int m_c;
    const int m_rowCount;
    Dataset m_result;

    qint64 m_minimum = 0;
    qint64 m_maximum = 0;
    bool m_hasMinimum = false;
    bool m_hasMaximum = false;
    // The valid values in row order: where no cell is invalid, each row's value.
    std::vector<qint64> m_present;
    int m_updates = 0;
    int m_invalid = 0;
    // Whether every integer read was plain digits.
    bool m_plain = true;
    QStringList m_invalidLines;
    // Where every row holds plain digits, the rows' order is made here from their values: the sort
    // would read them as the same numbers.
    bool m_ordersHere = false;
    std::vector<qint64> m_rowValues;
    // Where the sort orders the rows, a column marks the new ones.
    ColumnIndex m_marker;
    qint64 m_start = 0;
    qint64 m_step = 1;
    qint64 m_total = 0;
    // The input row or new row at each place, where the rows' order is made here.
    std::vector<int> m_rowOrder;
};
