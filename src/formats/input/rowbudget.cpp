#include "formats/input/rowbudget.h"

#include "core/numbers.h"
#include "core/sysinfo.h"
#include "formats/progresssink.h"
#include "services/memoryguard.h"
#include "services/settings.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

const double bytesPerGb = 1024.0 * 1024.0 * 1024.0;
// A row of the read: the list that holds its cells, grown a cell at a time, and its places in the
// list of rows and then in the dataset, which hold it together for a moment; the cell texts
// themselves are shared between the copies that multiplying makes.
const double rowBytes = 96;
const double cellBytes = 16;
// Rows below this size are never refused: the run-limit check watches what is in use.
const double smallestRefusedBytes = 16.0 * 1024 * 1024;
// A cell of a row of records as the dataset holds it, without its text: where it ends, and a
// share of where its group of cells starts; twice that, since the block that gathers the cells
// copies them as it grows.
const double tableCellBytes = 4.25;
// A row of records as the dataset holds it: where its cells start.
const double tableRowBytes = 4;
// How many rows are made between two run-limit checks.
const qint64 checkEveryRows = 4096;

} // namespace

RowBudget::RowBudget(ProgressSink &progress)
    : m_progress(progress)
    , m_leftBytes(leftBytes())
{ }

double RowBudget::leftBytes()
{
    return (appSettings()->maxMemoryUsage() - processMemoryGb()) * bytesPerGb;
}

void RowBudget::checkTable(qint64 rows, int columns, qint64 cells, double leftBytes)
{
    const double bytes = double(rows) * tableRowBytes + double(cells) * tableCellBytes;
    if (bytes > smallestRefusedBytes && bytes > leftBytes)
        throw Exceeded {rows, bytes / bytesPerGb, qMax(leftBytes, 0.0) / bytesPerGb, columns};
}

void RowBudget::addRows(qint64 rows, int cells, double fraction)
{
    if (rows <= 0)
        return;
    const double bytes = m_bytes + double(rows) * (rowBytes + cellBytes * qMax(cells, 1));
    if (bytes > smallestRefusedBytes && bytes > m_leftBytes)
        throw Exceeded {m_rows + rows, bytes / bytesPerGb, qMax(m_leftBytes, 0.0) / bytesPerGb};
    const bool check = (m_rows + rows) / checkEveryRows > m_rows / checkEveryRows;
    m_rows += rows;
    m_bytes = bytes;
    if (check)
        m_progress.onProcessed(fraction);
}

QString RowBudget::exceededText(const QString &source, const Exceeded &exceeded)
{
    if (exceeded.columns > 0)
        return QStringLiteral(
                   "'%1' is too big for Morvane to read: its records make %2 rows of %3 columns or "
                   "more (about %4), more than the %5 left under the memory ceiling.")
            .arg(
                source, formatInteger(exceeded.rows, true), formatInteger(exceeded.columns, true),
                MemoryGuard::amountText(exceeded.gigabytes * bytesPerGb, exceeded.leftGigabytes * bytesPerGb),
                MemoryGuard::amountText(exceeded.leftGigabytes * bytesPerGb,
                                        exceeded.gigabytes * bytesPerGb));
    return QStringLiteral("'%1' is too big for Morvane to read: its repeated elements make %2 rows or more "
                          "(about %3), more than the %4 left under the memory ceiling.")
        .arg(source, formatInteger(exceeded.rows, true),
             MemoryGuard::amountText(exceeded.gigabytes * bytesPerGb, exceeded.leftGigabytes * bytesPerGb),
             MemoryGuard::amountText(exceeded.leftGigabytes * bytesPerGb, exceeded.gigabytes * bytesPerGb));
}

qint64 RowBudget::longestRow(double bytesPerCharacter)
{
    // Below this the run-limit checks of the rows watch what is in use.
    const double shortestRefused = 1 << 20;
    const double room
        = (appSettings()->maxMemoryUsage() - processMemoryGb()) * bytesPerGb / bytesPerCharacter;
    return qint64(std::min(std::max(room, shortestRefused), double(std::numeric_limits<int>::max())));
}

void RowBudget::refuseLongRow()
{
    throw std::bad_alloc();
}
