#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QLabel>

// Stands for a parameter type whose editor is not available: shows the parameter's label, never
// stores and is never busy, so the parameter keeps the value it was given.
class PlaceholderParameterWidget : public QLabel, public ParameterWidget
{
    Q_OBJECT

public:
    PlaceholderParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    bool isUserBusy() const override { return false; }
    void updateIcons() override { }
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;
};
