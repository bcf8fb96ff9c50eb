#pragma once

#include <QList>
#include <QString>

class Dataset;
class UpstreamNode;
class Parameter;
class Transform;

// What the key merges share about their key columns.

// A key column parameter bound to node (which may be null).
Parameter *keyColumnParameter(const QString &name, const QString &label, UpstreamNode *node,
                              const QString &toolTip);

// The key columns of a newly placed transform: the best guess over both inputs' values, else the
// only column of each input that has exactly one.
void chooseDefaultKeyColumns(Transform *transform, Parameter *top, Parameter *bottom, bool scaleThreshold);

// The parameter's column number (from 1) when the dataset has that column, else 0. Bindings not
// yet in step with the inputs' order could name a column of the other input.
int columnNumberIn(const Parameter &parameter, const Dataset &dataset);

// A key as compared: as written, or lower-cased when case does not count.
inline QString foldedKey(const QString &key, bool caseSensitive)
{
    return caseSensitive ? key : key.toLower();
}

// Binds top to the first item and each of bottom to the second, as far as there are items;
// chosen columns are kept.
void bindTopAndBottom(const QList<UpstreamNode *> &upstream, Parameter *top,
                      const QList<Parameter *> &bottom);

// The ids of the items, in list order.
QList<int> nodeIds(const QList<UpstreamNode *> &nodes);

// Keeps the top and bottom column parameters of a two-input transform bound to the inputs in
// the order the transform receives them after items moved on the canvas. When the item bound to
// top comes after the item bound to bottom in upstream, both exchange their items and values;
// cleared, when given, follows the former top item and loses its value. Returns whether the
// bindings changed. Nothing changes while either parameter is unbound.
bool swapBoundInputs(const QList<UpstreamNode *> &upstream, Parameter *top, Parameter *bottom,
                     Parameter *cleared);
