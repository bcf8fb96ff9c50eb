#pragma once

#include "typedindex.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <limits>

class Dataset;

// The figure under which columnSummary records the rows behind it.
enum class SummaryStatistic : int {
    Empty = 0,
    NonEmpty = 1,
    Numeric = 2,
    Integer = 3,
    Real = 4,
    Boolean = 5,
    Text = 6,
    Date = 7,
    MinLengthIncEmpty = 8,
    MinLengthExEmpty = 9,
    MaxLength = 10,
    MinNumeric = 11,
    MaxNumeric = 12,
    Negative = 14,
    Zero = 15,
    Positive = 16,
    MinDate = 17,
    MaxDate = 18,
    RangeDate = 19,
    FormatDate = 20,
    DistinctDates = 21,
    MissingDates = 22,
    Unique = 23,
    Duplicated = 24
};

inline uint qHash(SummaryStatistic key, uint seed = 0) noexcept
{
    return ::qHash(int(key), seed);
}

// The statistical summary of one column, filled by columnSummary.
struct ValueFrequencies
{
    QList<QPair<QString, QString>> topValues;
    // The stored text of each listed value, in the order of topValues; a closing line that sums up
    // the values left out has none.
    QStringList topValueTexts;
    QString mostFrequentText;
    bool sampled = false;
    int uniqueCount = 0;
    int duplicatedCount = 0;
    int emptyCount = 0;
    int nonEmptyCount = 0;
    int textCount = 0;
    int distinctCount = 0;
    int minLength = 2147483647;
    int minNonEmptyLength = 2147483647;
    int maxLength = -2147483647;
    double averageLength = 0;
    double averageNonEmptyLength = 0;
    int numericCount = 0;
    int integerCount = 0;
    int realCount = 0;
    int booleanCount = 0;
    double minNumber = std::numeric_limits<double>::max();
    double maxNumber = -std::numeric_limits<double>::max();
    double numberRange = 0;
    int positiveCount = 0;
    int zeroCount = 0;
    int negativeCount = 0;
    int dateCount = 0;
    QString dateFormat;
    QDate minDate;
    QDate maxDate;
    int dateRangeDays = 0;
    int distinctDateCount = 0;
    int missingDateCount = 0;
    QStringList missingDateExamples;
    double sum = 0;
    bool meanValid = false;
    double mean = 0;
    bool medianValid = false;
    double median = 0;
    bool modesValid = false;
    QList<double> modes;
    bool stdDevValid = false;
    double stdDev = 0;
    double variance = 0;
    bool quartilesValid = false;
    double q1 = 0;
    double q3 = 0;
    double iqr = 0;
    bool skewValid = false;
    double skew = 0;
    QHash<SummaryStatistic, QList<RowIndex>> statisticRows;
    QMap<QString, QList<RowIndex>> duplicatedValueRows;
};

// Fills summary with the figures of column over rows (rows outside the table are skipped): the
// topCount most (or least) frequent values, lengths, numbers, dates found with one of dateFormats
// when checkForDates, statistics when checkStats, and at most rowLimit rows behind each figure
// (all when negative; with 0 none, and no rows of duplicated values either). Cells are read in
// place: columns of one copy made for concurrent reads may be summarised on several threads.
void columnSummary(const Dataset &dataset, ValueFrequencies &summary, ColumnIndex column,
                   const QList<RowIndex> &rows, int topCount, bool mostFrequentFirst,
                   bool withMostFrequentText, bool checkForDates, bool checkStats,
                   const QStringList &dateFormats, int rowLimit);
void recordSummaryRow(ValueFrequencies &summary, SummaryStatistic key, RowIndex row, int rowLimit,
                      bool clearFirst);
