#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <array>

// What one verification run has found so far, over the dataset rules and every column:
// the counts for the reports and the fails to write into the result. Rows and columns
// are those of the input, before any row is removed. Counts are 64-bit: gap rules can
// count more missing values than an int holds.
struct VerifyBookkeeping
{
    struct CellFail
    {
        int row;
        int column;
        int rule;
    };
    struct PlaceFail
    {
        int place; // a row or a column
        int rule;
    };

    std::array<qint64, 3> severityTotals {}; // by severity
    QSet<int> failRows;
    std::array<QSet<int>, 3> failRowsBySeverity;
    QSet<int> failColumns;
    QMap<int, qint64> datasetRuleFails; // by rule, ascending
    QMap<int, qint64> columnRuleFails; // by rule, summed over the columns

    QList<CellFail> cellFails;
    QList<PlaceFail> columnFails;
    QList<PlaceFail> datasetRuleColumnFails;
    QList<PlaceFail> datasetRuleRowFails;

    qint64 totalFails() const { return severityTotals[0] + severityTotals[1] + severityTotals[2]; }

    void markFailRow(int row, int severity)
    {
        failRows.insert(row);
        failRowsBySeverity[severityIndex(severity)].insert(row);
    }
    void countFails(int severity, qint64 count) { severityTotals[severityIndex(severity)] += count; }

    // Severities outside 0-2 count as Information, as their names read.
    static int severityIndex(int severity) { return severity == 1 || severity == 2 ? severity : 0; }
};
