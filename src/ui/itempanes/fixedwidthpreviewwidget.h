#pragma once

#include <QList>
#include <QPlainTextEdit>

// The preview of a fixed-width file under the column widths table: the first lines with a
// character-position ruler above them, a line at the end of every column, the selected columns
// tinted and what no column reads greyed. A press in a column reports it.
class FixedWidthPreviewWidget : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit FixedWidthPreviewWidget(QWidget *parent);

    void setLines(const QStringList &lines);
    void setWidths(const QList<int> &widths);
    void setSelectedColumns(const QList<int> &columns);

    int rulerLineCount() const { return m_rulerLineCount; }
    double charWidth() const { return m_charWidth; }

signals:
    void colClicked(int colIndex, bool shift);

public slots:
    void onScrolled();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int m_maxLineLength = 0;
    QList<int> m_widths;
    QList<int> m_selectedColumns;
    int m_rulerLineCount = 0;
    double m_charWidth = 0.0;
    double m_lineHeight = 0.0;
};
