#pragma once

#include "textwriters.h"

class DataTreeNode;

// A document whose element rootPath (names joined by '.') holds one element rowPath per
// row; dotted column names become nested elements and columns starting with '_'
// attributes. aboveRoot and belowRoot are written as they are, before and just inside
// the document element, when it has no attributes. note, when given, receives the note on values
// holding characters that XML cannot hold, written as spaces, and is left as it was otherwise.
WriteResult writeXml(QTextStream &stream, const Dataset &dataset, bool bom, const QString &encoding,
                     const QString &aboveRoot, const QString &rootPath, const QString &belowRoot,
                     const QString &rowPath, int indentWidth, const QString &comment, bool removeEmpty,
                     LineEnding lineEnding, QString *note, ProgressSink *node);

// One element and its subtree; a node without children writes nothing.
void writeXmlElement(QTextStream &stream, const DataTreeNode *node, int indentWidth, const QString &lineEnd,
                     const QString &above, const QString &below);

// A value: entities for & " ' < >, and a space for each character XML cannot hold. A name:
// leading '!' removed, spaces as '-', then every character a name cannot hold as '_' and a
// '_' in front when it cannot start one.
QString escapeXmlForWriter(const QString &text, bool isValue);
