/*
 * Draws a text box with an optional spike on the canvas and answers the processing questions of a
 * node with fixed values, so a run passes it by. paint drives the geometry: bodyRect leaves room
 * for the spike, shapePolygon adds it, textArea insets the text, and fitTextPixelSize finds a size
 * for what displayText returns. That size is kept in m_textSizeCache, which paint fills and which
 * setComment and setArrow empty. A new property that affects the layout has to empty it too.
 */
#include "notenode.h"

#include "core/textutil.h"
#include "core/theming.h"
#include "graph/graphscene.h"
#include "services/applicationservices.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>

namespace {

// Used both to measure and to draw. If the two differed, text that was found to fit could wrap
// differently on the canvas.
constexpr int textFlags = Qt::AlignCenter | Qt::TextWordWrap;

} // namespace

NamedColors noteColors()
{
    return {
        {QColor(0xff, 0xff, 0xff), QStringLiteral("White")},
        {QColor(0xff, 0xff, 0xb3), QStringLiteral("Yellow")},
        {QColor(0xbe, 0xba, 0xda), QStringLiteral("Mauve")},
        {QColor(0xfb, 0x80, 0x72), QStringLiteral("Red")},
        {QColor(0xfd, 0xb4, 0x62), QStringLiteral("Orange")},
        {QColor(0xbc, 0x80, 0xbd), QStringLiteral("Magenta")},
        {QColor(0x75, 0xc6, 0xff), QStringLiteral("Cyan")},
        {QColor(0x71, 0xf5, 0xb7), QStringLiteral("Turquoise")},
        {QColor(0xd9, 0xd9, 0xd9), QStringLiteral("Gray")},
        {QColor(0xd5, 0x00, 0x00), QStringLiteral("Dark Red")},
        {QColor(0x8e, 0x24, 0xaa), QStringLiteral("Dark Magenta")},
        {QColor(0x32, 0x88, 0xc1), QStringLiteral("Dark Cyan")},
        {QColor(0x25, 0xbd, 0xa8), QStringLiteral("Dark Turquoise")},
        {QColor(0x61, 0x61, 0x61), QStringLiteral("Dark Gray")},
        {QColor(0x00, 0x00, 0x00), QStringLiteral("Black")},
    };
}

NoteNode::NoteNode()
    : Node(-1, QString(), QString())
    , m_color(noteColors().constFirst().first)
{
    // Keeps the inherited field in agreement with status(), which returns this value without
    // reading it.
    m_status = NodeStatus::UpToDate;
}

// The arrow number is stored unchecked; a value outside the four directions is drawn as a plain
// box.
NoteNode::NoteNode(int id, const QString &comment, int arrow, const QColor &color)
    : Node(id, comment, QString())
    , m_arrow(arrow)
    , m_color(color)
{
    m_status = NodeStatus::UpToDate;
}

NoteNode::~NoteNode() = default;

void NoteNode::setArrow(int arrow)
{
    m_arrow = arrow;
    m_textSizeCache.reset();
}

void NoteNode::setColor(const QColor &color)
{
    m_color = color;
}

// The copy keeps the id and the position. The fitted text size is not carried over, so the copy's
// first paint finds it again.
Node *NoteNode::clone() const
{
    auto *copy = new NoteNode(id(), comment(), m_arrow, m_color);
    copy->setPos(pos());
    return copy;
}

QString NoteNode::toolTipText(bool detailed) const
{
    // The comment itself is the tip, neither trimmed nor laid out as a table like the tips of
    // other nodes.
    return truncateText(comment(), detailed ? 512 : 256);
}

void NoteNode::setComment(const QString &comment)
{
    // Emptied before the text changes, so a size fitted to the old comment cannot outlast it.
    m_textSizeCache.reset();
    Node::setComment(comment);
}

QString NoteNode::name() const
{
    return QStringLiteral("Note");
}

QColor NoteNode::outlineColor(bool enabled) const
{
    return GraphScene::itemColor(this, ColourRole::NoteBorder, enabled);
}

