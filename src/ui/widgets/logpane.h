#pragma once

#include <QWidget>

// The log below the canvas. Its lines and controls come with the shared widgets; until then it
// is an empty widget with the interface the main window uses.
class LogPane : public QWidget
{
    Q_OBJECT

public:
    explicit LogPane(QWidget *parent = nullptr);

public slots:
    void updateUITheme();
    void clear();
    void appendMessage(const QString &message);

signals:
    void sizeChange();
};
