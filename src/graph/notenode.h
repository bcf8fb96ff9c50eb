#pragma once

#include "graph/node.h"
#include "services/colors.h"

#include <QColor>
#include <QPolygonF>
#include <QRectF>

#include <memory>

// The note colours offered to the user, in menu order; the first is the colour of a new note.
NamedColors noteColors();

// A sticky note on the canvas: a coloured box showing the item's comment, with an optional
// arrow spike on one side pointing at a nearby item. It holds no data, takes no connections and
// never processes.
class NoteNode : public Node
{
    Q_OBJECT

public:
    // A new note: white, without arrow and text.
    NoteNode();
    // A note read from a document.
    NoteNode(int id, const QString &comment, int arrow, const QColor &color);
    ~NoteNode() override;

    // A NoteArrowType value.
    int arrow() const { return m_arrow; }
    // Changes the shape and the text limit, so the fitted text size is found again.
    void setArrow(int arrow);
    QColor color() const { return m_color; }
    // The layout stays, and with it the fitted text size.
    void setColor(const QColor &color);

    // The pixel size of the text found by the last paint; -1 until it is found.
    int cachedTextSize() const { return m_textSizeCache ? *m_textSizeCache : -1; }

    Node *clone() const override;
    QString toolTipText(bool detailed) const override;
    void setComment(const QString &comment) override;
    QString name() const override;
    QColor outlineColor(bool enabled) const override;
    QColor fillColor(bool enabled) const override;
    QColor textColor(bool enabled) const override;
    NodeStatus status() const override;
    bool readyToProcess() const override;
    int maxInputs() const override;
    int maxOutputs() const override;
    void process(bool processDownstream, bool releaseUpstream) override;
    QVariantList comparisonValues() const override;
    NodeStatusIcon statusIcon() const override;
    QString helpText() const override;
    QString helpTopic() const override;
    bool hasDataset() const override;
    void applyPendingParameters() override;
    void remapColumns(const QHash<int, int> &nodeIdMap) override;
    KeyValueList descriptionItems(bool compact, bool detailed) const override;
    KeyValueList optionItems(bool compact) const override;
    QString resultText() const override;

    int type() const override { return NoteNodeType; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The box without the spike: r shortened by a sixth of its height on the arrow's side.
    static QRectF bodyRect(const QRectF &r, int arrow);
    // The box with the spike between the two corners of the arrow's side; the spike's tip
    // touches the edge of r. A plain rectangle without arrow.
    static QPolygonF shapePolygon(const QRectF &r, int arrow);
    // The body less a twentieth of its height on every side.
    static QRectF textArea(const QRectF &body);
    // The comment as shown: trimmed and cut to 128 characters, or 100 beside an arrow.
    static QString displayText(const QString &comment, int arrow);
    // The font of the note texts, without size.
    static QFont noteFont();
    // The largest pixel size, shrinking by 0.85 from half the area's height, at which the text
    // wrapped into the area fits; it stops at the first size of 7 or less.
    static int fitTextPixelSize(const QString &text, const QRectF &area, const QFont &font);

private:
    int m_arrow = int(NoteArrowType::None);
    QColor m_color;
    std::unique_ptr<int> m_textSizeCache;
};
