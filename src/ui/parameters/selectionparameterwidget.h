/*
 * Joins a combo box to the parameter interface, so that a parameter with a fixed list of choices
 * can be loaded, read and watched like other parameters.
 */
#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QComboBox>

class SelectionParameterWidget : public QComboBox, public ParameterWidget
{
    Q_OBJECT

public:
    SelectionParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    bool isUserBusy() const override;
    // Nothing to refresh, as the choices are added as plain text.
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

// True while the popup list of combo is open.
bool isComboPopupVisible(const QComboBox *combo);
