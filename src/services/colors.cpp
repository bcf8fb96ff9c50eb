#include "services/colors.h"

#include "services/settings.h"

#include <array>

namespace {

// The two default schemes, light and dark, by role. None (an invalid colour) for the selection
// tells the canvas to use the palette's highlight.
struct RoleColors
{
    const char *light;
    const char *dark;
};

const std::array<RoleColors, 15> defaultSchemeColors {{
    {nullptr, nullptr}, // selection
    {"#fbfbfb", "#1d1e1e"}, // background
    {"#5a5a5a", "#7f7f7f"}, // arrow
    {"#ffe0ea", "#333336"}, // input box
    {"#c0c0c0", "#aa007f"}, // input border
    {"#3c3c3c", "#d2d2d2"}, // input text
    {"#d6eaff", "#333336"}, // transform box
    {"#c0c0c0", "#55aaff"}, // transform border
    {"#3c3c3c", "#d2d2d2"}, // transform text
    {"#d6ffea", "#333336"}, // output box
    {"#c0c0c0", "#00aa00"}, // output border
    {"#3c3c3c", "#d2d2d2"}, // output text
    {"#c0c0c0", "#1d1e1e"}, // note border
    {"#3c3c3c", "#1d1e1e"}, // note text
    {"#a0a0a0", "#000000"}, // shadow
}};

} // namespace

Colors::Colors() = default;

Colors::~Colors() = default;

QColor Colors::color(ColourRole role) const
{
    const int index = int(role);
    if (index < 0 || index >= int(defaultSchemeColors.size()))
        return QColor();
    const char *name = isDarkScheme() ? defaultSchemeColors[index].dark : defaultSchemeColors[index].light;
    return name ? QColor(QLatin1String(name)) : QColor();
}

int Colors::gradientEffect() const
{
    return 0;
}

double Colors::connectionThickness() const
{
    return isDarkScheme() ? 4.0 : 2.0;
}

bool Colors::isDarkScheme()
{
    return appSettings()->colorScheme() == int(ColourScheme::Dark);
}
