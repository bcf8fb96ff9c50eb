#pragma once

#include <QString>
#include <QtGlobal>

class ProgressSink;

// Keeps the rows that repeated elements of a tree read multiply into under the memory ceiling.
// A step that multiplies rows tells the budget how many it is about to make, before making them:
// the budget refuses rows that cannot fit in what the ceiling left when the read began, and runs
// the item's run-limit check (stop, ceiling) as the rows grow.
class RowBudget
{
public:
    // Thrown through the tree walks to the reader, which reports the input as too big.
    struct Exceeded
    {
        qint64 rows;
        double gigabytes;
        double leftGigabytes;
        // The header's width, where rows as wide as the header were refused.
        int columns = 0;
    };

    explicit RowBudget(ProgressSink &progress);

    ProgressSink &progress() { return m_progress; }

    // Counts rows of about cells cells each, about to be made; fraction is the progress of the
    // read, reported to the item when the rows made pass another step.
    void addRows(qint64 rows, int cells, double fraction);

    // What the memory ceiling leaves now, in bytes.
    static double leftBytes();
    // Refuses rows of records that hold cells cells in all, the rows gathered so far and the one
    // about to be made, where they cannot fit in leftBytes: records of keys of their own make rows
    // that each hold a cell for every key before theirs, from a few bytes each. columns, the
    // header's width, is what the refusal names.
    static void checkTable(qint64 rows, int columns, qint64 cells, double leftBytes);

    // The warning of a refused read of source.
    static QString exceededText(const QString &source, const Exceeded &exceeded);

    // The most characters one line or row of a line-based read may have when each takes
    // bytesPerCharacter while it is read (as read, decoded and parsed at once), in what the memory
    // ceiling leaves. A longer row ends the read as too big through refuseLongRow, whose
    // std::bad_alloc the reader reports, before the row is held whole.
    static qint64 longestRow(double bytesPerCharacter);
    [[noreturn]] static void refuseLongRow();

private:
    ProgressSink &m_progress;
    double m_leftBytes;
    qint64 m_rows = 0;
    double m_bytes = 0;
};
