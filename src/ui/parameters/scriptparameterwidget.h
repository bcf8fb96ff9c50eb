#pragma once

#include "ui/parameters/parameterwidget.h"
#include "ui/parameters/scriptwidget.h"

// The per-row script of a transform. Every keystroke is stored without restarting the processing
// delay; the script runs on Evaluate or when the editor is hidden with unevaluated changes.
class ScriptParameterWidget : public ScriptWidget, public ParameterWidget
{
    Q_OBJECT

public:
    ScriptParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    bool isUserBusy() const override;
    void updateIcons() override { ScriptWidget::updateIcons(); }
    QVariant value() const override;

    void setEvaluateButtonVisible(bool visible);
    void setEvaluatePending(bool on);
    bool isEvaluatePending() const { return m_evalPending; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onScriptChange();
    void onEval();
    void onColumnValueChanged();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    bool m_evalPending = false;
};

// The references the script editor offers for columns with these display names, in column order:
// "$(name)", or the column number (or the ambiguous-name marker) for a repeated name.
QStringList scriptColumnReferences(const QStringList &names);
