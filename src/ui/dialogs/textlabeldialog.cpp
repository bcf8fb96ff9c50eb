/*
 * Shows a title and a text until the user closes the window.
 */
#include "ui/dialogs/textlabeldialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

TextLabelDialog::TextLabelDialog(const QString &title, const QString &text, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TextLabelDialog"));
    resize(252, 62);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("m_label"));
    layout->addWidget(m_label);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    layout->addWidget(m_buttonBox);
    // Close has the reject role, so it arrives as rejected; no button here accepts, so the result
    // of exec() carries no answer.
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    setWindowTitle(title);
    m_label->setText(text);
}

// Gives back the string as set, even when the label renders it as rich text.
QString TextLabelDialog::text() const
{
    return m_label->text();
}
