#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class GraphScene;
class Node;
class TransformNode;

// Helpers of the tests that build a graph, save it as a document and run it again.
namespace DocumentRun {

QByteArray fileBytes(const QString &path);
// The lines of a written text file, without a byte order mark, line ends or empty lines.
QStringList lines(const QByteArray &bytes);
// Adds the item to the scene at (x, 0).
void place(GraphScene *scene, Node *node, double x);
// A transform item holding a clone of the registered prototype; null when there is none.
TransformNode *transformItem(const QString &identifier);

} // namespace DocumentRun
