#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The first-run welcome: read the quick start guide, or go on.
class GettingStartedDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GettingStartedDialog(QWidget *parent = nullptr);

    QPushButton *quickStartButton() const { return m_quickStartButton; }
    QPushButton *continueButton() const { return m_continueButton; }

public slots:
    void onQuickStart();
    void onContinue();

private:
    QLabel *m_imageLabel = nullptr;
    QPushButton *m_quickStartButton = nullptr;
    QPushButton *m_continueButton = nullptr;
};
