/*
 * Wraps the general column choices dialog for ExcelCellType: the formats go in as integers and
 * formats() turns the chosen combo indexes back into the enum. This needs the order of the
 * excelFormats() choices to match the enum's numbers.
 */
#include "ui/itempanes/excelcolumnformatsdialog.h"

#include "ui/itempanes/columnchoicefamily.h"

ExcelColumnFormatsDialog::ExcelColumnFormatsDialog(QWidget *parent, const QStringList &columnNames,
                                                   const QList<ExcelCellType> &formats)
    : ColumnChoicesDialog(parent, ColumnChoiceFamily::excelFormats(), columnNames,
                          excelCellTypesToInts(formats))
{ }

QList<ExcelCellType> ExcelColumnFormatsDialog::formats() const
{
    QList<ExcelCellType> result;
    for (int value : values())
        result.append(fromInt<ExcelCellType>(value));
    return result;
}
