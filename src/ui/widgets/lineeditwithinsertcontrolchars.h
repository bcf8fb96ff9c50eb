#pragma once

#include <QLineEdit>

// A line edit whose context menu inserts the characters a keyboard cannot type into one line:
// carriage return, line feed, tab and the null character. An insertion counts as a user edit.
class LineEditWithInsertControlChars : public QLineEdit
{
    Q_OBJECT

public:
    explicit LineEditWithInsertControlChars(QWidget *parent = nullptr);

public slots:
    void onInsertLf();
    void onInsertCr();
    void onInsertTab();
    void onInsertNul();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void insertCharacter(QChar c);
};
