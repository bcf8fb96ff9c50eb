#pragma once

#include "core/enums.h"
#include "ui/widgets/columnstablewidget.h"

// One row per upstream column: its name and what the unique transform does with it.
class UniqueTableWidget : public ColumnsTableWidget
{
    Q_OBJECT

public:
    explicit UniqueTableWidget(QWidget *parent);

    // An option outside the known ones shows no current choice and is given back unchanged until
    // the user picks one in its row.
    void setColumns(const QStringList &names, const QList<Aggregation> &options);
    QList<Aggregation> options() const;
    void setOption(int row, Aggregation option);
    int keepUniqueCount() const;
    void setFilter(const QString &text);
    void applyFilter();

private:
    QStringList m_optionTexts;
    QString m_filter;
};
