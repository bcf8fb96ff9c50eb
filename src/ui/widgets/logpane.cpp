/*
 * Builds a log view beside a column of three buttons and keeps each button enabled only while it
 * has something to act on. The button clicks go straight to the text view's own slots. The text
 * view's signals come back to the two status slots, which set the enabled states. Text added or
 * cleared through the pane's methods therefore updates the buttons without further calls.
 */
#include "ui/widgets/logpane.h"

#include "core/theming.h"
#include "ui/widgets/logtextedit.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

LogPane::LogPane(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LogPane"));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);

    m_clearButton = new QToolButton(this);
    m_clearButton->setToolTip(QStringLiteral("Clear all text in the log."));
    m_selectAllButton = new QToolButton(this);
    m_selectAllButton->setToolTip(QStringLiteral("Select all text in the log"));
    m_copyButton = new QToolButton(this);
    m_copyButton->setToolTip(QStringLiteral("Copy selected text in the log to the clipboard."));
    m_textEdit = new LogTextEdit(this);

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(1);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_clearButton);
    buttons->addWidget(m_selectAllButton);
    buttons->addWidget(m_copyButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(m_textEdit);

    // Needs all three buttons to exist already, as it sets their icons without a check.
    updateIcons();
    // The text view's signals report changes only, so the state of the empty log is set here by
    // hand.
    m_copyButton->setEnabled(false);
    onUpdateSelectClearStatus();

    connect(m_clearButton, &QToolButton::clicked, m_textEdit, &QPlainTextEdit::clear);
    connect(m_copyButton, &QToolButton::clicked, m_textEdit, &QPlainTextEdit::copy);
    connect(m_selectAllButton, &QToolButton::clicked, m_textEdit, &QPlainTextEdit::selectAll);
    connect(m_textEdit, &QPlainTextEdit::copyAvailable, this, &LogPane::onUpdateCopyStatus);
    connect(m_textEdit, &QPlainTextEdit::textChanged, this, &LogPane::onUpdateSelectClearStatus);
}

QSize LogPane::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), 200);
}

// Scrolls to the end after each message, even if the user had scrolled up to read older lines.
void LogPane::appendMessage(const QString &message)
{
    m_textEdit->appendPlainText(message);
    QScrollBar *scrollBar = m_textEdit->verticalScrollBar();
    scrollBar->setValue(scrollBar->maximum());
}

void LogPane::clear()
{
    m_textEdit->clear();
}

// Loads the icons anew through themedIcon, so it can be called again after a theme change.
void LogPane::updateIcons()
{
    m_clearButton->setIcon(themedIcon(QStringLiteral("cancel@2x.png")));
    m_selectAllButton->setIcon(themedIcon(QStringLiteral("page-text@2x.png")));
    m_copyButton->setIcon(themedIcon(QStringLiteral("clipboard-arrow-right-circle_2@2x.png")));
}

void LogPane::onUpdateCopyStatus(bool on)
{
    m_copyButton->setEnabled(on);
}

void LogPane::onUpdateSelectClearStatus()
{
    const bool hasText = !m_textEdit->document()->isEmpty();
    m_clearButton->setEnabled(hasText);
    m_selectAllButton->setEnabled(hasText);
}

// Lets the base class handle the new size before listeners hear of it through sizeChange.
void LogPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit sizeChange();
}
