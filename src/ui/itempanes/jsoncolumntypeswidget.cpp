/*
 * Sets up the base mode widget with the JSON column type choices.
 */
#include "ui/itempanes/jsoncolumntypeswidget.h"

#include "ui/itempanes/columnchoicefamily.h"

JsonColumnTypesWidget::JsonColumnTypesWidget(QWidget *parent, int mode)
    : ColumnChoiceModeWidget(parent, ColumnChoiceFamily::jsonTypes(), mode)
{ }
