#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QWidget>

class QLabel;
class QToolButton;
class VerifyRulesWidget;

// The editor of a Verify transform's rules: the rules tree under buttons to expand, collapse and
// uncheck it, with the number of checked rules.
class VerifyRulesParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    VerifyRulesParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    bool isUserBusy() const override;
    void updateIcons() override;
    QVariant value() const override;

    VerifyRulesWidget *tree() const { return m_tree; }
    QToolButton *expandButton() const { return m_expandButton; }
    QToolButton *collapseButton() const { return m_collapseButton; }
    QToolButton *uncheckButton() const { return m_uncheckButton; }
    QLabel *countLabel() const { return m_countLabel; }

    // The tree's style sheet for the theme in effect.
    static QString treeStyleSheet();

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

protected slots:
    void onChanged();
    void onExpandAll();
    void onCollapseAll();
    void onUncheckAll();
    void onUpdateLabel(int numChecked);

private:
    QToolButton *m_expandButton = nullptr;
    QToolButton *m_collapseButton = nullptr;
    QToolButton *m_uncheckButton = nullptr;
    QLabel *m_countLabel = nullptr;
    VerifyRulesWidget *m_tree = nullptr;
    // Uncheck all stores once at its end, not once per rule.
    bool m_storeDeferred = false;
};
