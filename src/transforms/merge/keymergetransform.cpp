/*
 * Supplies what merges by two key columns share: the fixed parameter names and the swapping of
 * inputs, for which the key parameters are found by their places in the parameter list.
 */
#include "transforms/merge/keymergetransform.h"

#include "transforms/merge/mergeparameters.h"

KeyMergeTransform::KeyMergeTransform(TransformType type, int topKeyPlace, int bottomKeyPlace)
    : Transform(type)
    , m_topKeyPlace(topKeyPlace)
    , m_bottomKeyPlace(bottomKeyPlace)
{ }

bool KeyMergeTransform::reorderInputs(const QList<UpstreamNode *> &upstream)
{
    const QList<Parameter *> all = parameters();
    // Both places must lie inside the list before at reads them: places 0 and 2 need at least
    // three parameters.
    if (upstream.isEmpty() || all.size() <= qMax(m_topKeyPlace, m_bottomKeyPlace))
        return false;
    return swapBoundInputs(upstream, all.at(m_topKeyPlace), all.at(m_bottomKeyPlace), nullptr);
}

QString KeyMergeTransform::keyColumn1ParameterName() const
{
    return QStringLiteral("Column_1");
}

QString KeyMergeTransform::keyColumn2ParameterName() const
{
    return QStringLiteral("Column_2");
}

QString KeyMergeTransform::caseSensitiveParameterName() const
{
    return QStringLiteral("Case_Sensitive");
}
