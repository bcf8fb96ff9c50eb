#pragma once

#include <QWidget>

class LogTextEdit;
class QToolButton;

// The run log below the canvas: plain lines without levels, with buttons to clear the log,
// select all of it and copy the selection.
class LogPane : public QWidget
{
    Q_OBJECT

public:
    explicit LogPane(QWidget *parent = nullptr);

    QSize sizeHint() const override;

    LogTextEdit *textEdit() const { return m_textEdit; }
    QToolButton *clearButton() const { return m_clearButton; }
    QToolButton *copyButton() const { return m_copyButton; }
    QToolButton *selectAllButton() const { return m_selectAllButton; }

public slots:
    void appendMessage(const QString &message);
    void clear();
    void updateIcons();
    void onUpdateCopyStatus(bool on);
    void onUpdateSelectClearStatus();

signals:
    void sizeChange();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *m_clearButton = nullptr;
    QToolButton *m_copyButton = nullptr;
    QToolButton *m_selectAllButton = nullptr;
    LogTextEdit *m_textEdit = nullptr;
};
