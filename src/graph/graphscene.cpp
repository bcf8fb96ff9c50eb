#include "graphscene.h"

#include "app/application.h"
#include "app/colors.h"
#include "core/theming.h"
#include "graph/node.h"
#include "ui/appaccess.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

GraphScene::GraphScene(QObject *parent)
    : QGraphicsScene(parent)
{ }

GraphScene::~GraphScene() = default;

QList<Node *> GraphScene::nodes(bool selectedOnly) const
{
    QList<Node *> found;
    for (QGraphicsItem *item : items()) {
        auto *node = qobject_cast<Node *>(item->toGraphicsObject());
        if (node && (!selectedOnly || node->isSelected()))
            found.append(node);
    }
    return found;
}

QList<Node *> GraphScene::inputNodes(bool selectedOnly) const
{
    QList<Node *> found;
    for (Node *node : nodes(selectedOnly)) {
        if (node->type() == InputNodeType)
            found.append(node);
    }
    return found;
}

QList<Node *> GraphScene::connectableTargets(Node *from) const
{
    QList<Node *> targets;
    if (!from)
        return targets;
    const QSet<Node *> ancestors = from->allUpstreamNodes(false);
    for (Node *node : nodes()) {
        if (node == from || ancestors.contains(node) || node->isConnectedFrom(from))
            continue;
        if (node->connections(ConnectionDirection::Incoming).size() < node->maxInputs())
            targets.append(node);
    }
    return targets;
}

QColor GraphScene::color(ColourRole role, bool enabled) const
{
    return schemeColor(role, enabled);
}

QColor GraphScene::schemeColor(ColourRole role, bool enabled)
{
    const QColor color = Application::colors()->color(role);
    return enabled ? color : lighterColor(color);
}

QColor GraphScene::highlightColor() const
{
    const QColor selection = Application::colors()->color(ColourRole::Selection);
    if (selection.isValid())
        return selection;
    if (mainWindow())
        return ::highlightColor();
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

double GraphScene::connectionThickness() const
{
    return Application::colors()->connectionThickness();
}

int GraphScene::gradientEffect() const
{
    return Application::colors()->gradientEffect();
}

void GraphScene::onProcessingStart(Node *) { }

void GraphScene::onProcessed(Node *, qreal) { }

void GraphScene::onProcessingEnd(Node *) { }

void GraphScene::onPosChanged(const QList<Node *> &) { }
