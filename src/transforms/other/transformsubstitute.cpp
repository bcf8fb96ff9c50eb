/*
 * Appends a column whose cells are a template with its column references replaced by values of the
 * same row. execute looks up the header names once, then has a ColumnWritePass build the text row
 * by row, reading the input while it writes to a copy. Ambiguous names do not stop the run; they
 * add a warning.
 */
#include "transforms/other/transformsubstitute.h"

#include "core/columnanalysis.h"
#include "core/columnrefs.h"
#include "core/numbers.h"
#include "transforms/columnwritepass.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

namespace {

const QString SubstituteScriptName = QStringLiteral("Script");

} // namespace

TransformSubstitute::TransformSubstitute()
    : Transform(TransformType::Substitute)
{ }

QSet<QString> TransformSubstitute::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("replaces") << QStringLiteral("text") << QStringLiteral("values")
          << QStringLiteral("scripting") << QStringLiteral("templates") << QStringLiteral("into")
          << QStringLiteral("combines") << QStringLiteral("concatenates");
    return words;
}

void TransformSubstitute::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    Parameter *newName = newNameParameter(*this);
    addParameter(newName);

    // The script parameter is given the upstream node, or null while no input is connected.
    auto *script
        = new Parameter(ParameterType::Script, SubstituteScriptName, QStringLiteral("Substitution script"),
                        upstream.isEmpty() ? nullptr : upstream.first());
    script->setValue(QStringLiteral("First column value is $(1)"));
    addParameter(script);
}

Transform *TransformSubstitute::clone() const
{
    return cloneParametersInto(new TransformSubstitute);
}

Dataset TransformSubstitute::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    if (upstream.size() != 1)
        return Dataset();
    const Dataset &input = upstream.first()->dataset();
    Dataset result = input;
    const Parameter *newName = parameter(NewNameParameterName);
    const Parameter *script = parameter(SubstituteScriptName);
    // A missing parameter hands the input back unchanged, whereas a wrong number of inputs gives
    // an empty dataset.
    if (!newName || !script)
        return result;

    result.appendColumn();
    const ColumnIndex column = result.lastColumn();
    const QString templateText = script->stringValue();
    // Built from the input, which lacks the column just appended, so the template cannot name the
    // column being filled.
    const QHash<QString, ColumnIndex> references = headerIndexHash(input);
    const int rowCount = input.rowCount();
    // Worked out in ranges of rows on threads for a large table, the column is written whole
    // beside the blocks of a table still in them.
    ColumnWritePass pass(*this, input, true);
    // The function below ignores the row view it is offered and reads this table by row number,
    // because a template may refer to several columns. It may run on several threads, so it just
    // reads what it captures.
    const Dataset &reads = pass.table();
    pass.write(result, column, [&](const Dataset::RowView &, int r) {
        return substituteColumnReferences(reads, references, RowIndex(r), templateText);
    });
    // Without rows no text was built, so an ambiguous name had no effect worth a warning.
    if (input.hasRows()) {
        const QStringList ambiguous = columnReferenceUse(input, templateText).ambiguous;
        if (!ambiguous.isEmpty())
            m_warningMessages.append(
                QStringLiteral("Ambiguous column name(s): %1, first column with name used")
                    .arg(ambiguous.join(QStringLiteral(", "))));
    }
    // An empty name leaves the appended column with the name it already has.
    if (!newName->stringValue().isEmpty())
        result.setColumnName(column, newName->stringValue());
    m_resultText = QStringLiteral("%1 evaluated").arg(formatInteger(rowCount, true));
    return result;
}

QString TransformSubstitute::description() const
{
    return QStringLiteral("Substitute column values into text.");
}
