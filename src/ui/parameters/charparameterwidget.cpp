#include "ui/parameters/charparameterwidget.h"

#include "services/signalblocker.h"
#include "transforms/parameter.h"
#include "ui/appaccess.h"
#include "ui/parameters/selectionparameterwidget.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QComboBox>
#include <QHBoxLayout>

CharParameterWidget::CharParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent)
    , ParameterWidget(parameter)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);

    m_combo = new QComboBox(this);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->addItems({tr("Zeros"), tr("Spaces"), tr("<Other>")});
    installMouseWheelFilter(m_combo);
    layout->addWidget(m_combo);

    m_edit = new HighlightEmptyLineEdit(this);
    m_edit->setMaxLength(1);
    m_edit->setMaximumWidth(3 * fontMetrics().horizontalAdvance(QLatin1Char('X')));
    m_edit->setToolTip(tr("Type any single character."));
    m_edit->setVisible(false);
    layout->addWidget(m_edit);

    updateFromParameter();
    connect(m_combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CharParameterWidget::onComboChanged);
    connect(m_edit, &QLineEdit::textEdited, this, &CharParameterWidget::onChanged);
}

void CharParameterWidget::updateFromParameter()
{
    if (!parameter())
        return;
    SignalBlocker blocker(this);
    blocker.add(m_combo);
    blocker.add(m_edit);
    const QChar c = parameter()->charValue();
    const int mode = c == QLatin1Char('0') ? Zeros : c == QLatin1Char(' ') ? Spaces : Other;
    m_combo->setCurrentIndex(mode);
    if (c.isNull())
        m_edit->clear();
    else
        m_edit->setText(QString(c));
    // Hidden until shown with its parent when the widget is not shown yet.
    m_edit->setVisible(mode == Other);
    if (!parameter()->toolTip().isEmpty())
        m_combo->setToolTip(parameter()->toolTip());
}

bool CharParameterWidget::isUserBusy() const
{
    return isComboPopupVisible(m_combo);
}

QVariant CharParameterWidget::value() const
{
    switch (m_combo->currentIndex()) {
    case Zeros:
        return QChar(QLatin1Char('0'));
    case Spaces:
        return QChar(QLatin1Char(' '));
    default:
        return m_edit->text().isEmpty() ? QChar() : m_edit->text().at(0);
    }
}

void CharParameterWidget::onComboChanged()
{
    m_edit->setVisible(m_combo->currentIndex() == Other);
    storeValue();
    selectOtherText();
    emit parameterValueChanged(true);
}

void CharParameterWidget::onChanged()
{
    storeValue();
    selectOtherText();
    emit parameterValueChanged(true);
}

// Keeping the character selected lets the next typed one replace it.
void CharParameterWidget::selectOtherText()
{
    if (m_combo->currentIndex() != Other)
        return;
    m_edit->selectAll();
    m_edit->setFocus(Qt::OtherFocusReason);
}
