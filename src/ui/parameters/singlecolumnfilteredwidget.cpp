/*
 * Swaps two boxes in one place: a plain column combo that holds the selection, and a completer box
 * that is shown while the filter button is checked. onToggled() hides the combo and opens the
 * completer with the current name; onCompleterFinished() carries the chosen entry back to the
 * combo and restores it. The combo's index is the widget's index, and its changes are relayed as
 * currentIndexChanged. The completer may lack the combo's first entry, so m_noneEntryFirst decides
 * the offset of one between their positions.
 */
#include "ui/parameters/singlecolumnfilteredwidget.h"

#include "core/theming.h"
#include "services/signalblocker.h"
#include "ui/appaccess.h"
#include "ui/parameters/selectionparameterwidget.h"
#include "ui/widgets/columncombobox.h"
#include "ui/widgets/completercombobox.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

SingleColumnFilteredWidget::SingleColumnFilteredWidget(QWidget *parent, bool compact)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(1, 1, 1, 1);

    m_filterButton = new QToolButton(this);
    m_filterButton->setCheckable(true);
    m_filterButton->setToolTip(tr("Click this button and start typing to filter by column name."));
    m_filterButton->setIcon(themedIcon(QStringLiteral("filter@2x.png")));
    layout->addWidget(m_filterButton);

    m_comboBox = new ColumnComboBox(this);
    installMouseWheelFilter(m_comboBox);
    if (compact) {
        m_comboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_comboBox->setAttribute(Qt::WA_MacSmallSize);
    }
    layout->addWidget(m_comboBox);

    m_completerComboBox = new CompleterComboBox(this);
    m_completerComboBox->setToolTip(
        tr("Type to see filtered columns, select the desired column and press Return."));
    m_completerComboBox->hide();
    layout->addWidget(m_completerComboBox);

    setFocusProxy(m_filterButton);
    // Relayed signal to signal, so blocking this widget's signals silences the combo for outside
    // listeners too.
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SingleColumnFilteredWidget::currentIndexChanged);
    connect(m_filterButton, &QToolButton::toggled, this, &SingleColumnFilteredWidget::onToggled);
    connect(m_completerComboBox, &CompleterComboBox::finished, this,
            &SingleColumnFilteredWidget::onCompleterFinished);
}

SingleColumnFilteredWidget::~SingleColumnFilteredWidget()
{
    // The children lose the focus while they are destroyed; this widget must not hear of it.
    disconnect(m_completerComboBox, nullptr, this, nullptr);
}

void SingleColumnFilteredWidget::setColumns(const QStringList &names, const QStringList &samples, int current)
{
    SignalBlocker blocker(this);
    blocker.add(m_completerComboBox);
    m_comboBox->clear();
    m_completerComboBox->clear();
    // One name more than samples marks a leading no-column entry: 3 names with 2 samples set the
    // flag. An empty sample is then put in front so that both lists line up again.
    m_noneEntryFirst = names.size() == samples.size() + 1;
    QStringList allSamples = samples;
    if (m_noneEntryFirst)
        allSamples.prepend(QString());
    m_comboBox->setColumns(names, allSamples, current);
    // The shorter list sets the limit, so a missing sample cannot lead to a read past the end.
    const int last = std::min(names.size(), allSamples.size());
    for (int i = m_noneEntryFirst ? 1 : 0; i < last; ++i)
        m_completerComboBox->addItem(names.at(i), allSamples.at(i));
    // Adding the first item to a combo box makes it current. Index -1 stands for nothing chosen,
    // which onCompleterFinished() relies on to keep the old selection.
    m_completerComboBox->setCurrentIndex(-1);
    m_completerComboBox->hide();
}

int SingleColumnFilteredWidget::addNumberedColumn(int number)
{
    SignalBlocker blocker(this);
    return m_comboBox->addNumberedColumn(number);
}

int SingleColumnFilteredWidget::currentIndex() const
{
    return m_comboBox->currentIndex();
}

void SingleColumnFilteredWidget::setCurrentIndex(int index)
{
    if (m_comboBox->count() == 0)
        return;
    // Negative indexes fall back to position 0 as well.
    m_comboBox->setCurrentIndex(index >= 0 && index < m_comboBox->count() ? index : 0);
}

int SingleColumnFilteredWidget::count() const
{
    return m_comboBox->count();
}

QString SingleColumnFilteredWidget::itemText(int index) const
{
    return m_comboBox->itemText(index);
}

bool SingleColumnFilteredWidget::isPopupVisible() const
{
    return isComboPopupVisible(m_comboBox);
}

bool SingleColumnFilteredWidget::isUserBusy() const
{
    // A checked filter button counts as busy even with no popup open, since the user may be in the
    // middle of typing a name.
    return m_filterButton->isChecked() || isPopupVisible();
}

void SingleColumnFilteredWidget::setHighlightIfNoneSelected(bool on)
{
    m_comboBox->setHighlightIfNoneSelected(on);
}

void SingleColumnFilteredWidget::setHorizontalStretch(int stretch)
{
    // sizePolicy() returns a copy, so the change has no effect until it is set back.
    QSizePolicy policy = m_comboBox->sizePolicy();
    policy.setHorizontalStretch(stretch);
    m_comboBox->setSizePolicy(policy);
}

// Hides QWidget::setToolTip(), which is not virtual: a call through a QWidget pointer sets the tip
// of the whole widget instead. The filter button and the completer keep their own tips.
void SingleColumnFilteredWidget::setToolTip(const QString &text)
{
    m_comboBox->setToolTip(text);
}

void SingleColumnFilteredWidget::updateIcons()
{
    m_filterButton->setIcon(themedIcon(QStringLiteral("filter@2x.png")));
}

void SingleColumnFilteredWidget::onToggled(bool on)
{
    if (!on) {
        onCompleterFinished();
        return;
    }
    m_comboBox->hide();
    const int current = m_comboBox->currentIndex();
    // The no-column entry is passed on as empty text, so its caption is not used as a filter.
    const QString text = m_noneEntryFirst && current == 0 ? QString() : m_comboBox->currentText();
    {
        SignalBlocker blocker(m_completerComboBox);
        m_completerComboBox->setCurrentIndex(-1);
        m_completerComboBox->lineEdit()->setText(text);
    }
    // With the old name selected, the first key typed replaces it.
    if (!text.isEmpty())
        m_completerComboBox->lineEdit()->selectAll();
    m_completerComboBox->show();
    m_completerComboBox->setFocus(Qt::OtherFocusReason);
}

// Reached when the completer reports that it is finished and when the filter button is unchecked.
// Without a chosen entry the combo keeps its selection.
void SingleColumnFilteredWidget::onCompleterFinished()
{
    const int chosen = m_completerComboBox->currentIndex();
    // Completer position 1 is combo position 2 when the combo has a leading no-column entry, else
    // position 1.
    if (chosen != -1)
        m_comboBox->setCurrentIndex(chosen + (m_noneEntryFirst ? 1 : 0));
    m_completerComboBox->hide();
    m_comboBox->show();
    m_comboBox->setFocus(Qt::OtherFocusReason);
    // Unchecking emits toggled(false), which runs this method once more through onToggled(). That
    // pass finds the button already unchecked, so no further signal follows.
    m_filterButton->setChecked(false);
}
