#pragma once

#include <QDialog>

#include <functional>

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
    QLabel *unsavedLabel() const { return m_unsavedLabel; }
    QPushButton *saveButton() const { return m_saveButton; }

    // The document has changes the command would not see: says so and offers save, which
    // answers whether the document was saved.
    void setUnsavedChanges(std::function<bool()> save);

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
    QLabel *m_unsavedLabel = nullptr;
    QPushButton *m_saveButton = nullptr;
    std::function<bool()> m_save;
};
