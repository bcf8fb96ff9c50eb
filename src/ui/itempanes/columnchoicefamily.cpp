/*
 * Holds the two descriptions that per-column choices are built from, one for Excel formats and one
 * for JSON types. Each is made at the first call, then shared by const reference until the program
 * ends. The mode and value names come from the enums' order lists, so a name's position in a list
 * is also its value's position in that order.
 */
#include "ui/itempanes/columnchoicefamily.h"

#include "core/enums.h"

namespace {

// Keeps order and length: an order of A, B gives name(A), name(B), so a combo box index can be
// looked up in the same order list.
template<typename Enum>
QStringList namesInOrder(const QList<Enum> &order, QString (*name)(Enum))
{
    QStringList names;
    for (Enum value : order)
        names.append(name(value));
    return names;
}

} // namespace

const ColumnChoiceFamily &ColumnChoiceFamily::excelFormats()
{
    // The values are matched to the struct's fields by position. Nine of the eleven are plain
    // strings, so two in the wrong order would still compile and show up as swapped texts; a new
    // field needs its value at the same place in both families.
    static const ColumnChoiceFamily family {
        namesInOrder(excelFormatsModeOrder(), &excelFormatsModeName),
        QStringLiteral(
            "Choose whether to set Excel cell formats automatically (based on column contents), to "
            "'General' format or choose by column."),
        QStringLiteral("Set the Excel cell formats by column."),
        namesInOrder(excelCellTypeOrder(), &excelCellTypeName),
        QStringLiteral("ExcelColumnFormatsDialog"),
        QStringLiteral("Excel Column Formats"),
        QStringLiteral("Set the Excel cell format for each column.\nFormula values should start with =."),
        QStringLiteral("Quickly set Excel cell formats for multiple columns."),
        QStringLiteral("Excel cell format to set."),
        QStringLiteral("Excel Format"),
        QStringLiteral("excel_col_formats_window_geometry")};
    return family;
}

const ColumnChoiceFamily &ColumnChoiceFamily::jsonTypes()
{
    // The mode order must keep the choice by column at the same position as for Excel, since the
    // mode widget compares one index for both families.
    static const ColumnChoiceFamily family {
        namesInOrder(jsonTypesModeOrder(), &jsonTypesModeName),
        QStringLiteral("Choose whether to set JSON value types automatically (based on column contents), all "
                       "as strings or choose manually by column."),
        QStringLiteral("Set the JSON types by column."),
        namesInOrder(jsonTypeOrder(), &jsonTypeName),
        QStringLiteral("JsonColumnTypesDialog"),
        QStringLiteral("JSON Column Types"),
        QStringLiteral("Set the JSON type for each column."),
        QStringLiteral("Quickly set the JSON type for multiple columns."),
        QStringLiteral("JSON type to set."),
        QStringLiteral("JSON Type"),
        QStringLiteral("json_col_types_window_geometry")};
    return family;
}
