#include "ui/parameters/unresolvedcolumn.h"

#include "ui/parameters/singlecolumnfilteredwidget.h"

namespace {

const char unresolvedColumnProperty[] = "unresolvedColumn";

} // namespace

void keepUnresolvedColumn(SingleColumnFilteredWidget *picker, ColumnId column)
{
    if (!picker || column.isNull() || picker->currentIndex() != 0)
        return;
    picker->setProperty(unresolvedColumnProperty, column.toVariant());
    picker->setHighlightIfNoneSelected(true);
    QObject::connect(picker, &SingleColumnFilteredWidget::currentIndexChanged, picker, [picker] {
        picker->setProperty(unresolvedColumnProperty, QVariant());
        picker->setHighlightIfNoneSelected(false);
    });
}

ColumnId resolvedPickerColumn(const SingleColumnFilteredWidget *picker, ColumnId picked)
{
    const QVariant unresolved = picker->property(unresolvedColumnProperty);
    if (unresolved.isValid() && picker->currentIndex() == 0)
        return ColumnId::fromVariant(unresolved);
    return picked;
}
