#pragma once

#include <QDialog>
#include <QSize>
#include <QStringList>

class QDialogButtonBox;
class QLabel;
class QPushButton;

// The shape the two questions about a document's outputs share: a message naming the document
// and the files it writes, and an accept and a reject button.
class OutputsQuestionDialog : public QDialog
{
    Q_OBJECT

public:
    QString message() const;
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *rejectButton() const { return m_rejectButton; }

protected:
    struct Texts
    {
        QString objectName;
        QSize size;
        QString title;
        QString message; // %1 the document, %2 the files, one a line
        QString acceptText;
        QString rejectText;
    };

    OutputsQuestionDialog(QWidget *parent, const Texts &texts, const QString &documentPath,
                          const QStringList &outputFiles);

private:
    QLabel *m_messageLabel = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_rejectButton = nullptr;
};
