#pragma once

#include "core/enums.h"
#include "formats/progresssink.h"

#include <QStringList>

#include <functional>

class Dataset;

// Everything the reading of an input needs from the item that owns it. The input node
// implements it; the reader never keeps state of its own between reads.
class InputNodeContext : public ProgressSink
{
public:
    // Runs read inside the item's processing frame (status, timing, the signals, the downstream
    // items), unless the run was stopped or the item is up to date. read returns whether it
    // succeeded and may set the final status itself.
    virtual void processReading(bool processDownstream, bool releaseUpstream,
                                const std::function<bool()> &read)
        = 0;

    // The item's results.
    virtual Dataset &dataset() = 0;
    virtual QStringList &warnings() = 0;
    virtual QStringList &info() = 0;

    virtual NodeStatus status() const = 0;
    virtual void setStatus(NodeStatus status, bool propagate) = 0;

    // The steps after reading that belong to the item.
    virtual bool firstRowLooksLikeHeader() = 0;
    virtual void addMetaInfo() = 0;
    virtual void identifyColumns() = 0;
    virtual void duplicateHeaderReport() = 0;

    virtual void watchFile(const QString &path) = 0;
    virtual void stopWatching() = 0;
};
