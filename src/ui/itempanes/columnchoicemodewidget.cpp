/*
 * Shows a family's modes in a combo box, with a button beside it that appears for the mode chosen
 * by column. A change of mode updates the button and is then passed on as comboChanged(); a click
 * on the button goes out as manualEditClicked(), and opening an editor is left to the receiver.
 */
#include "ui/itempanes/columnchoicemodewidget.h"

#include "ui/appaccess.h"
#include "ui/itempanes/columnchoicefamily.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

// A position in the family's modeNames, counted from 0: the third entry has to be the choice by
// column in each family.
constexpr int manualMode = 2;

} // namespace

ColumnChoiceModeWidget::ColumnChoiceModeWidget(QWidget *parent, const ColumnChoiceFamily &family, int mode)
    : QWidget(parent)
{
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);

    m_combo = new QComboBox(this);
    // Long mode names don't set the width, so the box can shrink with a narrow pane.
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->addItems(family.modeNames);
    // Set before the signal is connected, so the starting mode is not reported as a change. This
    // is also why the constructor calls updateEditButton() itself.
    m_combo->setCurrentIndex(mode);
    m_combo->setToolTip(family.modeToolTip);
    QSizePolicy comboPolicy = m_combo->sizePolicy();
    comboPolicy.setHorizontalPolicy(QSizePolicy::Preferred);
    comboPolicy.setHorizontalStretch(1);
    m_combo->setSizePolicy(comboPolicy);
    installMouseWheelFilter(m_combo);
    layout->addWidget(m_combo);
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ColumnChoiceModeWidget::onComboChanged);

    m_editButton = new QToolButton(this);
    m_editButton->setText(QString(QChar(0x2026)));
    m_editButton->setToolTip(family.editToolTip);
    m_editButton->setMaximumHeight(sizeHintHeight(m_combo));
    layout->addWidget(m_editButton);
    connect(m_editButton, &QToolButton::clicked, this, &ColumnChoiceModeWidget::manualEditClicked);

    updateEditButton();
}

int ColumnChoiceModeWidget::currentIndex() const
{
    return m_combo->currentIndex();
}

void ColumnChoiceModeWidget::onComboChanged()
{
    // The button is updated first, so receivers of comboChanged() find the widget in its new
    // state.
    updateEditButton();
    emit comboChanged();
}

void ColumnChoiceModeWidget::updateEditButton()
{
    m_editButton->setVisible(m_combo->currentIndex() == manualMode);
}
