/*
 * Sets up the key column parameters of merges and keeps them tied to the right inputs. The first
 * upstream node belongs to the top parameter and the second to the bottom ones; swapBoundInputs
 * moves the chosen columns along when that order turns round.
 */
#include "transforms/merge/mergeparameters.h"

#include "core/dataset.h"
#include "transforms/parameter.h"
#include "transforms/transform.h"
#include "transforms/upstreamnode.h"

Parameter *keyColumnParameter(const QString &name, const QString &label, UpstreamNode *node,
                              const QString &toolTip)
{
    auto *parameter = new Parameter(ParameterType::SingleColumn, name, label, node);
    parameter->setToolTip(toolTip);
    return parameter;
}

void chooseDefaultKeyColumns(Transform *transform, Parameter *top, Parameter *bottom, bool scaleThreshold)
{
    // The plain defaults are set only when guessing reports no success.
    if (transform->guessKeyColumns(top, bottom, scaleThreshold))
        return;
    top->setDefaultColumns();
    bottom->setDefaultColumns();
}

bool swapBoundInputs(const QList<UpstreamNode *> &upstream, Parameter *top, Parameter *bottom,
                     Parameter *cleared)
{
    UpstreamNode *topNode = top->node();
    UpstreamNode *bottomNode = bottom->node();
    if (!topNode || !bottomNode)
        return false;
    // The list's own order decides, not the y positions alone: items at nearly the same height
    // are ordered by x, and the bindings must match what execute receives.
    const int topAt = upstream.indexOf(topNode);
    const int bottomAt = upstream.indexOf(bottomNode);
    // A node missing from the list has index -1 and prevents a swap. Top at 1 and bottom at 0 are
    // swapped; two parameters on the same node are left alone.
    if (topAt < 0 || bottomAt < 0 || topAt <= bottomAt)
        return false;

    // Both values are read before either parameter changes, as setting top would otherwise lose
    // its own value before bottom receives it.
    const QVariant topValue = top->value();
    const QVariant bottomValue = bottom->value();
    top->setNode(bottomNode, true);
    top->setValue(bottomValue);
    bottom->setNode(topNode, true);
    bottom->setValue(topValue);
    if (cleared) {
        cleared->setNode(topNode, true);
        cleared->setValue(QVariant());
    }
    return true;
}

QList<int> nodeIds(const QList<UpstreamNode *> &nodes)
{
    QList<int> ids;
    ids.reserve(nodes.size());
    for (const UpstreamNode *node : nodes)
        ids.append(node->id());
    return ids;
}

void bindTopAndBottom(const QList<UpstreamNode *> &upstream, Parameter *top, const QList<Parameter *> &bottom)
{
    if (upstream.isEmpty())
        return;
    if (top)
        top->setNode(upstream.at(0), true);
    // With a single input the bottom parameters keep their present binding.
    if (upstream.size() < 2)
        return;
    for (Parameter *parameter : bottom) {
        if (parameter)
            parameter->setNode(upstream.at(1), true);
    }
}

int columnNumberIn(const Parameter &parameter, const Dataset &dataset)
{
    const int number = parameter.columnIndexValue();
    // A column number past the table's end becomes 0: column 4 of a table with 3 columns gives 0.
    return number <= dataset.columnCount() ? number : 0;
}
