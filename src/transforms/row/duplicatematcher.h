#pragma once

#include "core/dataset.h"
#include "core/enums.h"

#include <QList>
#include <QStringList>

#include <atomic>
#include <functional>

class DedupeProgress;
class Transform;

// Finds the rows whose values in the chosen columns (1-based column numbers) repeat those of an
// earlier row: exactly with a threshold of 100 or more, else when their similarity percentage with
// the first row of a group reaches the threshold. Groups are not transitive: a row is compared with
// the first rows of the groups only.
//
// RemoveDuplicates keeps the first row of each group (with drilldown in exact matching, each kept
// row records the rows of its group), KeepOnlyDuplicates keeps the others, both in input order.
// AddDuplicateInformation keeps every row, appends the five columns of addDuplicateInfoColumns and
// orders the rows by group, first row first, then by closeness.
//
// nonDupesFound and dupesFound receive the number of groups and of the rows matched to them.
// Progress goes to the signals of progress (which may be null) and to reportProgress, which is
// called wherever the one-argument signal is emitted and may unwind through this function. The row
// loop ends before the next row while *stopRequested is set; the rows handled so far make the
// result. Fuzzy matching also reports in the middle of a row, every PairComparisons::PerReport
// comparisons, through reportProgress and the one-argument signal, and counts its comparisons
// into *comparisons (where given; exact matching makes none). transform, where given, is the
// running transform: the added columns are written in a pass that hears its run limit.
Dataset findDuplicates(DedupeProgress *progress, const Dataset &input, const QList<int> &columns,
                       bool caseSensitive, bool ignoreSpaces, bool ignorePunctuation, int threshold,
                       DuplicateAction action, bool drilldown, int &nonDupesFound, int &dupesFound,
                       const std::atomic<bool> *stopRequested = nullptr,
                       const std::function<void(double)> &reportProgress = {}, qint64 *comparisons = nullptr,
                       Transform *transform = nullptr);

// The match key of one row: the cells of the chosen columns in the input's column order, lower-cased
// unless case sensitive, without white space and/or punctuation when those are ignored.
QStringList duplicateKey(const Dataset &input, RowIndex row, const QList<int> &columns, bool caseSensitive,
                         bool ignoreSpaces, bool ignorePunctuation);

// Appends the columns "Group", "Row", "Closeness", "Duplicate" and "Duplicates" with empty cells and
// null identities; a dataset without a header gets one.
void addDuplicateInfoColumns(Dataset &dataset);
