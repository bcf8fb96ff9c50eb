#pragma once

#include "ui/parameters/parameterwidget.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"

class Node;

class SingleColumnFilteredParameterWidget : public SingleColumnFilteredWidget, public ParameterWidget
{
    Q_OBJECT

public:
    SingleColumnFilteredParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    bool isUserBusy() const override { return SingleColumnFilteredWidget::isUserBusy(); }
    void updateIcons() override { SingleColumnFilteredWidget::updateIcons(); }
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

private slots:
    void onChanged();
};

// The node a column parameter is bound to, when it has processed; else null.
Node *processedNode(const Parameter *parameter);
// The names and the sample values of the node's columns, as the column pickers show them.
QStringList columnSamples(const Node *node);
