#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Shows the shell command that runs the document headless, to copy, with the reasons why items
// were left out of it.
class CommandLineDialog : public QDialog
{
    Q_OBJECT

public:
    CommandLineDialog(QWidget *parent, const QString &text, const QString &warnings);
    ~CommandLineDialog() override;

    QLabel *label() const { return m_label; }
    QPlainTextEdit *textEdit() const { return m_plainTextEdit; }
    QLabel *warningsLabel() const { return m_warningsLabel; }
    QPlainTextEdit *warningsTextEdit() const { return m_warningsPlainTextEdit; }
    QPushButton *copyButton() const { return m_copyButton; }

public slots:
    void onCopy();
    void onHelpRequested();

private:
    QLabel *m_label = nullptr;
    QPlainTextEdit *m_plainTextEdit = nullptr;
    QLabel *m_warningsLabel = nullptr;
    QPlainTextEdit *m_warningsPlainTextEdit = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    QPushButton *m_copyButton = nullptr;
};
