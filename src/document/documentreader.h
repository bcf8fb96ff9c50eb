#pragma once

#include <QString>

#include <functional>

class BatchValues;
class GraphScene;

// Reads the ".transform" document at path into the scene. The file is checked first: on
// "Can't open file '%1'.", "File '%1' is empty (size=0).", a format error, "Incorrect document
// type." or "Document root not found." it returns false with *errorText set and nothing changed,
// neither the scene nor any of the out values; a document nested deeper than any real one, or
// whose declared entities expand past maxXmlEntityExpansion characters, is refused with the
// format error before it is parsed. Past those checks it cannot fail: the
// caller's clearDocument empties the scene and the batch values with everything that shows them
// (without one the reader empties them), and the items, connections and batch cells of the
// document are built. A relative item path is taken beside the document. Older
// document forms are upgraded on the way; transforms that cannot be built are reported in
// *warningText, which is appended to. Connections that the canvas could never make (into an
// input or a note, out of an output or a note, a repeat, one closing a loop) are dropped, and an
// item whose id an earlier item holds, or whose id no item could have (see isKeptNodeId), gets a
// fresh one. Nothing is run.
bool readDocument(GraphScene *scene, QString *notes, BatchValues *batchValues, const QString &path,
                  bool *autoRunOn, QString *errorText, QString *warningText, bool *laterVersion,
                  QString *locale, const std::function<void()> &clearDocument = {});
