#include "ui/widgets/typeablemenu.h"

#include <QAction>
#include <QKeyEvent>

namespace {

QString withoutSpaces(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char(' '));
    return result;
}

} // namespace

TypeableMenu::TypeableMenu(QPoint globalPos, const QString &title, QWidget *parent, const QString &typed)
    : QMenu(title, parent)
    , m_globalPos(globalPos)
    , m_filter(withoutSpaces(typed))
{ }

void TypeableMenu::setFilter(const QString &filter)
{
    m_filter = withoutSpaces(filter);
    refreshFilter();
}

void TypeableMenu::refreshFilter()
{
    const QString wanted = m_filter.toLower();
    QAction *firstShown = nullptr;
    QAction *firstStarting = nullptr;
    const QList<QAction *> all = actions();
    for (QAction *action : all) {
        const QString text = withoutSpaces(action->text()).toLower();
        const bool shown = wanted.isEmpty() || text.contains(wanted);
        action->setVisible(shown);
        if (!shown)
            continue;
        if (!firstShown)
            firstShown = action;
        if (!firstStarting && text.startsWith(wanted))
            firstStarting = action;
    }
    QAction *active = activeAction();
    if (!active || !active->isVisible())
        active = firstStarting ? firstStarting : firstShown;
    setActiveAction(active);
    if (active && isVisible()) {
        adjustSize();
        move(m_globalPos - actionGeometry(active).center());
    }
}

void TypeableMenu::keyPressEvent(QKeyEvent *event)
{
    const bool combination = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    if (!combination && key >= Qt::Key_A && key <= Qt::Key_Z) {
        m_filter += QChar(key).toLower();
        refreshFilter();
        return;
    }
    if (!combination && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        m_filter.chop(1);
        refreshFilter();
        return;
    }
    QMenu::keyPressEvent(event);
}
