/*
 * Remembers on a column picker, in dynamic properties, a column that it cannot show as a normal
 * choice. keepUnresolvedColumn() sets this up, and resolvedPickerColumn() gives the column back
 * while the picker's current index is that of the entry standing for it.
 */
#include "ui/parameters/unresolvedcolumn.h"

#include "transforms/parameter.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"

namespace {

const char unresolvedColumnProperty[] = "unresolvedColumn";
const char unresolvedEntryProperty[] = "unresolvedEntry";

} // namespace

void keepUnresolvedColumn(SingleColumnFilteredWidget *picker, ColumnId column)
{
    if (!picker || column.isNull())
        return;
    if (const int number = Parameter::numberOfNumberedColumn(column)) {
        // A column chosen, only not yet named: it is no missing choice to point out.
        picker->setProperty(unresolvedEntryProperty, picker->addNumberedColumn(number));
        picker->setProperty(unresolvedColumnProperty, column.toVariant());
        picker->setHighlightIfNoneSelected(false);
        return;
    }
    // Entry 0 means no column; at another index the picker shows a real choice and nothing needs
    // keeping.
    if (picker->currentIndex() != 0)
        return;
    // unresolvedEntry is not set here; an unset property reads as 0, the entry the picker shows
    // now.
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
    if (unresolved.isValid() && picker->currentIndex() == picker->property(unresolvedEntryProperty).toInt())
        return ColumnId::fromVariant(unresolved);
    return picked;
}
