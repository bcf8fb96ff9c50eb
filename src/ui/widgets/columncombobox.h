#pragma once

#include <QComboBox>

// A combo box for choosing a column; each entry shows the column's name over sample values.
class ColumnComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ColumnComboBox(QWidget *parent = nullptr);

    // Refills without signals; current falls back to entry 0 when it is not below the entry count.
    // samples needs at least as many entries as names.
    void setColumns(const QStringList &names, const QStringList &samples, int current);
    // Adds a "Column N" entry, without signals, for a column known only by its number, and makes
    // it current; returns its position.
    int addNumberedColumn(int number);

    bool highlightIfNoneSelected() const { return m_highlightIfNoneSelected; }
    void setHighlightIfNoneSelected(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_highlightIfNoneSelected = true;
};
