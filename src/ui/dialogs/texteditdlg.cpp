/*
 * Puts a text in a multi-line editor with OK and Cancel. The dialog doesn't write back to the
 * caller's string; after OK the caller has to fetch text() while the dialog still exists.
 */
#include "ui/dialogs/texteditdlg.h"

#include "ui/help.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TextEditDlg::TextEditDlg(QWidget *parent, const QString &what, const QString &text, bool readOnly,
                         const QString &helpTopic)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TextEditDlg"));
    resize(600, 400);
    setWindowTitle(what);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_plainTextEdit = new QPlainTextEdit(text, this);
    m_plainTextEdit->setObjectName(QStringLiteral("m_plainTextEdit"));
    // Tab moves on to the buttons instead of putting a tab in the text, so the keyboard can leave
    // the editor.
    m_plainTextEdit->setTabChangesFocus(true);
    m_plainTextEdit->setReadOnly(readOnly);
    m_plainTextEdit->setToolTip(readOnly ? what : QStringLiteral("Edit the %1.").arg(what.toLower()));
    layout->addWidget(m_plainTextEdit);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    layout->addWidget(m_buttonBox);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (!helpTopic.isEmpty()) {
        m_buttonBox->addButton(QDialogButtonBox::Help);
        // The topic is captured by value because the parameter is gone by the time Help is
        // pressed. Help doesn't close the dialog.
        connect(m_buttonBox, &QDialogButtonBox::helpRequested, this,
                [this, helpTopic] { showHelpTopic(helpTopic, this); });
        addHelpKey(this, m_buttonBox->button(QDialogButtonBox::Help));
    }
}

QString TextEditDlg::text() const
{
    return m_plainTextEdit->toPlainText();
}
