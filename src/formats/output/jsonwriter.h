#pragma once

#include "textwriters.h"

#include <QMap>

class DataTreeNode;

// An array of row objects; dotted column names become nested objects. A column missing
// from columnTypes is written as a string. A value that is not of its column's type is
// written as null and counted in failureCount; the first five add a message.
WriteResult writeJson(QTextStream &stream, const Dataset &dataset, const QMap<int, JsonType> &columnTypes,
                      bool bom, const QString &encoding, int indentWidth, bool removeEmpty,
                      LineEnding lineEnding, int *failureCount, QStringList *messages, ProgressSink *node);

// One node and its subtree. A container's own value is its first member, "value" (with
// '_' put in front while a child has that name).
void writeJsonObject(QTextStream &stream, const DataTreeNode *node, int indentWidth, const QString &lineEnd,
                     const QMap<int, JsonType> &columnTypes, int *failureCount, QStringList *messages);

QString jsonEscape(QStringView text);
