/*
 * Plays the input item for a reader: it holds the table, the messages and the status, and logs
 * calls as text so that tests can compare their order. read builds an InputReader on this object,
 * and processReading wraps the reading callback it is given between the start and end steps.
 */
#include "fakeinputcontext.h"

#include "core/dates.h"
#include "core/numbers.h"
#include "services/settings.h"

#include <QElapsedTimer>
#include <QMap>

void FakeInputContext::processReading(bool processDownstream, bool, const std::function<bool()> &read)
{
    if (stopRequested)
        return;
    // An item that is up to date keeps its table and messages and goes straight to the downstream
    // step; otherwise all three are emptied, so nothing of an earlier reading mixes with the new
    // one.
    if (m_status != NodeStatus::UpToDate) {
        m_dataset.clear();
        m_warnings.clear();
        m_info.clear();
        setStatus(NodeStatus::Updating, false);
        calls.append(QStringLiteral("processingStart"));
        calls.append(QStringLiteral("setFractionProcessed 0"));
        QElapsedTimer timer;
        timer.start();

        const bool succeeded = read();

        // These steps follow a reading that returned false as well, but an exception that leaves
        // read skips them and the final status.
        identifyColumns();
        processingTimeMs = timer.elapsed();
        lastProcessed = QDateTime::currentDateTime();
        calls.append(QStringLiteral("setProcessingTime"));
        // A status that the callback set itself wins over its return value; only an untouched
        // Updating is replaced.
        if (m_status == NodeStatus::Updating)
            setStatus(succeeded ? NodeStatus::UpToDate : NodeStatus::Error, false);
        calls.append(QStringLiteral("processingEnd"));
        m_dataset.clearCellPools();
        calls.append(QStringLiteral("applyDownstreamPendingParameters"));
        calls.append(QStringLiteral("repaintItem"));
    }
    if (processDownstream && m_status != NodeStatus::Error)
        calls.append(QStringLiteral("processDownstreamItems"));
}

void FakeInputContext::setStatus(NodeStatus status, bool propagate)
{
    m_status = status;
    lastPropagate = propagate;
    calls.append(QStringLiteral("setStatus %1%2")
                     .arg(nodeStatusName(status), propagate ? QStringLiteral(" propagated") : QString()));
}

bool FakeInputContext::firstRowLooksLikeHeader()
{
    calls.append(QStringLiteral("firstRowLooksLikeHeader"));
    if (m_dataset.hasColumns() && m_dataset.hasHeader())
        return true;
    // A lone row counts as data, and an empty table must not reach the access to row 0 below.
    if (m_dataset.rowCount() <= 1)
        return false;
    const QStringList dateFormats = appSettings()->dateFormatList();
    // One number or date anywhere makes the whole row data: "Name", "12" is no header, while
    // "Name", "City" is.
    for (const QString &cell : m_dataset.row(RowIndex(0))) {
        bool isNumber = false;
        parseDouble(cell, false, true, &isNumber);
        if (isNumber)
            return false;
        for (const QString &format : dateFormats) {
            if (parseDate(cell, format).isValid())
                return false;
        }
    }
    return true;
}

void FakeInputContext::addMetaInfo()
{
    calls.append(QStringLiteral("addMetaInfo"));
}

void FakeInputContext::identifyColumns()
{
    calls.append(QStringLiteral("identifyColumns"));
    m_dataset.assignNewColumnIds(1);
}

void FakeInputContext::duplicateHeaderReport()
{
    calls.append(QStringLiteral("duplicateHeaderReport"));
    if (m_dataset.hasNoColumns() || !m_dataset.hasHeader())
        return;
    // The map keeps its keys sorted, so the warning does not follow the column order: B, A, B, A
    // reports 'A' before 'B', each occurring 2 times.
    QMap<QString, int> counts;
    for (const QString &name : m_dataset.headerList())
        ++counts[name];
    QStringList lines;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > 1)
            lines.append(QStringLiteral("'%1' occurs %2 times").arg(it.key()).arg(it.value()));
    }
    if (lines.isEmpty())
        return;
    // An empty entry sets this warning apart from those before it.
    if (!m_warnings.isEmpty())
        m_warnings.append(QString());
    m_warnings.append(
        QStringLiteral("Duplicate column header names:\n%1\n").arg(lines.join(QLatin1Char('\n'))));
}

void FakeInputContext::watchFile(const QString &path)
{
    calls.append(QStringLiteral("watchFile %1").arg(path));
}

void FakeInputContext::stopWatching()
{
    calls.append(QStringLiteral("stopWatching"));
}

void FakeInputContext::onProcessed(double fractionProcessed)
{
    fractions.append(fractionProcessed);
    if (onFraction)
        onFraction(fractionProcessed);
}

void FakeInputContext::reportProgress(qint64 done, qint64 total, qint64 every, double from, double to)
{
    // Recorded before the base class runs, so the report is kept even when that call throws.
    progressReports.append({done, total, every});
    InputNodeContext::reportProgress(done, total, every, from, to);
}

void FakeInputContext::read(InputOptions &options, const InputSource &source)
{
    InputReader(options, source, *this).process(true, false);
}
