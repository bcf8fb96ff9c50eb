#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Icons come in a light and a dark variant, chosen by the theme in effect at each call.

// ":/icons/light/<name>" or ":/icons/dark/<name>".
QString themedIconPath(const QString &fileName);
QPixmap themedPixmap(const QString &fileName);

// The themed pixmap; in the dark theme its disabled look is the pixmap under a dark veil.
QIcon themedIcon(const QString &fileName);

// The pixmap covered with (48, 47, 47) at alpha 128: how disabled icons look in the dark theme.
QPixmap darkDisabledPixmap(const QPixmap &pixmap);

// Brightness is 299 × red + 587 × green + 114 × blue; light from 128000 up.
bool isLightColor(const QColor &color);

// White on a dark background, black on a light one.
QColor contrastingColor(const QColor &background);

// Each channel moves towards 255 by the smaller of 30 and about 30% of its distance; alpha stays.
QColor lighterColor(const QColor &color);
