#pragma once

#include "core/enums.h"
#include "ui/itempanes/columnchoicesdialog.h"

// The cell format of each column of an Excel output.
class ExcelColumnFormatsDialog : public ColumnChoicesDialog
{
    Q_OBJECT

public:
    ExcelColumnFormatsDialog(QWidget *parent, const QStringList &columnNames,
                             const QList<ExcelCellType> &formats);

    QList<ExcelCellType> formats() const;
};
