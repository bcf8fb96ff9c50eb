/*
 * Joins the checkable column list to the parameter editor interface. The list's own virtual
 * onChanged is overridden here, so item clicks, select all, unselect all and setCheckedColumns all
 * reach this class through one slot.
 */
#pragma once

#include "ui/parameters/multiplecolumnswidget.h"
#include "ui/parameters/parameterwidget.h"

class MultipleColumnsParameterWidget : public MultipleColumnsWidget, public ParameterWidget
{
    Q_OBJECT

public:
    MultipleColumnsParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    bool isUserBusy() const override { return false; }
    void updateIcons() override { MultipleColumnsWidget::updateIcons(); }
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onChanged() override;
    void onWand();
};
