#pragma once

#include <QComboBox>

// A combo whose text takes the attention colour while any item but the last is chosen.
class HighlightNotLastItemCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit HighlightNotLastItemCombo(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
