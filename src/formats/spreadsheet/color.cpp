/*
 * Converts between palette indexes and RGB values through one shared table: a direct lookup one
 * way, a search for the closest entry the other way.
 */
#include "color.h"

namespace Spreadsheet {

namespace {

const quint32 palette[56]
    = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
       0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
       0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
       0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
       0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
       0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

} // namespace

// Indexes 0 to 7 and 8 to 15 reach the same eight entries, so 4 and 12 both give 0x0000FF. An
// index outside 0 to 63 gives black.
quint32 paletteRgb(int index)
{
    if (index >= 0 && index < 8)
        return palette[index];
    if (index >= 8 && index < 64)
        return palette[index - 8];
    return 0;
}

int nearestPaletteIndex(quint32 rgb)
{
    const int red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
    int best = 8;
    long bestDistance = -1;
    for (int index = 8; index < 64; ++index) {
        const quint32 entry = palette[index - 8];
        const long dr = red - int((entry >> 16) & 0xFF), dg = green - int((entry >> 8) & 0xFF),
                   db = blue - int(entry & 0xFF);
        const long distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index among equal entries: 0x0000FF stands at
        // both 12 and 39, and 12 wins. The negative start value lets the first entry in.
        if (bestDistance < 0 || distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace Spreadsheet
