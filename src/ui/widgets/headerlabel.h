#pragma once

#include <QColor>
#include <QLabel>

// The coloured title bar of a section: a text on a background colour, framed in the border
// colour when that is valid.
class HeaderLabel : public QLabel
{
    Q_OBJECT

public:
    HeaderLabel(const QString &text, const QColor &background, const QColor &textColor, const QColor &border,
                QWidget *parent);

    void setColors(const QColor &background, const QColor &textColor, const QColor &border);
    // Re-applies the style after a theme change.
    void refreshStyle();

    QColor backgroundColor() const { return m_background; }
    QColor textColor() const { return m_text; }
    QColor borderColor() const { return m_border; }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background;
    QColor m_text;
    QColor m_border;
};
