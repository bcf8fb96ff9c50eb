#pragma once

#include <QtGlobal>

namespace Spreadsheet {

// A colour as workbooks store it: automatic, an index into the legacy 56-colour
// palette (12 is blue), an explicit ARGB value, or a theme slot with a tint.
struct Color
{
    enum Kind : quint8 { Automatic, Indexed, Rgb, Theme };

    Kind kind = Automatic;
    int index = 0;
    quint32 argb = 0;
    double tint = 0;

    static Color indexed(int index)
    {
        Color color;
        color.kind = Indexed;
        color.index = index;
        return color;
    }
    static Color rgb(quint32 argb)
    {
        Color color;
        color.kind = Rgb;
        color.argb = argb;
        return color;
    }

    bool operator==(const Color &other) const
    {
        return kind == other.kind && index == other.index && argb == other.argb && tint == other.tint;
    }
    bool operator!=(const Color &other) const { return !(*this == other); }
};

// The legacy palette: indexes 8 to 63 as 0xRRGGBB; 0 to 7 repeat black, white, red,
// green, blue, yellow, magenta and cyan.
quint32 paletteRgb(int index);
// The palette index nearest to an RGB value, for formats that hold indexes only.
int nearestPaletteIndex(quint32 rgb);

} // namespace Spreadsheet
