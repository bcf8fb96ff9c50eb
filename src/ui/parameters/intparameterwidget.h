/*
 * Joins a spin box with the parameter interface, so that an integer setting can be loaded, shown
 * and read back as a QVariant.
 */
#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QSpinBox>

class IntParameterWidget : public QSpinBox, public ParameterWidget
{
    Q_OBJECT

public:
    IntParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    bool isUserBusy() const override { return false; }
    void updateIcons() override { }
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void onChanged();
};
