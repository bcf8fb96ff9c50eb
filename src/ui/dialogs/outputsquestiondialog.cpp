/*
 * Builds a plain question from the texts it is given: the message with the document's path and its
 * output files, and one button each to accept and reject. The constructor does all the work, and
 * the buttons end the dialog through the box's accepted and rejected signals.
 */
#include "ui/dialogs/outputsquestiondialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OutputsQuestionDialog::OutputsQuestionDialog(QWidget *parent, const Texts &texts, const QString &documentPath,
                                             const QStringList &outputFiles)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(texts.objectName);
    resize(texts.size);
    setWindowTitle(texts.title);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("m_messageLabel"));
    // Paths are shown as they are, never as markup.
    m_messageLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_messageLabel);
    m_buttonBox = new QDialogButtonBox(Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Both values go in with a single arg() call, so a "%2" that happens to be in the document's
    // path is not taken for the place of the file list.
    m_messageLabel->setText(
        texts.message.arg(QDir::toNativeSeparators(documentPath), outputFiles.join(QLatin1Char('\n'))));
    m_buttonBox->setStandardButtons(QDialogButtonBox::NoButton);
    // The role decides which signal the box emits, so the custom texts need no connections of
    // their own.
    m_acceptButton = m_buttonBox->addButton(texts.acceptText, QDialogButtonBox::AcceptRole);
    m_rejectButton = m_buttonBox->addButton(texts.rejectText, QDialogButtonBox::RejectRole);
    // Comes last because it fits the window to the finished message and buttons.
    adjustSize();
}

QString OutputsQuestionDialog::message() const
{
    return m_messageLabel->text();
}
