#include "transforms/other/transformuuid.h"

#include "transforms/columnwritepass.h"
#include "transforms/parameter.h"
#include "transforms/standardparameters.h"
#include "transforms/upstreamnode.h"

#include <QUuid>

namespace {

const QString UuidFormatName = QStringLiteral("Format");

// The choices of "Format", in order, with the text form each selects.
const QList<QPair<QString, QUuid::StringFormat>> &uuidForms()
{
    static const QList<QPair<QString, QUuid::StringFormat>> forms {
        {QStringLiteral("Standard"), QUuid::WithBraces},
        {QStringLiteral("Without braces"), QUuid::WithoutBraces},
        {QStringLiteral("Without braces or dashes"), QUuid::Id128}};
    return forms;
}

} // namespace

TransformUUID::TransformUUID()
    : Transform(TransformType::UUID)
{ }

QSet<QString> TransformUUID::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("uuid") << QStringLiteral("unique") << QStringLiteral("universally")
          << QStringLiteral("identifier") << QStringLiteral("guid") << QStringLiteral("globally");
    return words;
}

void TransformUUID::defineParameters(const QList<UpstreamNode *> &upstream, bool remember)
{
    Transform::defineParameters(upstream, remember);
    Parameter *newName = newNameParameter(*this);
    addParameter(newName);

    QStringList choices;
    for (const auto &form : uuidForms())
        choices.append(form.first);
    auto *format = new Parameter(ParameterType::Selection, UuidFormatName, QStringLiteral("Format"),
                                 choices.first(), choices);
    format->setToolTip(QStringLiteral("Format of the UUIDs."));
    rememberParameter(remember, format);
    addParameter(format);
}

Transform *TransformUUID::clone() const
{
    return cloneParametersInto(new TransformUUID);
}

Dataset TransformUUID::execute(const QList<UpstreamNode *> &upstream, bool *error)
{
    Q_UNUSED(error)
    const Parameter *newName = parameter(NewNameParameterName);
    const Parameter *format = parameter(UuidFormatName);
    if (upstream.size() != 1 || !newName || !format)
        return Dataset();

    Dataset result = upstream.first()->dataset();
    result.appendColumn();
    const ColumnIndex column = result.lastColumn();
    const int index = format->selectionIndex();
    const QUuid::StringFormat form
        = index >= 0 && index < uuidForms().size() ? uuidForms().at(index).second : QUuid::WithBraces;
    // Each row draws from the system's generator on its own, so a large table's rows are shared
    // out to threads; the column is written whole beside the blocks of a table still in them.
    ColumnWritePass pass(*this, upstream.first()->dataset(), true);
    pass.write(result, column,
               [form](const Dataset::RowView &, int) { return QUuid::createUuid().toString(form); });
    if (!newName->stringValue().isEmpty())
        result.setColumnName(column, newName->stringValue());
    m_resultText = QStringLiteral("1 col added");
    return result;
}

QString TransformUUID::description() const
{
    return QStringLiteral("Add a new column, filled with Universally Unique Identifiers.");
}
