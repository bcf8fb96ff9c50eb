#pragma once

#include "typedindex.h"

#include <QPair>
#include <QSet>
#include <QStringList>

class Dataset;

// A left and a right column that may hold the same key.
using KeyColumnPair = QPair<ColumnIndex, ColumnIndex>;

// The column pairs worth comparing when guessing the key columns of two
// inputs: only key candidate columns, and when there are more pairs than
// maxPairs, first the pairs whose header names suggest the same key, then the
// rest in left-then-right column order.
QSet<KeyColumnPair> keyColumnPairCandidates(const Dataset &left, const Dataset &right, int maxPairs,
                                            const QStringList &dateFormats);
