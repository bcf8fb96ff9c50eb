#pragma once

#include "graph/node.h"

#include <QColor>
#include <QGradient>
#include <QPixmap>
#include <QRectF>

class QPainter;

// The four stops of a node's fill at gradient level 1 to 10: lit from above, with a sharp horizon
// at half height. They keep the fill's hue and saturation and change only its HSV value.
QGradientStops nodeGradientStops(const QColor &fill, int level);

// Draws one status icon into rect: a disc in the kind's colour with a white mark. A note's kind
// draws nothing.
void paintStatusIcon(QPainter *painter, const QRectF &rect, NodeStatusIcon kind);

// A size by size pixmap, transparent but for the icon; the status bar and dialogs show it.
QPixmap statusIconPixmap(NodeStatusIcon kind, int size);
