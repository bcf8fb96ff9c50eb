#pragma once

#include <QLabel>

// A label that asks for the width of its whole text but takes any width it is given, showing the
// text cut with "…" when it is short: it never makes its window wider.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The text to show; text() is what fits.
    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void elide();

    QString m_fullText;
};
