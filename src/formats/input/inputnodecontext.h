#pragma once

#include "core/enums.h"
#include "formats/progresssink.h"

#include <QStringList>

class Dataset;
class QDateTime;

// Everything the reading of an input needs from the item that owns it. The input node
// implements it; the reader never keeps state of its own between reads.
class InputNodeContext : public ProgressSink
{
public:
    // The item's results.
    virtual Dataset &dataset() = 0;
    virtual QStringList &warnings() = 0;
    virtual QStringList &info() = 0;
    virtual void setProcessingTime(qint64 milliseconds, const QDateTime &lastProcessed) = 0;

    virtual NodeStatus status() const = 0;
    virtual void setStatus(NodeStatus status, bool propagate) = 0;
    // The process-wide stop request of the running graph.
    virtual bool isStopRequested() const = 0;

    virtual void setFractionProcessed(double fraction) = 0;
    virtual void processingStart() = 0;
    virtual void processingEnd() = 0;

    // The steps after reading that belong to the item.
    virtual bool firstRowLooksLikeHeader() = 0;
    virtual void addMetaInfo() = 0;
    virtual void identifyColumns() = 0;
    virtual void duplicateHeaderReport() = 0;

    virtual void watchFile(const QString &path) = 0;
    virtual void stopWatching() = 0;

    // The downstream items in position order.
    virtual void applyDownstreamPendingParameters() = 0;
    virtual void processDownstreamItems(bool processDownstream, bool releaseUpstream) = 0;
    virtual void repaintItem() = 0;
};
