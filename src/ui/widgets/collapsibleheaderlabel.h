#pragma once

#include "ui/widgets/headerlabel.h"

#include <QList>
#include <QPointer>

// A section header that opens and closes its section when clicked; it starts open.
class CollapsibleHeaderLabel : public HeaderLabel
{
    Q_OBJECT

public:
    CollapsibleHeaderLabel(const QString &text, const QColor &background, const QColor &textColor,
                           const QColor &border, QWidget *parent);

    // Registers a widget (or layout) of the section, shown and hidden with it.
    void addSectionWidget(QObject *object);
    bool isOpened() const { return m_open; }
    // The chevron drawn at the left end: pointing down while open, right while closed.
    QPixmap arrowPixmap() const;

signals:
    void opened();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QPointer<QObject>> m_sectionObjects;
    bool m_open = true;
};
