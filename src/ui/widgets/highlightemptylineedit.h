#pragma once

#include <QLineEdit>

// A line edit that frames itself in the attention colour while it is enabled and empty.
class HighlightEmptyLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit HighlightEmptyLineEdit(QWidget *parent = nullptr);

    bool highlightIfEmpty() const { return m_highlightIfEmpty; }
    void setHighlightIfEmpty(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_highlightIfEmpty = true;
};
