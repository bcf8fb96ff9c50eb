/*
 * Answers colours, gradients and line thickness by one rule: a fixed scheme reads its row of a
 * constant table, and any other scheme value reads the Custom values from the settings store. The
 * methods that take no scheme fetch the current one from the store and go the same way. The
 * setters write Custom values to the store and leave the table alone. The object itself holds no
 * values, so there is nothing to refresh after a change.
 */
#include "services/colors.h"

#include "core/sysinfo.h"
#include "core/textutil.h"
#include "services/settings.h"

#include <array>

namespace {

constexpr int fixedSchemeCount = 10;
// Roles index the rows directly, so the order of the entries must follow the values of ColourRole.
// A row with too few entries would still compile, and its last roles would become none.
constexpr int roleCount = 15;

struct FixedScheme
{
    // By role; null is none.
    std::array<const char *, roleCount> colors;
    int gradientEffect;
    double connectionThickness;
};

// Modern (1) to Sapphire (10).
const std::array<FixedScheme, fixedSchemeCount> fixedSchemes {{
    {{nullptr, "#fbfbfb", "#5a5a5a", "#ffe0ea", "#c0c0c0", "#3c3c3c", "#d6eaff", "#c0c0c0", "#3c3c3c",
      "#d6ffea", "#c0c0c0", "#3c3c3c", "#c0c0c0", "#3c3c3c", "#a0a0a0"},
     0,
     2.0},
    {{nullptr, "#ffffff", "#141414", "#ffe0ea", "#808080", "#323232", "#d6eaff", "#808080", "#323232",
      "#d6ffea", "#808080", "#323232", "#808080", "#323232", "#3f3f3f"},
     0,
     2.0},
    {{nullptr, "#f1f7fc", "#888888", "#f8d4f8", "#ff00ff", "#3c3c3c", "#d8efff", "#00aaff", "#3c3c3c",
      "#caf0ec", "#00d200", "#3c3c3c", "#c0c0c0", "#3c3c3c", nullptr},
     0,
     2.0},
    {{nullptr, "#20364e", "#5c768d", "#354a67", "#aa007f", "#d2d2d2", "#354a67", "#55aaff", "#d2d2d2",
      "#354a67", "#00aa00", "#d2d2d2", "#20364e", "#20364e", "#000000"},
     0,
     4.0},
    {{nullptr, "#2c2c2c", "#d4d4d4", "#ab358d", "#ab358d", "#dcdcdc", "#0076bf", "#0076bf", "#dcdcdc",
      "#058c71", "#058c71", "#dcdcdc", "#2c2c2c", "#323232", nullptr},
     0,
     2.0},
    {{nullptr, "#171819", "#c0c0c0", "#171819", "#f4002e", "#dcdcdc", "#171819", "#006cff", "#dcdcdc",
      "#171819", "#08a146", "#dcdcdc", "#171819", "#171819", nullptr},
     0,
     2.0},
    {{nullptr, "#1d1e1e", "#7f7f7f", "#333336", "#aa007f", "#d2d2d2", "#333336", "#55aaff", "#d2d2d2",
      "#333336", "#00aa00", "#d2d2d2", "#1d1e1e", "#1d1e1e", "#000000"},
     0,
     4.0},
    {{"#f6a102", "#414241", "#dddddd", "#7a3a7a", "#7a3a7a", "#ffffff", "#315fa9", "#315fa9", "#ffffff",
      "#10621b", "#10621b", "#ffffff", "#414241", "#000000", "#000000"},
     5,
     2.0},
    {{nullptr, "#1d1e1e", "#7f7f7f", "#333336", "#aa007f", "#d2d2d2", "#333336", "#55aaff", "#d2d2d2",
      "#333336", "#00aa00", "#d2d2d2", "#1d1e1e", "#1d1e1e", "#000000"},
     9,
     4.0},
    {{"#f6a102", "#203658", "#8ca7be", "#354a7d", "#aa007f", "#d2d2d2", "#354a7d", "#55aaff", "#d2d2d2",
      "#354a7d", "#00aa00", "#d2d2d2", "#203658", "#203658", "#000000"},
     6,
     4.0},
}};

// The fixed scheme of the value, or null for Custom and values outside the fixed ones.
const FixedScheme *fixedScheme(ColourScheme scheme)
{
    // Scheme values count from 1 and rows from 0: value 1 takes row 0 and 10 takes row 9, while 0
    // and 11 give null.
    const int value = int(scheme);
    return value >= 1 && value <= fixedSchemeCount ? &fixedSchemes[size_t(value - 1)] : nullptr;
}

// A null entry and a role outside 0 to 14 both give an invalid QColor, which callers take as none.
QColor fixedColor(const FixedScheme &scheme, ColourRole role)
{
    const int index = int(role);
    if (index < 0 || index >= roleCount)
        return QColor();
    const char *name = scheme.colors[size_t(index)];
    return name ? QColor(QLatin1String(name)) : QColor();
}

} // namespace

Colors::Colors() = default;

Colors::~Colors() = default;

QColor Colors::colorFor(ColourScheme scheme, ColourRole role) const
{
    const FixedScheme *fixed = fixedScheme(scheme);
    // customColor() is virtual, so a derived class that overrides it also changes what this method
    // and color() answer for Custom.
    return fixed ? fixedColor(*fixed, role) : customColor(role);
}

QColor Colors::color(ColourRole role) const
{
    return colorFor(currentScheme(), role);
}

QColor Colors::customColor(ColourRole role) const
{
    // Both models have to stay fixed schemes, because the row found for them is used without a
    // null test.
    const ColourScheme model = isSystemDarkTheme() ? ColourScheme::Dark : ColourScheme::Modern;
    const QColor untouched = fixedColor(*fixedScheme(model), role);
    // The store's cache would keep the first default it handed out; an untouched colour follows
    // the desktop as it is now.
    Settings *settings = appSettings();
    if (!settings->contains(Settings::customColorKey(role)))
        return untouched;
    return settings->customColor(role, colorToText(untouched));
}

void Colors::setCustomColor(ColourRole role, const QColor &color)
{
    appSettings()->setCustomColor(role, color);
}

// Schemes 1 to 7 have no gradient; 8, 9 and 10 give 5, 9 and 6.
int Colors::gradientEffectFor(ColourScheme scheme) const
{
    const FixedScheme *fixed = fixedScheme(scheme);
    return fixed ? fixed->gradientEffect : customGradientEffect();
}

int Colors::gradientEffect() const
{
    return gradientEffectFor(currentScheme());
}

int Colors::customGradientEffect() const
{
    return appSettings()->customGradientEffect();
}

void Colors::setCustomGradientEffect(int effect)
{
    appSettings()->setCustomGradientEffect(effect);
}

// Schemes 4, 7, 9 and 10 draw with 4 pixels, the other fixed ones with 2.
double Colors::connectionThicknessFor(ColourScheme scheme) const
{
    const FixedScheme *fixed = fixedScheme(scheme);
    return fixed ? fixed->connectionThickness : customConnectionThickness();
}

double Colors::connectionThickness() const
{
    return connectionThicknessFor(currentScheme());
}

double Colors::customConnectionThickness() const
{
    return appSettings()->customConnectionThickness();
}

void Colors::setCustomConnectionThickness(double thickness)
{
    appSettings()->setCustomConnectionThickness(thickness);
}

ColourScheme Colors::currentScheme()
{
    // The stored number is cast without a range check. One outside 1 to 10 finds no row in
    // fixedScheme() and so behaves as Custom.
    return ColourScheme(appSettings()->colorScheme());
}
