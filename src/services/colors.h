#pragma once

#include "core/enums.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

// Colours with their display names, in display order.
using NamedColors = QList<QPair<QColor, QString>>;

// The colours of the canvas: ten fixed schemes and the user's Custom one, whose values live in the
// settings store. Every answer is worked out at the call, so a changed preference shows at the
// next call. None (an invalid colour) is a valid answer: for the selection it means the palette's
// highlight, for the shadow no shadow.
class Colors
{
public:
    Colors();
    virtual ~Colors();

    // Custom, and any scheme value outside the fixed ones, answers with the Custom values.
    virtual QColor colorFor(ColourScheme scheme, ColourRole role) const;
    virtual QColor color(ColourRole role) const;
    // Untouched, Custom looks like Modern, or like Dark on a dark desktop.
    virtual QColor customColor(ColourRole role) const;
    virtual void setCustomColor(ColourRole role, const QColor &color);

    // 0 (no gradient) to maxGradientEffect().
    virtual int gradientEffectFor(ColourScheme scheme) const;
    virtual int gradientEffect() const;
    virtual int customGradientEffect() const;
    virtual void setCustomGradientEffect(int effect);

    // In pixels.
    virtual double connectionThicknessFor(ColourScheme scheme) const;
    virtual double connectionThickness() const;
    virtual double customConnectionThickness() const;
    virtual void setCustomConnectionThickness(double thickness);

    static int maxGradientEffect() { return 10; }

private:
    static ColourScheme currentScheme();
};
