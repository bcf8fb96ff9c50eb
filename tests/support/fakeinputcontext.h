#pragma once

#include "core/dataset.h"
#include "formats/input/inputreader.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>

// Cells exactly as parsed: no header, no trimming, nothing dropped.
inline InputOptions rawInputOptions()
{
    InputOptions options;
    options.headerOption = 0;
    options.trimWhitespace = false;
    options.simplifyWhitespace = false;
    options.ignoreEmptyRows = false;
    return options;
}

// Stands in for an input item: holds its results and records every call that the reading
// makes, in order, in calls ("setStatus Error propagated", "addMetaInfo", "watchFile <path>", ...).
class FakeInputContext : public InputNodeContext
{
public:
    struct Progress
    {
        qint64 done;
        qint64 total;
        qint64 every;
    };

    // The processing frame of an item, recorded step by step: nothing when stopRequested or up
    // to date; else "setStatus Updating", "processingStart", "setFractionProcessed 0", the
    // reading, "identifyColumns", "setProcessingTime", the final status, "processingEnd",
    // "applyDownstreamPendingParameters", "repaintItem"; then "processDownstreamItems" unless
    // the item ended in Error.
    void processReading(bool processDownstream, bool releaseUpstream,
                        const std::function<bool()> &read) override;

    Dataset &dataset() override { return m_dataset; }
    QStringList &warnings() override { return m_warnings; }
    QStringList &info() override { return m_info; }

    NodeStatus status() const override { return m_status; }
    void setStatus(NodeStatus status, bool propagate) override;

    // The header guess of an input item: a first row of numbers or dates is data.
    bool firstRowLooksLikeHeader() override;
    void addMetaInfo() override;
    void identifyColumns() override;
    // Adds the duplicate column name warning of an input item.
    void duplicateHeaderReport() override;

    void watchFile(const QString &path) override;
    void stopWatching() override;

    void onProcessed(double fractionProcessed) override;
    void reportProgress(qint64 done, qint64 total, qint64 every, double from, double to) override;

    // Reads the source with these options into this item.
    void read(InputOptions &options, const InputSource &source);

    bool stopRequested = false;
    bool lastPropagate = false;
    QStringList calls;
    QList<Progress> progressReports;
    QList<double> fractions;
    // Called for every fraction; a test may throw from it to stop the reading.
    std::function<void(double)> onFraction;
    qint64 processingTimeMs = -1;
    QDateTime lastProcessed;

private:
    Dataset m_dataset;
    QStringList m_warnings;
    QStringList m_info;
    NodeStatus m_status = NodeStatus::NeedsUpdating;
};
