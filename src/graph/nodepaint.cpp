/*
 * Lays out and paints a node, and renders its status icon on its own as a pixmap. The layout
 * starts from the fixed boundingRect: frameRect cuts away the margin and icon columns, and the
 * title, comment and size areas are shares of that frame. The paint method works from back to
 * front: shadow settings, box, selection tint, name, comment, then a progress bar or size label,
 * and the status icon last. Whether the comment line was drawn decides how much room the part
 * below it gets.
 */
#include "nodepaint.h"

#include "core/paths.h"
#include "core/theming.h"
#include "graph/graphscene.h"
#include "graph/nodetexts.h"
#include "services/applicationservices.h"
#include "services/settings.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

constexpr int shadowAlpha = 180;
// Sample items show this size whatever data they hold.
constexpr int sampleColumns = 100;
constexpr int sampleRows = 100000;

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
int roundHalfUp(double value)
{
    return int(std::floor(value + 0.5));
}

// Keeps hue and saturation but makes the result opaque, whatever the alpha of the input. The clamp
// keeps the value in the range fromHsv accepts.
QColor withValue(const QColor &color, int value)
{
    return QColor::fromHsv(color.hsvHue(), color.hsvSaturation(), std::clamp(value, 0, 255), 255);
}

QColor nodeHighlightColor(const GraphScene *scene)
{
    if (scene)
        return scene->highlightColor();
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

// The name on one line, or on two when it ends in a sheet reference: a workbook over its sheet.
// Each line is elided, never wrapped.
QString captionText(const QString &name, const QFont &font, int width)
{
    QStringList lines;
    // The length without the sheet part marks the split, which relies on pathWithoutSheet
    // returning a leading part of the name. Equal lengths mean there is no sheet reference.
    const int bracket = pathWithoutSheet(name).size();
    if (bracket < name.size())
        lines << name.left(bracket) << name.mid(bracket);
    else
        lines << name;
    const QFontMetricsF metrics(font);
    // Each line is shortened separately, so a long workbook name cannot push the sheet name out of
    // view.
    for (QString &line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, width);
    return lines.join(QLatin1Char('\n'));
}

double textAdvance(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

} // namespace

// Brightness steps for a glossy fill, growing with level. For a fill value of 200 at level 5, a is
// 100, k 40, b 40 and p 10, so the stops have values 255 (capped), 240, 190 and 160. The limits
// tied to v soften the effect on dark fills: a value of 100 gives 150, 120, 95 and 80.
QGradientStops nodeGradientStops(const QColor &fill, int level)
{
    const double e = level / 5.0;
    const int v = fill.value();
    const int a = std::min(roundHalfUp(100 * e), roundHalfUp(v * e / 2));
    const int k = roundHalfUp(0.4 * a * e);
    const int b = std::min(roundHalfUp(40 * e), roundHalfUp(0.2 * v * e));
    const int p = roundHalfUp(0.25 * b * e);
    const auto darker = [](int value) { return value < 1 ? 0 : value; };
    // The stops at 0.4999 and 0.5 almost coincide, which makes a sharp edge halfway down instead
    // of a smooth blend.
    return {{0.0, withValue(fill, std::min(v + a, 255))},
            {0.4999, withValue(fill, std::min(v + k, 255))},
            {0.5, withValue(fill, darker(v - p))},
            {1.0, withValue(fill, darker(v - b))}};
}

void paintStatusIcon(QPainter *painter, const QRectF &rect, NodeStatusIcon kind)
{
    QColor disc;
    switch (kind) {
    case NodeStatusIcon::Empty:
        disc = Qt::gray;
        break;
    case NodeStatusIcon::Updating:
    case NodeStatusIcon::NeedsUpdate:
        disc = Qt::lightGray;
        break;
    case NodeStatusIcon::UpToDate:
        disc = QColor(0x00, 0xaa, 0x00);
        break;
    case NodeStatusIcon::Warning:
        disc = QColor(0xfd, 0x9a, 0x00);
        break;
    case NodeStatusIcon::Error:
        disc = QColor(0xaa, 0x00, 0x00);
        break;
    case NodeStatusIcon::None:
        // Leaves before painter->save(), so there is no restore to pair with it.
        return;
    }

    painter->save();
    // The symbol takes the middle half of the disc. Width sets the vertical inset as well, so rect
    // is expected to be square: a side of 16 gives an inner square of 8 starting at 4.
    const QRectF inner
        = rect.adjusted(rect.width() / 4, rect.width() / 4, -rect.width() / 4, -rect.width() / 4);
    const double x = inner.x();
    const double y = inner.y();
    const double w = inner.width();
    const double h = inner.height();

    painter->setPen(Qt::NoPen);
    painter->setBrush(disc);
    painter->drawEllipse(rect);

    const double stroke = rect.height() / 9;
    painter->setPen(QPen(QBrush(Qt::white), stroke));
    painter->setBrush(Qt::NoBrush);
    // The unit dot filled as wide as it would be stroked: a pen wider than the dot itself
    // leaves a ring at large sizes.
    const auto drawDot = [&] {
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBrush(Qt::white));
        // A dot of diameter 1 widened by half a stroke on each side: a stroke of 10 gives a radius
        // of 5.5.
        const double radius = (1 + stroke) / 2;
        painter->drawEllipse(QPointF(x + w / 2, y + h), radius, radius);
        painter->restore();
    };
    switch (kind) {
    case NodeStatusIcon::Empty:
        painter->drawEllipse(inner);
        painter->drawLine(inner.bottomLeft(), inner.topRight());
        break;
    case NodeStatusIcon::Updating: {
        // The two slanted sides cross in the middle, and the repeated first point closes the
        // outline.
        const QPointF hourglass[]
            = {inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight(), inner.topLeft()};
        painter->drawPolyline(hourglass, 5);
        break;
    }
    case NodeStatusIcon::UpToDate: {
        const QPointF tick[] = {{x, y + 0.67 * h}, {x + 0.33 * w, y + h}, {x + w, y}};
        painter->drawPolyline(tick, 3);
        break;
    }
    case NodeStatusIcon::Warning:
        painter->drawLine(QPointF(x + w / 2, y), QPointF(x + w / 2, y + h / 2));
        drawDot();
        break;
    case NodeStatusIcon::Error: {
        const QRectF cross = inner.adjusted(0.1 * w, 0.1 * w, -0.1 * w, -0.1 * w);
        painter->drawLine(cross.topLeft(), cross.bottomRight());
        painter->drawLine(cross.bottomLeft(), cross.topRight());
        break;
    }
    case NodeStatusIcon::NeedsUpdate:
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // hook of the question mark starts at its lowest point, passes the right side and the top,
        // and ends at 140 degrees, upper left. The stem below continues from that lowest point.
        painter->drawArc(QRectF(x + w / 2 - h / 4, y, h / 2, h / 2), -90 * 16, 230 * 16);
        painter->drawLine(QPointF(x + w / 2, y + h / 2), QPointF(x + w / 2, y + 0.66 * h));
        drawDot();
        break;
    case NodeStatusIcon::None:
        break;
    }
    painter->restore();
}

