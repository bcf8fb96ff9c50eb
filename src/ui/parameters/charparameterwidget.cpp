#include "ui/parameters/charparameterwidget.h"

#include "core/textutil.h"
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
    // Room for the two halves of a character beyond the basic plane.
    m_edit->setMaxLength(2);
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
    const QString c = parameter()->characterValue();
    const int mode = c == QLatin1String("0") ? Zeros : c == QLatin1String(" ") ? Spaces : Other;
    m_combo->setCurrentIndex(mode);
    m_edit->setText(c);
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
        return Parameter::characterVariant(m_edit->text());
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
    // Two characters fit in the field: only the first is kept.
    const QString first = midCharacters(m_edit->text(), 0, 1);
    if (first != m_edit->text())
        m_edit->setText(first);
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
