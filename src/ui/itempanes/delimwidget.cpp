/*
 * Combines a combo of delimiters with a one-character edit that shows only while Custom is chosen.
 * Each combo item carries its Delimiter as a number, and delimiter() reads that instead of the
 * position, so the list order is free to differ between inputs and outputs. A new choice passes
 * through onComboChanged(), which updates the edit before it emits delimChanged(); typing in the
 * edit emits the signal directly.
 */
#include "delimwidget.h"

#include "ui/appaccess.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>

DelimWidget::DelimWidget(QWidget *parent, Delimiter delimiter, QChar customDelimiter, bool forInput)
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
    for (Delimiter item : delimiterOrder(forInput, true, true))
        m_comboBox->addItem(delimiterName(item), int(item));
    // findData() returns -1 for a delimiter that is not offered; the combo then stays on its first
    // item. The slot is connected further down, so this initial choice emits no delimChanged().
    const int current = m_comboBox->findData(int(delimiter));
    if (current >= 0)
        m_comboBox->setCurrentIndex(current);
    m_comboBox->setToolTip(QStringLiteral("Choose the delimiter used to separate values in a row.\nChoose "
                                          "'%1' for a delimiter not on the list.")
                               .arg(delimiterName(Delimiter::Custom))
                           + (forInput ? QStringLiteral("\n'Automatic' makes an intelligent guess.")
                                       : QStringLiteral("\nIf in doubt, choose Comma.")));
    QSizePolicy comboPolicy(QSizePolicy::Expanding, m_comboBox->sizePolicy().verticalPolicy());
    comboPolicy.setHorizontalStretch(1);
    m_comboBox->setSizePolicy(comboPolicy);
    installMouseWheelFilter(m_comboBox);
    layout->addWidget(m_comboBox);
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DelimWidget::onComboChanged);

    m_customEdit = new HighlightEmptyLineEdit(this);
    m_customEdit->setMaxLength(1);
    m_customEdit->setText(customDelimiter.isNull() ? QString() : QString(customDelimiter));
    m_customEdit->setToolTip(QStringLiteral("Set the custom delimiter."));
    m_customEdit->setMaximumWidth(3 * fontMetrics().horizontalAdvance(QLatin1Char('X')));
    layout->addWidget(m_customEdit);
    // textEdited fires only for the user's typing, so setting the text from code does not report a
    // change.
    connect(m_customEdit, &QLineEdit::textEdited, this, &DelimWidget::delimChanged);

    // The "this->" is needed because the constructor parameter of the same name hides the method.
    m_customEdit->setVisible(this->delimiter() == Delimiter::Custom);
}

Delimiter DelimWidget::delimiter() const
{
    return fromInt<Delimiter>(m_comboBox->currentData().toInt());
}

QChar DelimWidget::customDelimiter() const
{
    const QString text = m_customEdit->text();
    return text.isEmpty() ? QChar() : text.at(0);
}

void DelimWidget::onComboChanged()
{
    m_customEdit->setVisible(delimiter() == Delimiter::Custom);
    emit delimChanged();
}
