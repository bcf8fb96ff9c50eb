/*
 * Narrows a popup menu as letters are typed. Key presses and setFilter() change m_filter, and
 * applyFilter() then matches it against the actions, picks the active one and queues
 * onSizeChanged() to move the menu. The constructor only stores the filter, so applyFilter() has
 * to run once the actions have been added.
 */
#include "ui/widgets/typeablemenu.h"

#include <QAction>
#include <QKeyEvent>
#include <QTimer>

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
    applyFilter();
}

void TypeableMenu::applyFilter()
{
    const QString wanted = m_filter.toLower();
    const QList<QAction *> all = actions();
    if (wanted.isEmpty()) {
        for (QAction *action : all)
            action->setVisible(true);
        setActiveAction(nullptr);
    } else {
        QAction *firstShown = nullptr;
        QAction *firstStarting = nullptr;
        for (QAction *action : all) {
            // Spaces are dropped on both sides, so "tr" finds "Sort Rows" as "sortrows".
            const QString text = withoutSpaces(action->text()).toLower();
            const bool shown = text.contains(wanted);
            action->setVisible(shown);
            if (!shown)
                continue;
            if (!firstShown)
                firstShown = action;
            if (!firstStarting && text.startsWith(wanted))
                firstStarting = action;
        }
        QAction *active = activeAction();
        // An active action that still matches stays active; otherwise a text starting with the
        // filter wins over an earlier one that only contains it.
        if (!active || !active->isVisible()) {
            if (QAction *chosen = firstStarting ? firstStarting : firstShown)
                setActiveAction(chosen);
        }
    }
    // The menu takes its new size only once the event loop has run.
    QTimer::singleShot(0, this, &TypeableMenu::onSizeChanged);
}

void TypeableMenu::onSizeChanged()
{
    QAction *active = activeAction();
    QPoint position = m_globalPos;
    // With the stored y at 300 and the action 40 below the menu's top, the menu goes to 260.
    if (active)
        position.ry() -= actionGeometry(active).top();
    move(position);
    setActiveAction(active);
}

void TypeableMenu::keyPressEvent(QKeyEvent *event)
{
    // Shift is left out, so shifted letters still type.
    const bool combination = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event->key();
    if (!combination && key >= Qt::Key_A && key <= Qt::Key_Z) {
        m_filter += QChar(key).toLower();
        applyFilter();
        return;
    }
    if (!combination && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) {
        // Chopping an empty filter leaves it empty, which shows every action.
        m_filter.chop(1);
        applyFilter();
        return;
    }
    QMenu::keyPressEvent(event);
}
