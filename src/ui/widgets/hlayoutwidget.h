/*
 * Declares a widget that places its children side by side through one horizontal layout it owns.
 */
#pragma once

#include <QWidget>

class QHBoxLayout;

// A row of widgets without margins.
class HLayoutWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HLayoutWidget(QWidget *parent = nullptr);

    void addWidget(QWidget *widget);
    QHBoxLayout *rowLayout() const { return m_layout; }

private:
    QHBoxLayout *m_layout = nullptr;
};
