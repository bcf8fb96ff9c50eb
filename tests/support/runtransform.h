#pragma once

#include "core/dataset.h"
#include "core/enums.h"
#include "core/runcontext.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

class Transform;

// Parameter values by parameter name, applied in order. A column option given as a QString is
// read as the document's value text (column numbers of the bound input counted from 1, list items
// joined by U+001F) and resolved against the input the way a loaded document is; every other value
// is stored as it is.
using ParameterValues = QList<QPair<QString, QVariant>>;

// The map's values in key order.
ParameterValues parameterValues(const QVariantMap &map);
// The document's value text of a column list: 1-based column numbers in the order chosen.
QVariant chosenColumns(const QStringList &numbers);

// What one run of a transform item left behind.
struct TransformRun
{
    Dataset dataset;
    NodeStatus status = NodeStatus::NeedsUpdating;
    QString resultText;
    // The item's own lines first, then the transform's, but for the lines of the item's check of
    // columns its input no longer has, which columnsGone holds: those are the item's, whatever
    // the transform, and the window's tests check them.
    QStringList warnings;
    QStringList columnsGone;
    QStringList info;
    // The transform item's id, the first part of the identities of the columns it created, and
    // the ids of the input items in list order.
    int nodeId = -1;
    QList<int> inputIds;
};

// Runs a clone of the registered prototype with this identifier through a real transform item fed
// by one up-to-date input item per dataset, placed top to bottom in list order. The parameters are
// defined for those inputs (nothing remembered), bound to them, then given the values. A missing
// prototype or parameter fails the current test.
TransformRun runTransform(const QString &identifier, const ParameterValues &values,
                          const QList<Dataset> &inputs);
// The same with a clone of the given prototype.
TransformRun runTransform(const Transform &prototype, const ParameterValues &values,
                          const QList<Dataset> &inputs);
// runTransform with, for a path that is not empty, a CSV output item on outputPath below the
// transform item, which the run reaches as a run of the graph does: only from a transform item
// that did not fail.
TransformRun runTransformIntoFile(const QString &identifier, const ParameterValues &values,
                                  const QList<Dataset> &inputs, const QString &outputPath);

// Sets how the row passes of the current run are shared out (RunContext::ParallelRowPasses) for
// as long as it lives, then puts back what was set before, also when a check returns early.
class RowPassesScope
{
public:
    explicit RowPassesScope(const RunContext::ParallelRowPasses &passes);
    ~RowPassesScope();
    RowPassesScope(const RowPassesScope &) = delete;
    RowPassesScope &operator=(const RowPassesScope &) = delete;

private:
    const RunContext::ParallelRowPasses m_before;
};

// runTransform on one input, once with the row passes it shares out (RunContext::ParallelRowPasses)
// made in one pass, once in ranges of rangeRows rows on threads; a difference in rows, status,
// result text or messages fails the current test. Gives the one pass's run.
TransformRun runInOnePassAndInRanges(const QString &identifier, const ParameterValues &values,
                                     const Dataset &input, int rangeRows, int threads);

// Every parameter of original has a copy of its own under the same name in copy, with the same
// value and node. A difference fails the current test.
void compareClonedParameters(const Transform &original, const Transform &copy);

// How a test input holds its rows: as rows of texts, in blocks of text, or in reverse order picked
// from blocks.
enum class HeldAs { Rows, Blocks, ReversedPicks };
Q_DECLARE_METATYPE(HeldAs)
// runInOnePassAndInRanges on input held as heldAs; the one pass must also give the rows that the
// same rows held as texts give. Gives the one pass's run.
TransformRun runHeldAsInOnePassAndInRanges(const QString &identifier, const ParameterValues &values,
                                           const Dataset &input, HeldAs heldAs, int rangeRows, int threads);
