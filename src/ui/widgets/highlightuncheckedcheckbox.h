#pragma once

#include <QCheckBox>

// A check box drawn with a highlight behind it while unchecked, so that the user notices that
// something is left out.
class HighlightUncheckedCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    HighlightUncheckedCheckBox(const QString &text, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
