/*
 * Sets up the mode chooser with the excelFormats() family; all behaviour is inherited.
 */
#include "ui/itempanes/excelcolumnformatswidget.h"

#include "ui/itempanes/columnchoicefamily.h"

ExcelColumnFormatsWidget::ExcelColumnFormatsWidget(QWidget *parent, int mode)
    : ColumnChoiceModeWidget(parent, ColumnChoiceFamily::excelFormats(), mode)
{ }
