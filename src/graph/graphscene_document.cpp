/*
 * Picks an alias that no item in the scene has: the file's base name, cut to 30 characters, with a
 * number added if it is taken.
 */
#include "graphscene.h"

#include "graph/node.h"

#include <QFileInfo>
#include <QSet>

QString GraphScene::uniqueAlias(const QString &path) const
{
    const QString name = QFileInfo(path).baseName().left(30);
    QSet<QString> taken;
    for (const Node *node : nodes(false))
        taken.insert(node->alias());
    if (!taken.contains(name))
        return name;
    for (int n = 1;; ++n) {
        const QString candidate = name + QString::number(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}
