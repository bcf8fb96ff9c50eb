#pragma once

#include "core/enums.h"
#include "ui/itempanes/columnchoicesdialog.h"

// The value type of each column of a JSON output.
class JsonColumnTypesDialog : public ColumnChoicesDialog
{
    Q_OBJECT

public:
    JsonColumnTypesDialog(QWidget *parent, const QStringList &columnNames, const QList<JsonType> &types);

    QList<JsonType> types() const;
};
