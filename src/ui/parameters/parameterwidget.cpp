/*
 * Holds what parameter editors share: null-tolerant access to the parameter, and storing the
 * editor's value inside an undo scope. Reading may go through a copy, but storing always writes to
 * m_parameter itself.
 */
#include "ui/parameters/parameterwidget.h"

#include "services/undoscope.h"
#include "transforms/parameter.h"

#include <QKeySequence>

ParameterWidget::ParameterWidget(Parameter *parameter)
    : m_parameter(parameter)
{ }

ParameterWidget::~ParameterWidget() = default;

Parameter *ParameterWidget::parameter() const
{
    if (!m_parameter || !m_parameter->showsColumnsByNumber())
        return m_parameter;
    if (!m_shown)
        m_shown.reset(m_parameter->clone());
    // The clone is made once, so its address stays the same, but its value is refreshed on each
    // call to follow the stored option.
    m_parameter->copyNumberedValue(m_shown.get());
    return m_shown.get();
}

QString ParameterWidget::parameterName() const
{
    return m_parameter ? m_parameter->name() : QString();
}

QString ParameterWidget::parameterToolTip() const
{
    return m_parameter ? m_parameter->toolTip() : QString();
}

void ParameterWidget::storeValue()
{
    if (!m_parameter)
        return;
    UndoScope scope(parameterChangeHint(m_parameter->label()));
    m_parameter->setValue(value());
}

QString parameterChangeHint(const QString &label)
{
    return label.isEmpty() ? QString() : QStringLiteral("'%1' change").arg(label);
}

QString keyTipText(const QKeySequence &key)
{
    return key.toString(QKeySequence::NativeText);
}
