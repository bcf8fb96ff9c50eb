/*
 * Hands the dataset of its single input on as the result, defining no parameters of its own.
 */
#include "transforms/other/transformclone.h"

#include "transforms/upstreamnode.h"

TransformClone::TransformClone()
    : Transform(TransformType::Clone)
{ }

QSet<QString> TransformClone::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("clones") << QStringLiteral("copy") << QStringLiteral("copies")
          << QStringLiteral("exact") << QStringLiteral("duplicates");
    return words;
}

Transform *TransformClone::clone() const
{
    return cloneParametersInto(new TransformClone);
}

Dataset TransformClone::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    // The error flag is never set: any number of inputs other than one gives an empty dataset, and
    // the result text is then left as it was.
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();
    m_resultText = QStringLiteral("Cloned");
    return upstream.first()->dataset();
}

QString TransformClone::description() const
{
    return QStringLiteral("Make an identical copy. Can be useful to improve the Center pane layout.");
}
