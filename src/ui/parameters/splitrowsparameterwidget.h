#pragma once

#include "ui/parameters/parameterwidget.h"
#include "ui/parameters/splitrowswidget.h"

// The editor of a split rows parameter: the form, stored at every change.
class SplitRowsParameterWidget : public SplitRowsWidget, public ParameterWidget
{
    Q_OBJECT

public:
    SplitRowsParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    bool isUserBusy() const override { return isPopupShown(); }
    void updateIcons() override { }
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

private slots:
    void onChanged();
};
