/*
 * Replaces header names by position and leaves the cells alone. The new names come from one
 * parameter, and execute() lays them over the current headers, counting those that really differ.
 * It then tallies the finished header and adds a message for each name held by more than one
 * column; duplicates are reported, not prevented.
 */
#include "transforms/column/transformrenamecols.h"

#include "core/numbers.h"
#include "transforms/counttext.h"
#include "transforms/parameter.h"
#include "transforms/upstreamnode.h"

#include <QMap>

namespace {

const QString RenameColumnsName = QStringLiteral("RenameColumns");

} // namespace

TransformRenameCols::TransformRenameCols()
    : Transform(TransformType::RenameCols)
{ }

QSet<QString> TransformRenameCols::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("headers") << QStringLiteral("renames");
    return words;
}

void TransformRenameCols::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    UpstreamNode *input = upstream.isEmpty() ? nullptr : upstream.first();

    auto *renames
        = new Parameter(ParameterType::RenameColumns, RenameColumnsName, QStringLiteral("Columns"), input);
    renames->setToolTip(QStringLiteral("Columns to be renamed."));
    addParameter(renames);
}

Transform *TransformRenameCols::clone() const
{
    return cloneParametersInto(new TransformRenameCols);
}

Dataset TransformRenameCols::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();
    const Parameter *renames = parameter(RenameColumnsName);
    if (!renames) {
        m_resultText = QStringLiteral("No changes");
        return Dataset();
    }

    Dataset result = upstream.first()->dataset();
    QStringList names = result.headers();
    const QStringList newNames = renames->renameColumnsValue();
    int renamed = 0;
    // The shorter list sets the end, so columns without a new name keep theirs and surplus names
    // are ignored: A, B, C with new names A, X becomes A, X, C with 1 renamed.
    for (int c = 0; c < names.size() && c < newNames.size(); ++c) {
        if (newNames.at(c) != names.at(c)) {
            names[c] = newNames.at(c);
            ++renamed;
        }
    }
    // Set even when no name differs, so the result carries an explicit header in either case.
    result.setHeader(names);

    // The tally covers the final names, so duplicates already in the input are reported too. QMap
    // iterates in key order, which makes the messages come out sorted by name.
    QMap<QString, int> counts;
    for (const QString &name : qAsConst(names))
        ++counts[name];
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > 1) {
            // Passing both values to one arg() call fills the places in a single pass, so a column
            // name that itself contains "%1" is left intact.
            m_infoMessages.append(
                QStringLiteral("%1 columns named '%2'").arg(formatInteger(it.value(), true), it.key()));
        }
    }

    m_resultText = renamed == 0
        ? QStringLiteral("No changes")
        : QStringLiteral("%1 %2 renamed").arg(formatInteger(renamed, true), colNoun(renamed));
    return result;
}

QString TransformRenameCols::description() const
{
    return QStringLiteral("Rename column headers.");
}