QPixmap statusIconPixmap(NodeStatusIcon kind, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it must be cleared before the icon is drawn; the
    // corners outside the disc stay transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    paintStatusIcon(&painter, QRectF(0, 0, size, size), kind);
    return pixmap;
}

// In item coordinates, with the origin at the top left corner. The other rectangles here derive
// from it, and the connection overlays are placed by it.
QRectF Node::boundingRect() const
{
    return QRectF(0, 0, 180, 90);
}

QRectF Node::iconRect() const
{
    const QRectF b = boundingRect();
    const double side = 0.09 * b.width();
    return QRectF(b.x() + 0.3 * side, b.y() + (b.height() - side) / 2, side, side);
}

// The icon's width is taken off both sides, although the icon stands only on the left, so that
// text stays centred in the box.
QRectF Node::frameRect() const
{
    const double iconWidth = iconRect().width();
    const double m = margin();
    const QRectF frame = boundingRect().adjusted(m, m, -m, -m);
    return QRectF(frame.x() + iconWidth, frame.y(), frame.width() - 2 * iconWidth, frame.height());
}

QRectF Node::titleRect() const
{
    const QRectF frame = frameRect();
    return QRectF(frame.x(), frame.y(), frame.width(), 0.6 * frame.height());
}

QRectF Node::commentRect() const
{
    const QRectF frame = frameRect();
    return QRectF(frame.x(), frame.y() + 0.6 * frame.height(), frame.width(), 0.2 * frame.height());
}

