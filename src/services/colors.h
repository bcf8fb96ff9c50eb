#pragma once

#include "core/enums.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

// Colours with their display names, in display order.
using NamedColors = QList<QPair<QColor, QString>>;

// The colours of the canvas in the current colour scheme. Every answer is worked out at the call
// from the scheme preference, so a changed preference shows at the next call.
class Colors
{
public:
    Colors();
    virtual ~Colors();

    virtual QColor color(ColourRole role) const;
    // 0 (no gradient) to 10.
    virtual int gradientEffect() const;
    // In pixels.
    virtual double connectionThickness() const;

private:
    static bool isDarkScheme();
};
