#pragma once

#include <QDialog>

class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;

// Asked when memory use passes the maximum: raise the maximum and go on, or exit. Only OK with
// "Exit now" selected means exit; closing the window goes on with the offered maximum.
class InsufficientMemoryDialog : public QDialog
{
    Q_OBJECT

public:
    InsufficientMemoryDialog(QWidget *parent, double currentGb, double maximumGb);

    double newMaximumGb() const;
    bool exitChosen() const;

    // The maximum offered: above the old maximum and above the current use, so that going on does
    // not bring the question straight back.
    static double offeredMaximumGb(double currentGb, double maximumGb);

    QLabel *label() const { return m_label; }
    QRadioButton *increaseMemoryRadioButton() const { return m_increaseMemoryRadioButton; }
    QRadioButton *exitNowRadioButton() const { return m_exitNowRadioButton; }
    QDoubleSpinBox *gbMemorySpinBox() const { return m_gbMemorySpinBox; }
    QDialogButtonBox *buttonBox() const { return m_buttonBox; }

private:
    QLabel *m_label = nullptr;
    QRadioButton *m_increaseMemoryRadioButton = nullptr;
    QDoubleSpinBox *m_gbMemorySpinBox = nullptr;
    QRadioButton *m_exitNowRadioButton = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
