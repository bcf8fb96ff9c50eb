#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Icons come in a light and a dark variant, chosen by the theme in effect at each call. A request
// names a picture as the code always has ("save@2x.png"); it resolves to an icon name, which the
// desktop's icon theme supplies when it suits the program's theme, and the bundled set otherwise.

// The standard (or the program's own "morvane-…") icon name of a request, empty for none.
QString iconName(const QString &fileName);

// The bundled picture: ":/icons/light/<icon name>.svg" or ":/icons/dark/<icon name>.svg"; a
// request without an icon name is looked for at ":/icons/light/<request>" or its dark twin.
QString bundledIconPath(const QString &fileName, bool dark);
QString themedIconPath(const QString &fileName);

// 48 by 48 pixels.
QPixmap themedPixmap(const QString &fileName);

// The icon for the theme in effect; in the dark theme a bundled icon's disabled look is the
// picture under a dark veil.
QIcon themedIcon(const QString &fileName);
QIcon themedIcon(const QString &fileName, bool dark);

// The pixmap covered with (48, 47, 47) at alpha 128: how disabled icons look in the dark theme.
QPixmap darkDisabledPixmap(const QPixmap &pixmap);

// Brightness is 299 × red + 587 × green + 114 × blue; light from 128000 up.
bool isLightColor(const QColor &color);

// White on a dark background, black on a light one.
QColor contrastingColor(const QColor &background);

// Each channel moves towards 255 by the smaller of 30 and about 30% of its distance; alpha stays.
QColor lighterColor(const QColor &color);
