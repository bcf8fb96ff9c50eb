#include "theming.h"

#include "sysinfo.h"

#include <QPainter>

#include <algorithm>

namespace {

QString iconPath(bool dark, const QString &fileName)
{
    return QStringLiteral(":/icons/%1/%2")
        .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), fileName);
}

} // namespace

QString themedIconPath(const QString &fileName)
{
    return iconPath(effectiveUiTheme() == UiTheme::Dark, fileName);
}

QPixmap themedPixmap(const QString &fileName)
{
    return QPixmap(themedIconPath(fileName));
}

QIcon themedIcon(const QString &fileName)
{
    const bool dark = effectiveUiTheme() == UiTheme::Dark;
    const QPixmap pixmap(iconPath(dark, fileName));
    QIcon icon;
    icon.addPixmap(pixmap, QIcon::Normal);
    // The light theme's disabled look is derived by the style.
    if (dark && !pixmap.isNull())
        icon.addPixmap(darkDisabledPixmap(pixmap), QIcon::Disabled);
    return icon;
}

QPixmap darkDisabledPixmap(const QPixmap &pixmap)
{
    QPixmap veiled = pixmap;
    QPainter painter(&veiled);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.fillRect(veiled.rect(), QColor(48, 47, 47, 128));
    return veiled;
}

namespace {

int brightness(const QColor &color)
{
    return 299 * color.red() + 587 * color.green() + 114 * color.blue();
}

int lighterChannel(int c)
{
    return std::min(255 - int((255 - c) * 0.7), c + 30);
}

} // namespace

bool isLightColor(const QColor &color)
{
    return brightness(color) >= 128000;
}

QColor contrastingColor(const QColor &background)
{
    return isLightColor(background) ? QColor(Qt::black) : QColor(Qt::white);
}

QColor lighterColor(const QColor &color)
{
    return QColor(lighterChannel(color.red()), lighterChannel(color.green()), lighterChannel(color.blue()),
                  color.alpha());
}
