#pragma once

#include <QString>

class BatchValues;
class GraphScene;

// The whole ".transform" document of the graph: meta, inputs, transforms, outputs, notes,
// connections, batch values and batch logging. Items are listed by ascending id, batch cells
// by row and then alias, so saving an unchanged graph twice gives the same text apart from
// "last_saved_by". path is the value of "doc_path". Sets the global hash seed to 0 first, so
// the attributes come out in a fixed order.
QString documentText(const GraphScene *scene, const QString &notes, const BatchValues *batchValues,
                     const QString &path, bool autoRunOn);

// Writes the document to path through a save file that replaces the old document only when
// everything was written. On failure returns false with *errorText set (when given) and leaves
// the old document byte for byte as it was. Nothing of the scene, notes or batch values changes.
bool writeDocument(const GraphScene *scene, const QString &notes, const BatchValues *batchValues,
                   const QString &path, bool autoRunOn, QString *errorText);

// "Morvane_v2_10_0_on_<system>_<architecture>_at_yyyy_MM_dd_HH_mm_ss" with no blank, ":", ".",
// "-", "(" or ")".
QString lastSavedByText();