QColor NoteNode::fillColor(bool enabled) const
{
    // Unlike outline and text, the fill is the note's own colour and not taken from the scene's
    // colour roles.
    return enabled ? m_color : lighterColor(m_color);
}

QColor NoteNode::textColor(bool enabled) const
{
    return GraphScene::itemColor(this, ColourRole::NoteText, enabled);
}

NodeStatus NoteNode::status() const
{
    return NodeStatus::UpToDate;
}

bool NoteNode::readyToProcess() const
{
    return false;
}

int NoteNode::maxInputs() const
{
    return 0;
}

int NoteNode::maxOutputs() const
{
    return 0;
}

void NoteNode::process(bool, bool) { }

// The arrow and the colour follow the inherited values, so a change to either makes two notes
// differ.
QVariantList NoteNode::comparisonValues() const
{
    QVariantList values = Node::comparisonValues();
    values << m_arrow << QVariant::fromValue(m_color);
    return values;
}

NodeStatusIcon NoteNode::statusIcon() const
{
    return NodeStatusIcon::None;
}

QString NoteNode::helpText() const
{
    return QStringLiteral("Add a useful comment.");
}

QString NoteNode::helpTopic() const
{
    return QStringLiteral("Comments");
}

bool NoteNode::hasDataset() const
{
    return false;
}

void NoteNode::applyPendingParameters() { }

void NoteNode::remapColumns(const QHash<int, int> &) { }

KeyValueList NoteNode::descriptionItems(bool, bool) const
{
    return {};
}

KeyValueList NoteNode::optionItems(bool) const
{
    return {};
}

QString NoteNode::resultText() const
{
    return QString();
}

QRectF NoteNode::bodyRect(const QRectF &r, int arrow)
{
    // The spike's depth comes from the height for all four directions and is cut to a whole
    // number: a height of 130 gives 21.
    const int a = int(r.height() / 6);
    switch (NoteArrowType(arrow)) {
    case NoteArrowType::Up:
        return r.adjusted(0, a, 0, 0);
    case NoteArrowType::Right:
        return r.adjusted(0, 0, -a, 0);
    case NoteArrowType::Down:
        return r.adjusted(0, 0, 0, -a);
    case NoteArrowType::Left:
        return r.adjusted(a, 0, 0, 0);
    // Without a direction the body is the whole rectangle.
    default:
        return r;
    }
}

// Walks the corners clockwise from the top left and inserts the tip after the corner where its
// side begins. For a rectangle at 0,0 of 200 by 120 and an arrow up, the depth is 20, the body
// starts at y 20 and the tip lies at 100,0.
QPolygonF NoteNode::shapePolygon(const QRectF &r, int arrow)
{
    // Must be the same depth as in bodyRect, or the tip would miss the edge of r.
    const int a = int(r.height() / 6);
    const QRectF body = bodyRect(r, arrow);
    const double x = body.x();
    const double y = body.y();
    const double w = body.width();
    const double h = body.height();
    QPolygonF polygon;
    polygon << QPointF(x, y);
    if (arrow == int(NoteArrowType::Up))
        polygon << QPointF(x + w / 2, y - a);
    polygon << QPointF(x + w, y);
    if (arrow == int(NoteArrowType::Right))
        polygon << QPointF(x + w + a, y + h / 2);
    polygon << QPointF(x + w, y + h);
    if (arrow == int(NoteArrowType::Down))
        polygon << QPointF(x + w / 2, y + h + a);
    polygon << QPointF(x, y + h);
    if (arrow == int(NoteArrowType::Left))
        polygon << QPointF(x - a, y + h / 2);
    return polygon;
}

QRectF NoteNode::textArea(const QRectF &body)
{
    // One margin for all sides, taken from the height: a body 100 high loses 5 on each side.
    const double m = body.height() / 20;
    return body.adjusted(m, m, -m, -m);
}

QString NoteNode::displayText(const QString &comment, int arrow)
{
    // Trimming first keeps blanks at the start from using up the limit.
    return truncateText(comment.trimmed(), arrow == int(NoteArrowType::None) ? 128 : 100);
}

