#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QLabel>

// Shows a text of the transform; nothing in it is editable.
class LabelParameterWidget : public QLabel, public ParameterWidget
{
    Q_OBJECT

public:
    LabelParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    bool isUserBusy() const override { return false; }
    void updateIcons() override { }
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;
};
