#pragma once

#include "core/dataset.h"
#include "formats/input/inputreader.h"

#include <QStringList>

// The smallest input item that reading needs: it keeps the results and ignores the rest.
class BenchInputContext : public InputNodeContext
{
public:
    // The parts of the processing frame that shape the result: a fresh start, the final status
    // and the cell pools let go.
    void processReading(bool, bool, const std::function<bool()> &read) override
    {
        m_dataset.clear();
        m_status = NodeStatus::Updating;
        const bool succeeded = read();
        identifyColumns();
        if (m_status == NodeStatus::Updating)
            m_status = succeeded ? NodeStatus::UpToDate : NodeStatus::Error;
        m_dataset.clearCellPools();
    }

    Dataset &dataset() override { return m_dataset; }
    QStringList &warnings() override { return m_warnings; }
    QStringList &info() override { return m_info; }

    NodeStatus status() const override { return m_status; }
    void setStatus(NodeStatus status, bool propagate) override { m_status = status; }

    bool firstRowLooksLikeHeader() override { return true; }
    void addMetaInfo() override { }
    void identifyColumns() override { m_dataset.assignNewColumnIds(1); }
    void duplicateHeaderReport() override { }

    void watchFile(const QString &path) override { }
    void stopWatching() override { }

    void onProcessed(double fractionProcessed) override { }

private:
    Dataset m_dataset;
    QStringList m_warnings;
    QStringList m_info;
    NodeStatus m_status = NodeStatus::NeedsUpdating;
};
