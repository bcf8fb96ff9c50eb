/*
 * A date editor bound to a parameter; it never reports the user as busy and has no icons to
 * refresh, so those two overrides do nothing.
 */
#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QDateEdit>

class DateParameterWidget : public QDateEdit, public ParameterWidget
{
    Q_OBJECT

public:
    DateParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    bool isUserBusy() const override { return false; }
    void updateIcons() override { }
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

private slots:
    void onChanged();
};
