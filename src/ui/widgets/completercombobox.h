#pragma once

#include <QComboBox>

// An editable combo box whose completer narrows its own entries to those containing the typed
// text, in any letter case. Leaving it reports finished().
class CompleterComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CompleterComboBox(QWidget *parent = nullptr);

signals:
    void finished();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
