#pragma once

#include "core/compensatedsum.h"
#include "core/decimalsum.h"
#include "core/numberlist.h"

#include <QVector>

#include <vector>

// The numbers of a window of rows that moves down a column, with the statistics of the window
// that a moving calculation needs. Every figure is the same double that sumOf, meanOf, minOf and
// maxOf give for the window's numbers gathered in row order (a sum beyond the range of numbers
// infinite, as there); each is brought up to date only when asked for, at a cost that follows the
// rows the window gained and lost.
class MovingWindow
{
public:
    // A number for each row, with its typed text where the one sum takes it; rows whose flag is
    // false hold no number and are skipped.
    MovingWindow(const NumberList &numbers, const QVector<bool> &isNumber);

    // The window becomes the rows first to last (empty when last is before first); neither end
    // may move up from the previous window's.
    void moveTo(int first, int last);

    int count() const;
    // The window's numbers in row order.
    NumberList values() const;
    double sum();
    double mean();
    double minimum();
    double maximum();
    // medianOf the window's values, in a time that follows the logarithm of the rows.
    double median();

private:
    double number(int row) const { return m_numbers.at(row); }
    QStringView text(int row) const { return m_numbers.textAt(row); }
    void updateExtremes();

    const NumberList m_numbers;
    const QVector<bool> m_isNumber;
    // Numbers in the rows above each row.
    QVector<int> m_countBefore;
    int m_first = 0;
    int m_last = -1;

    // The sum of DecimalSum, taken on as the window slides while it stays in range.
    DecimalSum m_decimal;
    int m_decimalFirst = 0;
    int m_decimalNext = 0;
    void slideDecimalSum();

    // Whole multiples of one power of two whose magnitudes add up to less than 2^53 of it add
    // up exactly in any order, so a running total can take rows away as well.
    bool m_exactSums = false;
    double m_runningSum = 0.0;
    double exactRunningSum();
    int m_sumFirst = 0;
    int m_sumNext = 0;

    // Otherwise the compensated total is added from the window's first row down, as sumOf does,
    // and carried on while the window keeps its first row.
    CompensatedSum m_chainSum;
    int m_chainFirst = -1;
    int m_chainNext = 0;
    // A window that moves on by a row starts its total afresh: the totals of the next few windows
    // of the same size are added beside its own, in the same order each, which costs about what
    // one total does. Rows without a number add +0.0 there, which leaves a total that started at
    // +0.0 as it is.
    struct AheadSum
    {
        int first;
        int last;
        CompensatedSum sum;
    };
    static constexpr int AheadCount = 3;
    AheadSum m_ahead[AheadCount] = {};
    int m_aheadSize = 0;
    QVector<double> m_addends;
    void startChain();
    // The compensated total of the window, brought up to date.
    const CompensatedSum &chainSum();

    // Rows of the window in row order whose numbers only rise (minima) or fall (maxima) from
    // the front; the front holds the earliest of equal extremes, as minOf and maxOf keep it.
    QVector<int> m_minima;
    QVector<int> m_maxima;
    int m_minimaFront = 0;
    int m_maximaFront = 0;
    int m_extremesNext = 0;

    // The numbers' rows in the order medianOf sorts them, each row's place in it, and the places
    // of the window's numbers, brought up to date as the window slides: in order while they are
    // few, then counted in a Fenwick tree over all places.
    std::vector<int> m_rowOfPlace;
    std::vector<int> m_placeOfRow;
    bool m_medianStarted = false;
    std::vector<int> m_windowPlaces;
    std::vector<int> m_placeCounts;
    int m_highestStep = 0;
    int m_medianFirst = 0;
    int m_medianNext = 0;
    // Where +0 and -0 are both among the numbers, which of them sorts to the middle is up to the
    // sort: such a window is sorted as medianOf sorts it.
    bool m_signedZeros = false;
    void startMedian();
    void sortRowsByNumber();
    void addPlace(int place);
    void removePlace(int place);
    void countPlace(int place, int change);
    // The place of the window's number that sorts index-th (from 0).
    int placeAt(int index) const;
};
