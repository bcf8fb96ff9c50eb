#pragma once

#include "ui/itempanes/columnchoicemodewidget.h"

// How an Excel output formats its cells: automatically, all General, or chosen per column.
class ExcelColumnFormatsWidget : public ColumnChoiceModeWidget
{
    Q_OBJECT

public:
    ExcelColumnFormatsWidget(QWidget *parent, int mode);
};
