#pragma once

#include "core/dataset.h"
#include "formats/input/inputreader.h"

#include <QStringList>

// The smallest input item that reading needs: it keeps the results and ignores the rest.
class BenchInputContext : public InputNodeContext
{
public:
    Dataset &dataset() override { return m_dataset; }
    QStringList &warnings() override { return m_warnings; }
    QStringList &info() override { return m_info; }
    void setProcessingTime(qint64 milliseconds, const QDateTime &lastProcessed) override { }

    NodeStatus status() const override { return m_status; }
    void setStatus(NodeStatus status, bool propagate) override { m_status = status; }
    bool isStopRequested() const override { return false; }

    void setFractionProcessed(double fraction) override { }
    void processingStart() override { }
    void processingEnd() override { }

    bool firstRowLooksLikeHeader() override { return true; }
    void addMetaInfo() override { }
    void identifyColumns() override { m_dataset.fillMissingColumnIds(1); }
    void duplicateHeaderReport() override { }

    void watchFile(const QString &path) override { }
    void stopWatching() override { }

    void applyDownstreamPendingParameters() override { }
    void processDownstreamItems(bool processDownstream, bool releaseUpstream) override { }
    void repaintItem() override { }

    void onProcessed(double fractionProcessed) override { }

private:
    Dataset m_dataset;
    QStringList m_warnings;
    QStringList m_info;
    NodeStatus m_status = NodeStatus::NeedsUpdating;
};
