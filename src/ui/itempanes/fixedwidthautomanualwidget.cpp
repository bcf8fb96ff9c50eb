/*
 * Pairs an Automatic/Manual combo with an edit button that is visible only in manual mode. The
 * combo item's data holds the ColumnWidthsMode, from which mode() and isAutomatic() derive their
 * answers. A change of the combo updates the button first and then emits comboChanged(), so
 * receivers see the button in its new state; a click on the button is passed on as
 * manualEditClicked().
 */
#include "fixedwidthautomanualwidget.h"

#include "core/enums.h"
#include "ui/appaccess.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

FixedWidthAutoManualWidget::FixedWidthAutoManualWidget(QWidget *parent, bool automatic)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);

    m_comboBox = new QComboBox(this);
    m_comboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (ColumnWidthsMode item : {ColumnWidthsMode::Automatic, ColumnWidthsMode::Manual})
        m_comboBox->addItem(columnWidthsModeName(item), int(item));
    // The positions follow the loop above: 0 is Automatic and 1 is Manual. A change of that order
    // has to be made here too.
    m_comboBox->setCurrentIndex(automatic ? 0 : 1);
    m_comboBox->setToolTip(
        QStringLiteral("Choose whether to set fixed column widths manually or make an intelligent guess."));
    QSizePolicy comboPolicy(QSizePolicy::Preferred, m_comboBox->sizePolicy().verticalPolicy());
    comboPolicy.setHorizontalStretch(1);
    m_comboBox->setSizePolicy(comboPolicy);
    installMouseWheelFilter(m_comboBox);
    layout->addWidget(m_comboBox);
    // Connected after the initial index is set, so construction emits no comboChanged() and the
    // slot does not run before the edit button exists.
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FixedWidthAutoManualWidget::onComboChanged);

    m_editButton = new QToolButton(this);
    m_editButton->setText(QStringLiteral("\u2026"));
    m_editButton->setToolTip(QStringLiteral("Change the column widths."));
    m_editButton->setMaximumHeight(sizeHintHeight(m_comboBox));
    m_editButton->setVisible(!isAutomatic());
    layout->addWidget(m_editButton);
    connect(m_editButton, &QToolButton::clicked, this, &FixedWidthAutoManualWidget::manualEditClicked);
}

int FixedWidthAutoManualWidget::mode() const
{
    return m_comboBox->currentData().toInt();
}

bool FixedWidthAutoManualWidget::isAutomatic() const
{
    return mode() == int(ColumnWidthsMode::Automatic);
}

void FixedWidthAutoManualWidget::onComboChanged()
{
    m_editButton->setVisible(!isAutomatic());
    emit comboChanged();
}
