#pragma once

#include "graph/node.h"

#include <QRectF>
#include <QString>
#include <QVariantList>

class QPainter;
class Transform;

// The canvas item that applies one transform to the datasets of the items connected into it and
// keeps the result. It owns the transform and carries its parameters through the life of the
// graph: binding them to upstream items, resolving values a document stored as text, rewriting
// column references of duplicated branches and unbinding them when a connection goes.
class TransformNode : public Node
{
    Q_OBJECT

public:
    // The chevrons that show how the result differs in size from the first upstream dataset.
    enum ChangeIndicator { MoreRows = 0, FewerRows = 1, FewerColumns = 2, MoreColumns = 3 };

    // A new item: takes the next id.
    explicit TransformNode(Transform *transform);
    // The document reader's form, with the saved id and comment.
    TransformNode(int id, const QString &comment, Transform *transform);
    ~TransformNode() override;

    Transform *transform() const { return m_transform; }

    Node *clone() const override;
    QString name() const override;
    QString documentName() const override;
    QColor outlineColor(bool enabled) const override;
    QColor fillColor(bool enabled) const override;
    QColor textColor(bool enabled) const override;
    // Parameters bound to the start item are unbound first; their values stay.
    void removeConnection(Connection *connection) override;
    bool readyToProcess() const override;
    int cornerStyle() const override { return 1; }
    int maxInputs() const override;
    int maxOutputs() const override;
    void process(bool processDownstream, bool releaseUpstream) override;
    bool hasWarnings() const override;
    // The item's own lines, then the transform's, joined by line feeds.
    QString warningsText(bool skipEmpty) const override;
    bool hasInfo() const override;
    QString infoText(bool skipEmpty) const override;
    // The item's identity, connections and status, then every parameter value in order.
    QVariantList comparisonValues() const override;
    QString helpText() const override;
    QString helpTopic() const override;
    void applyPendingParameters() override;
    void remapColumns(const QHash<int, int> &nodeIdMap) override;
    KeyValueList descriptionItems(bool brief, bool withOptions) const override;
    KeyValueList optionItems(bool compact) const override;
    QString resultText() const override;

    virtual int minInputs() const;
    // Binds the transform's column parameters to the upstream items in position order.
    virtual void updateFromUpstream(bool connectionAdded);

    // Whether the transform swapped the roles of its inputs for their new position order.
    bool reorderInputs();
    bool hasMultipleInputs() const;
    bool canCompareChanges() const;
    bool hasVerifyResults() const;
    int columnParameterCount() const;

    // Draws one chevron of the kind inset in rect, in the colour family that suits the fill.
    void drawChangeIndicator(QPainter *painter, const QRectF &rect, int kind) const;

    int type() const override { return TransformNodeType; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    bool runTransform();

    Transform *m_transform = nullptr;
};
