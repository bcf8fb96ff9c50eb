/*
 * Offers columns as two-line entries and frames itself while entry 0, which counts as no
 * selection, is current. The sample text is stored as user data, where the delegate finds its
 * second line. Both filling methods block signals, so a caller must react to the new index itself.
 */
#include "ui/widgets/columncombobox.h"

#include "services/signalblocker.h"
#include "ui/appaccess.h"
#include "ui/widgets/attentionmark.h"
#include "ui/widgets/columncombodelegate.h"

ColumnComboBox::ColumnComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // The width does not follow the longest entry, so long names cannot stretch the surrounding
    // layout.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumWidth(100);
    setItemDelegate(new ColumnComboDelegate(this));
    installMouseWheelFilter(this);
}

void ColumnComboBox::setColumns(const QStringList &names, const QStringList &samples, int current)
{
    SignalBlocker blocker(this);
    clear();
    for (int i = 0; i < names.size(); ++i)
        addItem(names.at(i), samples.value(i));
    setCurrentIndex(current >= 0 && current < count() ? current : 0);
}

void ColumnComboBox::setHighlightIfNoneSelected(bool on)
{
    m_highlightIfNoneSelected = on;
    update();
}

void ColumnComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    // An empty box has index -1 and so gets no frame.
    if (m_highlightIfNoneSelected && isEnabled() && currentIndex() == 0)
        paintAttentionFrame(this, 2);
}

int ColumnComboBox::addNumberedColumn(int number)
{
    SignalBlocker blocker(this);
    addItem(tr("Column %1").arg(number), QString());
    setCurrentIndex(count() - 1);
    return currentIndex();
}
