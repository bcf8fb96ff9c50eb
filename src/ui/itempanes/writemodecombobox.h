#pragma once

#include <QComboBox>

// The write mode choice; "Disabled" is drawn in the attention colour while the list is closed.
class WriteModeComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit WriteModeComboBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
