#pragma once

#include "core/enums.h"

#include <QColor>
#include <QGraphicsScene>
#include <QList>

class Node;

// The canvas that holds the items of one document. Its colours come from the application's
// colour scheme.
class GraphScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit GraphScene(QObject *parent = nullptr);
    ~GraphScene() override;

    // Item lists in the toolkit's stacking order, topmost first.
    QList<Node *> nodes(bool selectedOnly = false) const;
    // The input items (item type 65537).
    QList<Node *> inputNodes(bool selectedOnly = false) const;
    // The items a new connection from from may end at: not from itself, not full, not already
    // fed by from, and not upstream of it (which would close a cycle).
    QList<Node *> connectableTargets(Node *from) const;

    // Whether the user is drawing a new connection.
    bool isConnecting() const { return m_connecting; }
    void setConnecting(bool connecting) { m_connecting = connecting; }

    // Whether a run is in progress.
    bool isRunning() const { return m_running; }
    void setRunning(bool running) { m_running = running; }

    // The scheme's colour of the role, lightened when not enabled.
    QColor color(ColourRole role, bool enabled) const;
    // The scheme's selection colour, else the main window's highlight.
    QColor highlightColor() const;
    double connectionThickness() const;
    int gradientEffect() const;

    // The application scheme's colour of the role, lightened when not enabled.
    static QColor schemeColor(ColourRole role, bool enabled);

public slots:
    // Where the items report their processing.
    void onProcessingStart(Node *node);
    void onProcessed(Node *node, qreal fraction);
    void onProcessingEnd(Node *node);
    void onPosChanged(const QList<Node *> &nodes);

private:
    bool m_running = false;
    bool m_connecting = false;
};
