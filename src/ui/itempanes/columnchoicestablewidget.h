#pragma once

#include "ui/parameters/tablewidget.h"

struct ColumnChoiceFamily;

// The columns and, beside each, a combo with the family's choices; a value is a combo index.
class ColumnChoicesTableWidget : public TableWidget
{
    Q_OBJECT

public:
    ColumnChoicesTableWidget(QWidget *parent, const ColumnChoiceFamily &family);

    // One row per name; a row without a value, or with a value out of range, takes the first.
    void setValues(const QStringList &names, const QList<int> &values);
    // Per row with a combo, its index.
    QList<int> values() const;
    void setValue(int row, int value);

private:
    QStringList m_valueNames;
};
