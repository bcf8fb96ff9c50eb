#include "graph/graphpane.h"

// The right-click and type-to-add menus are built on the scene's rules for adding items, which do
// not exist yet; until then neither menu opens.
void GraphPane::showContextMenu(QPoint) { }

void GraphPane::showAddTransformMenu(const QString &, QPoint) { }
