#pragma once

#include <QFont>
#include <QStringList>

#include <functional>

namespace Platform {

// The desktop's font for messages and dialogs, which the program takes as its application font.
QFont messageFont();

// The user-interface font: the message font, one point larger when it is below 10 points.
QFont userInterfaceFont(const QFont &messageFont);

// The family of the data tables' font: "Consolas" when installed, else "Courier New", else the
// desktop's fixed-width family.
QString dataFontFamily();
QString dataFontFamilyAmong(const QStringList &installedFamilies, const QString &fixedFamily);

// Test seam: an empty function restores the desktop's font.
void setMessageFontReader(std::function<QFont()> reader);

} // namespace Platform
