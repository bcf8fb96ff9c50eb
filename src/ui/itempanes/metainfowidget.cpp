/*
 * Shows a combo box for where the meta information goes and a button that opens MetaInfoTextDialog
 * for its text and column name. The values live in this widget; editText passes them to the dialog
 * and takes them back only when it is accepted. Both slots report through changed(), after which
 * the owner can read the new values.
 */
#include "metainfowidget.h"

#include "core/enums.h"
#include "ui/appaccess.h"
#include "ui/itempanes/metainfotextdialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

MetaInfoWidget::MetaInfoWidget(QWidget *parent, int position, const QString &text, const QString &columnName,
                               bool fileVariables)
    : QWidget(parent)
    , m_text(text)
    , m_columnName(columnName)
    , m_fileVariables(fileVariables)
{
    QSizePolicy policy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(0, 0, 0, 0);

    m_comboBox = new QComboBox(this);
    for (MetaInfoPosition item : metaInfoPositionOrder())
        m_comboBox->addItem(metaInfoPositionName(item));
    // The position is used as the item index here and in position(), so metaInfoPositionOrder has
    // to list the values in their numeric order.
    m_comboBox->setCurrentIndex(position);
    m_comboBox->setToolTip(QStringLiteral("Choose whether to add meta information and where to display it."));
    QSizePolicy comboPolicy(QSizePolicy::Preferred, m_comboBox->sizePolicy().verticalPolicy());
    comboPolicy.setHorizontalStretch(1);
    m_comboBox->setSizePolicy(comboPolicy);
    installMouseWheelFilter(m_comboBox);
    layout->addWidget(m_comboBox);

    m_editButton = new QToolButton(this);
    m_editButton->setText(QStringLiteral("\u2026"));
    m_editButton->setToolTip(QStringLiteral("Edit the meta information to display."));
    m_editButton->setMaximumHeight(sizeHintHeight(m_comboBox));
    layout->addWidget(m_editButton);

    m_editButton->setVisible(m_comboBox->currentIndex() != int(MetaInfoPosition::NotAdded));
    m_previousPosition = m_comboBox->currentIndex();
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MetaInfoWidget::onShowChanged);
    connect(m_editButton, &QToolButton::clicked, this, &MetaInfoWidget::onExpandClicked);
}

int MetaInfoWidget::position() const
{
    return m_comboBox->currentIndex();
}

bool MetaInfoWidget::editText()
{
    // The column name row is offered only for EveryRow; in the other positions the dialog hands
    // the name back as it was.
    MetaInfoTextDialog dialog(this, m_text, m_columnName, m_fileVariables,
                              position() == int(MetaInfoPosition::EveryRow));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_text = dialog.text();
    m_columnName = dialog.columnName();
    return true;
}

void MetaInfoWidget::onShowChanged()
{
    const int current = position();
    const int notAdded = int(MetaInfoPosition::NotAdded);
    m_editButton->setVisible(current != notAdded);
    // Leaving NotAdded opens the text dialog at once. Cancelling it keeps the old text, but the
    // new position stands and is reported below.
    if (m_previousPosition == notAdded && current != notAdded && editText())
        emit changed();
    m_previousPosition = current;
    emit changed();
}

void MetaInfoWidget::onExpandClicked()
{
    if (editText())
        emit changed();
}