// Takes what the title and comment leave. In a frame 80 high the title has 48 and the comment 16,
// so the size area is 16 with a comment and 32 without.
QRectF Node::sizeRect(bool withComment) const
{
    const QRectF frame = frameRect();
    const double share = withComment ? 0.8 : 0.6;
    return QRectF(frame.x(), frame.y() + share * frame.height(), frame.width(), (1 - share) * frame.height());
}

// A strip centred in the size area, used for the progress bar.
QRectF Node::subtitleRect(bool withComment) const
{
    const QRectF size = sizeRect(withComment);
    return QRectF(size.x() + 0.1 * size.width(), size.y() + 0.4 * size.height(), 0.8 * size.width(),
                  0.2 * size.height());
}

// Singular or plural follows the exact count, not the shortened text, so 0 reads as plural.
QString Node::sizeLabel() const
{
    const qint64 columns = isSample() ? sampleColumns : columnCount();
    const qint64 rows = isSample() ? sampleRows : rowCount();
    return QStringLiteral("%1 %2 x %3 %4")
        .arg(formatCountShort(columns, 1000), columns == 1 ? QStringLiteral("col") : QStringLiteral("cols"),
             formatCountShort(rows, 1000), rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
}

void Node::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);

    // An invalid colour means no shadow, so the effect is switched off rather than left with its
    // last colour.
    QColor shadow = GraphScene::itemColor(this, ColourRole::Shadow, true);
    if (shadow.isValid()) {
        shadow.setAlpha(shadowAlpha);
        m_shadow->setColor(shadow);
        m_shadow->setEnabled(true);
    } else {
        m_shadow->setEnabled(false);
    }

    QPen pen = painter->pen();
    pen.setJoinStyle(Qt::MiterJoin);
    const QColor highlight = nodeHighlightColor(graphScene());
    if (isSelected()) {
        pen.setColor(highlight);
        pen.setWidthF(margin());
    } else {
        pen.setColor(outlineColor(true));
        // Highlighting takes precedence over hovering.
        pen.setWidthF(isHighlighted() ? highlightPenWidth() : m_hovered ? hoverPenWidth() : penWidth());
    }
    painter->setPen(pen);

    // A stroke is centred on its path, so the box is drawn in by half the pen width to keep the
    // outline inside boundingRect. A pen of 4 leaves a box of 176 by 86.
    const double half = pen.widthF() / 2;
    const QRectF r = boundingRect().adjusted(half, half, -half, -half);

    // A stale item is drawn in its disabled colours.
    const bool enabled = status() != NodeStatus::NeedsUpdating;
    const QColor fill = fillColor(enabled);
    const int level = gradientEffect();
    if (level > 0) {
        QLinearGradient gradient(r.center().x(), r.top(), r.center().x(), r.bottom());
        gradient.setStops(nodeGradientStops(fill, level));
        painter->setBrush(gradient);
    } else {
        painter->setBrush(fill);
    }

    const int corners = cornerStyle();
    const auto drawBox = [&] {
        if (corners == 0 || corners == 1) {
            // A box 176 wide gets a radius of about 29 for style 0 and about 7 for style 1.
            const double radius = r.width() / (corners == 0 ? 6 : 24);
            painter->drawRoundedRect(r, radius, radius);
        }
    };
    drawBox();
    // The box is drawn again with a translucent highlight over the fill. Selection tints twice as
    // strongly as highlighting and wins when both apply; light fills get twice the alpha of dark
    // ones.
    if (isSelected() || isHighlighted()) {
        const bool light = isLightColor(fill);
        QColor overlay = highlight;
        if (isSelected())
            overlay.setAlpha(light ? 128 : 64);
        else
            overlay.setAlpha(light ? 64 : 32);
        painter->setBrush(overlay);
        drawBox();
    }

    QPen textPen = pen;
    textPen.setColor(textColor(enabled));
    painter->setPen(textPen);

    const QRectF title = titleRect();
    QFont font = ApplicationServices::uiFont();
    // At least 1, because setPixelSize rejects zero and below.
    font.setPixelSize(std::max(1, std::min(int(title.height() * 0.5), int(r.height() / 3))));
    font.setFamily(QStringLiteral("Verdana"));
    font.setWeight(50);
    font.setUnderline(false);
    font.setItalic(false);
    const double nameAdvance = textAdvance(font, name());
    if (nameAdvance > title.width()) {
        // Shrinks the name to 95% of the width, but never below half size; captionText elides what
        // still does not fit. With a title 140 wide and a 25 pixel font, an advance of 200 gives
        // 16 pixels and one of 400 gives 12.
        const double scale = std::max(title.width() * 0.95 / nameAdvance, 0.5);
        font.setPixelSize(std::max(1, int(font.pixelSize() * scale)));
    }
    painter->setFont(font);
    painter->drawText(title, Qt::AlignCenter, captionText(name(), font, int(title.width())));

    // Records that the comment line was drawn, not that a comment exists. When comments are
    // hidden, only a star appears in the corner and the size area keeps its full height.
    bool withComment = false;
    const QString trimmedComment = comment().trimmed();
    if (!trimmedComment.isEmpty()) {
        if (appSettings()->showComments()) {
            const QRectF commentArea = commentRect();
            QFont commentFont = font;
            commentFont.setPixelSize(std::max(1, int(commentArea.height() / 1.5)));
            painter->setFont(commentFont);
            QString line = comment();
            // Makes the comment a single line; a Windows line break becomes one space, not two.
            line.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            line = QFontMetricsF(commentFont).elidedText(line, Qt::ElideRight, commentArea.width());
            painter->drawText(commentArea, Qt::AlignCenter, line);
            withComment = true;
        } else {
            const QString star = QStringLiteral("*");
            const double advance = textAdvance(font, star);
            const QRectF b = boundingRect();
            painter->drawText(QPointF(b.right() - 2 * advance, b.top() + 2 * advance), star);
        }
    }

    const NodeStatus current = status();
    if (current == NodeStatus::Updating) {
        const QRectF bar = subtitleRect(withComment);
        painter->setPen(QPen(QBrush(Qt::lightGray), 1));
        painter->setBrush(Qt::lightGray);
        painter->drawRect(bar);
        // Clamped so that the green part cannot run outside the bar.
        const double done = std::clamp(fractionProcessed(), 0.0, 1.0);
        painter->fillRect(QRectF(bar.x(), bar.y(), bar.width() * done, bar.height()), Qt::green);
    } else if (current != NodeStatus::NeedsUpdating) {
        const QRectF area = sizeRect(withComment);
        const QString label = sizeLabel();
        QFont sizeFont = font;
        // The comment halves the area and the divisor alike, so the label starts at the same size:
        // 16 / 1.25 and 32 / 2.5 both give 12.
        int pixels = std::max(1, int(area.height() / (withComment ? 1.25 : 2.5)));
        sizeFont.setPixelSize(pixels);
        while (textAdvance(sizeFont, label) > area.width()) {
            // Reduces the font by a fifth or more per step, as the result is truncated: 12, 9, 7,
            // 5 and so on. At 1 the next step would be 0, so the loop stops and the label is drawn
            // even if it is still too wide.
            const int smaller = int(pixels * 0.8);
            if (smaller >= pixels || smaller < 1)
                break;
            pixels = smaller;
            sizeFont.setPixelSize(pixels);
        }
        painter->setFont(sizeFont);
        painter->drawText(area, Qt::AlignCenter, label);
    }

    paintStatusIcon(painter, iconRect(), statusIcon());
    painter->restore();
}
