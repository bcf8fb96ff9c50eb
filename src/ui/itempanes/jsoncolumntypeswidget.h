#pragma once

#include "ui/itempanes/columnchoicemodewidget.h"

// How a JSON output types its values: automatically, all strings, or chosen per column.
class JsonColumnTypesWidget : public ColumnChoiceModeWidget
{
    Q_OBJECT

public:
    JsonColumnTypesWidget(QWidget *parent, int mode);
};
