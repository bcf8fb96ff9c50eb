/*
 * Compares the sizes first and then the rows from the top, stopping at the first mismatch, so even
 * a long table yields one short message.
 */
#include "datasetdifference.h"

#include "core/dataset.h"

QString firstDifference(const Dataset &a, const Dataset &b)
{
    if (a.rowCount() != b.rowCount() || a.columnCount() != b.columnCount())
        return QStringLiteral("%1 x %2 against %3 x %4")
            .arg(a.rowCount())
            .arg(a.columnCount())
            .arg(b.rowCount())
            .arg(b.columnCount());
    // The sizes are equal by now, so one index serves both tables.
    for (int r = 0; r < a.rowCount(); ++r) {
        if (a.row(RowIndex(r)) != b.row(RowIndex(r)))
            return QStringLiteral("row %1: %2 against %3")
                .arg(r)
                .arg(a.row(RowIndex(r)).join(QLatin1Char('|')), b.row(RowIndex(r)).join(QLatin1Char('|')));
    }
    return QString();
}
