/*
 * Paints the open list of an operator combo box with full operator names in place of the model's
 * text, and makes the list wide enough for the name of DoesNotMatchRegex plus two letters.
 */
#include "ui/parameters/operatorcomboboxdelegate.h"

#include "core/enums.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

namespace {

const int operatorCount = 21;

} // namespace

OperatorComboBoxDelegate::OperatorComboBoxDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

void OperatorComboBoxDelegate::attach(QComboBox *combo)
{
    combo->setItemDelegate(new OperatorComboBoxDelegate(combo));
    const QString widest = valueOperatorName(ValueOperator::DoesNotMatchRegex) + QStringLiteral("xx");
    combo->view()->setMinimumWidth(QFontMetrics(combo->font()).boundingRect(widest).width());
}

void OperatorComboBoxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyleOptionViewItem itemOption(option);
    initStyleOption(&itemOption, index);
    // The row number is taken as the operator's value, so the combo box must list operators in
    // enum order. Rows from 21 on keep their own text.
    if (index.row() >= 0 && index.row() < operatorCount)
        itemOption.text = valueOperatorName(fromInt<ValueOperator>(index.row()));
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &itemOption, painter, nullptr);
}
