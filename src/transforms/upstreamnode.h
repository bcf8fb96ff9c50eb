#pragma once

#include "core/dataset.h"
#include "core/enums.h"

#include <QList>
#include <QPointF>
#include <QString>

class QObject;

// What a transform and its parameters need of an item upstream of it: its dataset, the identity
// its columns carry, its name and size for messages, its status and its place on the canvas. The
// graph's items implement it, so that transforms never see the canvas.
class UpstreamNode
{
public:
    virtual ~UpstreamNode() = default;

    virtual const Dataset &dataset() const = 0;
    // The first field of the identities of the columns the item creates.
    virtual int id() const = 0;
    virtual QString name() const = 0;
    // "100 cols x 100k rows": the dataset's size with short counts.
    virtual QString sizeLabel() const = 0;
    virtual int columnCount() const = 0;
    virtual bool hasHeader() const = 0;
    virtual NodeStatus status() const = 0;
    // The item's position on the canvas, in scene coordinates.
    virtual QPointF canvasPos() const = 0;
    // The object whose destruction ends the item: a parameter bound to the item lets go of it
    // then.
    virtual QObject *nodeObject() = 0;
};

// The items of a list of a class that implements UpstreamNode, as upstream items.
template<typename Item>
QList<UpstreamNode *> asUpstreamNodes(const QList<Item *> &items)
{
    QList<UpstreamNode *> upstream;
    upstream.reserve(items.size());
    for (Item *item : items)
        upstream.append(item);
    return upstream;
}
