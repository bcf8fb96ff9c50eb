#pragma once

#include <QToolButton>

// The toolbar's "How Do I?" button. Its menu of common tasks comes with the shared widgets; until
// then it is a plain button with the interface the main window uses.
class HowDoIButton : public QToolButton
{
    Q_OBJECT

public:
    explicit HowDoIButton(QWidget *parent = nullptr);

    void updateIcons();
};
