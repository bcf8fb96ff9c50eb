#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QWidget>

class HighlightEmptyLineEdit;
class QComboBox;

// A pad or fill character: zeros, spaces or one typed character.
class CharParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    CharParameterWidget(QWidget *parent, Parameter *parameter);

    void updateFromParameter() override;
    bool isUserBusy() const override;
    void updateIcons() override { }
    QVariant value() const override;

    QComboBox *modeCombo() const { return m_combo; }
    HighlightEmptyLineEdit *characterEdit() const { return m_edit; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

private slots:
    void onComboChanged();
    void onChanged();

private:
    enum Mode { Zeros, Spaces, Other };
    void selectOtherText();

    QComboBox *m_combo = nullptr;
    HighlightEmptyLineEdit *m_edit = nullptr;
};
