#pragma once

#include <QLabel>

// A label that elides its fixed text to its width, with the whole text as tool tip while elided.
class LabelWithEllipsis : public QLabel
{
    Q_OBJECT

public:
    explicit LabelWithEllipsis(const QString &text, QWidget *parent = nullptr);

    QString fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_fullText;
};
