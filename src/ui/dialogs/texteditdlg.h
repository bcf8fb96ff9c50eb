#pragma once

#include <QDialog>

class QDialogButtonBox;
class QPlainTextEdit;

// Shows a long text for editing, or only for reading.
class TextEditDlg : public QDialog
{
    Q_OBJECT

public:
    // what names the text: the window title, and in the tool tip. A Help button opens the help
    // topic when there is one.
    TextEditDlg(QWidget *parent, const QString &what, const QString &text, bool readOnly,
                const QString &helpTopic = QString());

    QString text() const;

private:
    QPlainTextEdit *m_plainTextEdit = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};
