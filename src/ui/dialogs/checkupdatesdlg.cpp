/*
 * Lays out an icon beside one line of text, starting with the message that a check is running. The
 * label accessors and setText let the code that runs the check change both while the note is open.
 */
#include "ui/dialogs/checkupdatesdlg.h"

#include "core/theming.h"

#include <QHBoxLayout>
#include <QLabel>

CheckUpdatesDlg::CheckUpdatesDlg(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("CheckUpdatesDlg"));
    // Qt hides the [*] until the window is marked as modified.
    setWindowTitle(QStringLiteral("Checking for Updates[*]"));
    resize(176, 46);

    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("hboxLayout"));
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("hboxLayout1"));
    outer->addLayout(row);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("m_icon"));
    m_icon->setPixmap(themedPixmap(QStringLiteral("cloud-download@2x.png")));
    m_icon->setScaledContents(false);
    m_icon->setAlignment(Qt::AlignCenter);
    row->addWidget(m_icon);

    m_label = new QLabel(QStringLiteral("Checking online for updates"), this);
    m_label->setObjectName(QStringLiteral("m_label"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The text takes the spare width and the icon keeps its own.
    policy.setHorizontalStretch(1);
    m_label->setSizePolicy(policy);
    m_label->setAlignment(Qt::AlignCenter);
    row->addWidget(m_label);
}

void CheckUpdatesDlg::setText(const QString &text)
{
    m_label->setText(text);
}
