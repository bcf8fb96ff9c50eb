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
    // Each key then replaces the whole text (single-character fields).
    void setSelectAllOnKeyPress(bool on) { m_selectAllOnKeyPress = on; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_highlightIfEmpty = true;
    bool m_selectAllOnKeyPress = false;
};
