#pragma once

// What the writers of bench's documents share: placing items, setting their options through the
// program's own parameters and saving the graph as a document that runs from any checkout.

#include "graph/graphscene.h"
#include "graph/inputnode.h"
#include "graph/transformnode.h"

#include <QDir>
#include <QList>
#include <QString>

class Node;
class OutputNode;
class QTemporaryDir;
class Transform;

void place(GraphScene *scene, Node *node, double x, double y = 0);
TransformNode *transformItem(const QString &identifier);
bool save(GraphScene &scene, const QString &path);
// A CSV file of folder read under alias ("in" for the table).
InputNode *tableInput(const QDir &folder, const QString &fileName = QStringLiteral("table.csv"),
                      const QString &alias = QStringLiteral("in"));
OutputNode *csvOutput(const QDir &folder, const QString &name);
bool chain(GraphScene &scene, const QList<Node *> &nodes);
void defineOptions(TransformNode *node);
bool runAndSave(GraphScene &scene, const QDir &folder, const QString &name, Node *last);
// Columns are 0-based here and 1-based in the parameters.
void setColumn(TransformNode *node, const QString &name, int column);
void setColumns(Transform *transform, const QString &name, const QList<int> &columns);

// Points settings and the XDG folders into home, so that nothing of the user's is read or
// written; false when home is unusable. Called before the application is made.
bool useTemporaryHome(const QTemporaryDir &home);

// One transform between the table and a CSV output, its options set by setOptions once the
// table's columns are known.
template<typename SetOptions>
bool writeOneTransformDocument(const QDir &folder, const QString &identifier, const QString &name,
                               SetOptions setOptions)
{
    GraphScene scene;
    InputNode *input = tableInput(folder);
    TransformNode *node = transformItem(identifier);
    if (!chain(scene, {input, node}))
        return false;
    defineOptions(node);
    setOptions(node);
    return runAndSave(scene, folder, name, node);
}
