#include "ui/widgets/delayededitlineedit.h"

#include <QTimer>

DelayedEditLineEdit::DelayedEditLineEdit(QWidget *parent)
    : HighlightEmptyLineEdit(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("delayTimer"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(delayMs);
    connect(this, &QLineEdit::textEdited, m_timer, QOverload<>::of(&QTimer::start));
    connect(m_timer, &QTimer::timeout, this, [this] { emit delayedEditTextChanged(text()); });
}
