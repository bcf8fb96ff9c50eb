/*
 * Shows sample lines in a read-only, fixed-pitch text view and paints the column layout over them.
 * setLines() puts ruler rows above the text, while setWidths() and setSelectedColumns() store the
 * layout and ask for a repaint. paintEvent() and mousePressEvent() both turn widths into x
 * positions by adding up width times m_charWidth, so what is drawn and what a press hits agree as
 * long as both use the same sums and scroll offset.
 */
#include "fixedwidthpreviewwidget.h"

#include "ui/appaccess.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// The ruler line whose digit at position i (1-based) is (i / divisor) mod 10.
QString rulerLine(int length, int divisor)
{
    // For length 12, divisor 10 gives 000000000111 and divisor 1 gives 123456789012, so position
    // 12 reads 1 over 2.
    QString line;
    line.reserve(length);
    for (int i = 1; i <= length; ++i)
        line.append(QChar(QLatin1Char('0').unicode() + (i / divisor) % 10));
    return line;
}

QColor columnColor()
{
    // Without a main window the highlight comes from a default palette.
    return mainWindow() ? highlightColor() : QPalette().color(QPalette::Active, QPalette::Highlight);
}

} // namespace

FixedWidthPreviewWidget::FixedWidthPreviewWidget(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Column positions are counted from x 0, so a margin would shift the text away from its column
    // lines.
    document()->setDocumentMargin(0);

    QFont previewFont = font();
    previewFont.setFamily(QStringLiteral("Courier New"));
    previewFont.setFixedPitch(true);
    previewFont.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    // Without the family the style hint may still leave a proportional font.
    if (!QFontInfo(previewFont).fixedPitch()) {
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        previewFont.setFamily(fixed.family());
    }
    setFont(previewFont);

    const QFontMetricsF metrics(previewFont);
    // One character's advance stands for every column position, which holds only for a fixed-pitch
    // font.
    m_charWidth = metrics.horizontalAdvance(QLatin1Char('M'));
    m_lineHeight = metrics.height();
    setTabStopDistance(m_charWidth);

    connect(horizontalScrollBar(), &QScrollBar::sliderMoved, this, &FixedWidthPreviewWidget::onScrolled);
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, &FixedWidthPreviewWidget::onScrolled);
}

void FixedWidthPreviewWidget::setLines(const QStringList &lines)
{
    m_maxLineLength = 0;
    for (const QString &line : lines)
        m_maxLineLength = std::max(m_maxLineLength, int(line.size()));
    // The rows run from hundreds down to units, as far as the longest line needs: 120 characters
    // give three rows, 45 give two, 9 give one and empty input gives none.
    QStringList text;
    if (m_maxLineLength >= 100)
        text.append(rulerLine(m_maxLineLength, 100));
    if (m_maxLineLength > 9)
        text.append(rulerLine(m_maxLineLength, 10));
    if (m_maxLineLength > 0)
        text.append(rulerLine(m_maxLineLength, 1));
    m_rulerLineCount = text.size();
    setPlainText((text + lines).join(QLatin1Char('\n')));
}

void FixedWidthPreviewWidget::setWidths(const QList<int> &widths)
{
    if (widths != m_widths)
        m_widths = widths;
    viewport()->update();
}

void FixedWidthPreviewWidget::setSelectedColumns(const QList<int> &columns)
{
    if (columns != m_selectedColumns)
        m_selectedColumns = columns;
    viewport()->update();
}

void FixedWidthPreviewWidget::onScrolled()
{
    viewport()->update();
}

void FixedWidthPreviewWidget::paintEvent(QPaintEvent *event)
{
    // The text is painted first, and the translucent fills then go over it and leave it readable.
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    const double width = viewport()->width();
    const double height = viewport()->height();
    if (m_rulerLineCount > 0) {
        painter.setPen(QPen(Qt::darkGray, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        QColor band(Qt::lightGray);
        band.setAlpha(100);
        painter.setBrush(band);
        // The vertical scroll bar counts lines, so three ruler rows scrolled by one leave a band
        // two lines high. Once they have scrolled out the height is negative and nothing is drawn.
        const double rulerHeight = (m_rulerLineCount - verticalScrollBar()->value()) * m_lineHeight;
        if (rulerHeight > 0)
            painter.drawRect(QRectF(0, 0, width, rulerHeight));
        if (rulerHeight >= 0 && rulerHeight <= height)
            painter.drawLine(QPointF(0, rulerHeight), QPointF(width, rulerHeight));
    }
    if (m_widths.isEmpty())
        return;
    const QColor color = columnColor();
    painter.setPen(QPen(color, 1.0, Qt::SolidLine));
    QColor tint(color);
    tint.setAlpha(100);
    painter.setBrush(tint);
    // The horizontal scroll bar counts pixels, so the first column starts left of the viewport by
    // that amount.
    double x0 = -horizontalScrollBar()->value();
    for (int i = 0; i < m_widths.size(); ++i) {
        const double x1 = x0 + m_widths.at(i) * m_charWidth;
        if (m_selectedColumns.contains(i))
            painter.drawRect(QRectF(x0, 0, x1 - x0, height));
        if (x1 >= 0 && x1 <= width)
            painter.drawLine(QPointF(x1, 0), QPointF(x1, height));
        x0 = x1;
    }
    QColor grey(Qt::lightGray);
    grey.setAlpha(100);
    painter.setBrush(grey);
    if (x0 < width)
        painter.drawRect(QRectF(x0, 0, width - x0, height));
}

void FixedWidthPreviewWidget::mousePressEvent(QMouseEvent *event)
{
    QPlainTextEdit::mousePressEvent(event);
    const double x = event->pos().x() + horizontalScrollBar()->value();
    double x0 = 0;
    for (int i = 0; i < m_widths.size(); ++i) {
        const double x1 = x0 + m_widths.at(i) * m_charWidth;
        // Both edges count, so a shared edge goes to the left column. With widths 3 and 5 at 8
        // pixels a character, x 24 reports column 0 and x 25 column 1. Beyond the last column
        // nothing is emitted.
        if (x0 <= x && x <= x1) {
            emit colClicked(i, event->modifiers().testFlag(Qt::ShiftModifier));
            return;
        }
        x0 = x1;
    }
}
