#pragma once

#include <QVariant>

#include <functional>

namespace Platform {

enum class DesktopColorScheme {
    NoAnswer, // no desktop told us its choice
    Light,
    Dark
};

// The desktop's light or dark choice, from the settings portal's "org.freedesktop.appearance"
// "color-scheme" over the session bus. Where no bus or portal answers, NoAnswer, and the
// desktop is not asked again during the run.
DesktopColorScheme desktopColorScheme();

// A run without a window that shows: the desktop is never asked, and the answer is NoAnswer.
// Asking starts the bus connection's thread, which a run short of threads may wait on for ever.
void leaveDesktopUnasked();

// Reads the value of a portal Settings.Read reply: 1 is dark, any other number light;
// anything that is not a number gives NoAnswer. Nested variants are unwrapped.
DesktopColorScheme colorSchemeFromPortalValue(const QVariant &value);

// Test seam: an empty function restores the desktop query.
void setDesktopColorSchemeReader(std::function<DesktopColorScheme()> reader);

} // namespace Platform