QFont NoteNode::noteFont()
{
    QFont font = ApplicationServices::uiFont();
    font.setFamily(QStringLiteral("Verdana"));
    font.setWeight(50);
    font.setItalic(false);
    return font;
}

// Tries sizes from large to small. An area 100 high starts at 50 and goes on with 42, 35, 29 and
// 24 until the text fits. The size that ends the loop at 7 or below is returned without being
// measured, so very long text may still overflow.
int NoteNode::fitTextPixelSize(const QString &text, const QRectF &area, const QFont &font)
{
    QFont sized = font;
    int size = int(area.height() * 0.5);
    while (size > 7) {
        sized.setPixelSize(size);
        const QRectF measured = QFontMetricsF(sized).boundingRect(area, textFlags, text);
        // The width is tested too, because word wrap does not break a single word that is wider
        // than the area.
        if (measured.width() <= area.width() && measured.height() <= area.height())
            break;
        size = int(size * 0.85);
    }
    return size;
}

void NoteNode::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    // The shadow colour is looked up at each paint, so it follows a change of colours. An invalid
    // colour turns the shadow off.
    if (auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(graphicsEffect())) {
        QColor shadowColor = GraphScene::itemColor(this, ColourRole::Shadow, true);
        if (shadowColor.isValid()) {
            shadowColor.setAlpha(180);
            shadow->setColor(shadowColor);
            shadow->setEnabled(true);
        } else {
            shadow->setEnabled(false);
        }
    }

    QPen pen = painter->pen();
    pen.setJoinStyle(Qt::MiterJoin);
    GraphScene *scene = graphScene();
    // Selection wins over highlighting, and highlighting over hovering, when the pen width is
    // chosen.
    if (isSelected()) {
        pen.setColor(scene ? scene->highlightColor() : QColor(Qt::blue));
        pen.setWidthF(margin());
    } else {
        pen.setColor(outlineColor(true));
        pen.setWidthF(isHighlighted() ? highlightPenWidth() : isHovered() ? hoverPenWidth() : penWidth());
    }
    painter->setPen(pen);
    // A pen is drawn centred on its outline, so half of it falls outside. With a pen 4 wide the
    // shape is inset by 2 on each side and the stroke stays inside boundingRect.
    const double half = pen.widthF() / 2;
    const QRectF r = boundingRect().adjusted(half, half, -half, -half);
    painter->setBrush(QBrush(fillColor(true), Qt::SolidPattern));

    const QPolygonF shape = shapePolygon(r, m_arrow);
    // The range test relies on Up being the lowest and Left the highest of the arrow values.
    const bool plain = m_arrow < int(NoteArrowType::Up) || m_arrow > int(NoteArrowType::Left);
    if (plain)
        painter->drawRect(r);
    else
        painter->drawPolygon(shape, Qt::OddEvenFill);

    // Lays a translucent coat of the highlight colour over the fill, stronger on a light fill. It
    // comes before the text so that the letters are not tinted.
    if (isHighlighted() || isSelected()) {
        QColor highlight = scene ? scene->highlightColor() : QColor(Qt::blue);
        highlight.setAlpha(isLightColor(fillColor(true)) ? 128 : 64);
        painter->setBrush(highlight);
        if (plain)
            painter->drawRect(r);
        else
            painter->drawPolygon(shape, Qt::OddEvenFill);
    }

    const QRectF area = textArea(bodyRect(r, m_arrow));
    pen.setColor(textColor(true));
    painter->setPen(pen);
    QFont font = noteFont();
    const QString text = displayText(comment(), m_arrow);
    // The size is kept although the pen width changes the area slightly, so hovering or selecting
    // does not make the text jump.
    if (!m_textSizeCache)
        m_textSizeCache = std::make_unique<int>(fitTextPixelSize(text, area, font));
    // The fitted size can be 0 for an area less than 2 high, and Qt accepts only pixel sizes above
    // 0.
    font.setPixelSize(qMax(1, *m_textSizeCache));
    painter->setFont(font);
    painter->drawText(area, textFlags, text);
    painter->restore();
}
