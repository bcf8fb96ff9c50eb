/*
 * Supplies the colours and line settings the canvas is drawn with, and brings the graph back in
 * order after items move. Each look-up prefers the scheme set on this scene and falls back to the
 * application's, so items can ask without knowing which applies.
 */
#include "graphscene.h"

#include "core/theming.h"
#include "graph/connection.h"
#include "graph/overlays.h"
#include "graph/transformnode.h"
#include "services/applicationservices.h"
#include "services/colors.h"
#include "services/shellservices.h"

#include <QGuiApplication>
#include <QPalette>

GraphScene::GraphScene(QObject *parent)
    : QGraphicsScene(parent)
{ }

// The items go with QGraphicsScene's destructor; the guide is one of them.
GraphScene::~GraphScene() = default;

// Stores only the pointer, so the scheme must outlive its use here or be replaced first; null
// returns to the application's scheme.
void GraphScene::setColors(Colors *colors)
{
    m_colors = colors;
    update();
}

QColor GraphScene::color(ColourRole role, bool enabled) const
{
    if (!m_colors)
        return schemeColor(role, enabled);
    const QColor color = m_colors->color(role);
    return enabled ? color : lighterColor(color);
}

QColor GraphScene::schemeColor(ColourRole role, bool enabled)
{
    const QColor color = ApplicationServices::colors()->color(role);
    return enabled ? color : lighterColor(color);
}

QColor GraphScene::itemColor(const QGraphicsItem *item, ColourRole role, bool enabled)
{
    if (const auto *scene = qobject_cast<const GraphScene *>(item ? item->scene() : nullptr))
        return scene->color(role, enabled);
    return schemeColor(role, enabled);
}

QColor GraphScene::highlightColor() const
{
    const Colors *scheme = m_colors ? m_colors : ApplicationServices::colors();
    const QColor selection = scheme->color(ColourRole::Selection);
    // A scheme may leave the selection colour invalid; then the shell's highlight is used, and
    // without a shell the palette's.
    if (selection.isValid())
        return selection;
    if (const ShellServices *shell = shellServices())
        return shell->highlightColor();
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

double GraphScene::connectionThickness() const
{
    return (m_colors ? m_colors : ApplicationServices::colors())->connectionThickness();
}

int GraphScene::gradientEffect() const
{
    return (m_colors ? m_colors : ApplicationServices::colors())->gradientEffect();
}

// Snapping comes first, so that input order, scene rectangle and arrows are worked out from the
// final positions.
void GraphScene::onPosChanged(const QList<Node *> &nodes)
{
    if (m_snapToGrid)
        snapNodesToGrid(this->nodes());
    // A move can swap which input of a join comes first.
    bool changed = false;
    for (Node *node : nodes) {
        for (Node *downstream : node->downstreamNodes(false)) {
            auto *transformNode = qobject_cast<TransformNode *>(downstream);
            // With fewer than two inputs there is nothing to swap. Only a transform whose order
            // really changed is marked for updating, so an ordinary move starts no run.
            if (!transformNode || transformNode->upstreamNodes(false).size() < 2
                || !transformNode->reorderInputs())
                continue;
            emit nodeParametersChanged(transformNode);
            transformNode->setStatus(NodeStatus::NeedsUpdating, true);
            changed = true;
        }
    }
    updateSceneRect();
    updateConnections(nodes);
    // Runs once, after the loop and the redrawn arrows, however many transforms changed.
    if (changed)
        autoRun();
    emit nodesPosChanged();
}
