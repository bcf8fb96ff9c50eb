#pragma once

#include <QCheckBox>

// A check box whose text takes the attention colour while it is enabled and unchecked, so that the
// user notices that something is left out.
class HighlightUncheckedCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    HighlightUncheckedCheckBox(const QString &text, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
