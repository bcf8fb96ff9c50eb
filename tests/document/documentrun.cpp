/*
 * Reads written files back as lines that tests can compare, and creates and places graph items for
 * them.
 */
#include "documentrun.h"

#include "app/registry.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "transforms/transform.h"

#include <QFile>

namespace DocumentRun {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened looks the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList lines(const QByteArray &bytes)
{
    QString text = QString::fromUtf8(bytes);
    // Left in place, the mark would make the first line differ from the expected text.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList result = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &line : result) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return result;
}

void place(GraphScene *scene, Node *node, double x)
{
    scene->addItem(node);
    node->setPos(x, 0);
    node->connectToScene(scene);
}

TransformNode *transformItem(const QString &identifier)
{
    const Transform *prototype = findTransformPrototype(installedTransformPrototypes(), identifier);
    // Cloning keeps parameter changes away from the shared prototype.
    return prototype ? new TransformNode(prototype->clone()) : nullptr;
}

} // namespace DocumentRun
