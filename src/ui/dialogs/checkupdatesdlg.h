#pragma once

#include <QDialog>

class QLabel;

// The small note, always on top, that an update check is running or that the program is up to
// date. The check sets its icon and text.
class CheckUpdatesDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CheckUpdatesDlg(QWidget *parent = nullptr);

    QLabel *iconLabel() const { return m_icon; }
    QLabel *textLabel() const { return m_label; }
    void setText(const QString &text);

private:
    QLabel *m_icon = nullptr;
    QLabel *m_label = nullptr;
};
