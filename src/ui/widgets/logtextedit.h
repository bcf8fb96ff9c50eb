#pragma once

#include <QPlainTextEdit>

// The text of the log pane: read-only, without undo, keeping the newest 5000 lines.
class LogTextEdit : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit LogTextEdit(QWidget *parent = nullptr);

    static constexpr int maximumLines = 5000;
};
