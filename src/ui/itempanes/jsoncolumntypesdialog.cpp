/*
 * Wraps the generic per-column choice dialog for JSON: the constructor turns the JsonType list
 * into ints for the base, and types() casts the chosen ints back.
 */
#include "ui/itempanes/jsoncolumntypesdialog.h"

#include "ui/itempanes/columnchoicefamily.h"

JsonColumnTypesDialog::JsonColumnTypesDialog(QWidget *parent, const QStringList &columnNames,
                                             const QList<JsonType> &types)
    : ColumnChoicesDialog(parent, ColumnChoiceFamily::jsonTypes(), columnNames, jsonTypesToInts(types))
{ }

QList<JsonType> JsonColumnTypesDialog::types() const
{
    QList<JsonType> result;
    for (int value : values())
        result.append(JsonType(value));
    return result;
}
