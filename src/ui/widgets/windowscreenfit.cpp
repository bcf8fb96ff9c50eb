#include "ui/widgets/windowscreenfit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

void WindowScreenFit::install()
{
    static WindowScreenFit *installed = nullptr;
    if (installed || !qApp)
        return;
    installed = new WindowScreenFit(qApp);
    qApp->installEventFilter(installed);
}

bool WindowScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        // A tool window that is no dialog (Find Items) has nobody to place it but the window
        // manager, as a plain window.
        const bool dialog = type == Qt::Dialog || (type == Qt::Tool && widget->inherits("QDialog"));
        const bool plain = type == Qt::Window || (type == Qt::Tool && !dialog);
        // The main window keeps the place and size it restores for itself.
        if (widget->isWindow() && (plain || dialog) && !widget->inherits("MainWindow")) {
            // A window that nobody placed would be placed by the window manager once it is
            // mapped, where nothing keeps it inside the screen: it opens over its parent.
            const bool placed = widget->testAttribute(Qt::WA_Moved);
            if (plain && !placed)
                centreOverParent(widget);
            // A dialog that nobody placed is centred over its parent by the toolkit after this
            // event, at its final size; moved now, from where it was made, it would count as
            // placed and open at the screen's corner. The second look below fits it.
            if (plain || placed)
                fit(widget);
            // Windows that place themselves as they show, and window systems that frame them
            // late, get a second look once the show is over.
            QPointer<QWidget> guard(widget);
            QTimer::singleShot(0, widget, [guard] {
                if (guard && guard->isVisible())
                    fit(guard);
            });
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowScreenFit::centreOverParent(QWidget *window)
{
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QRect over;
    if (parent && parent->isVisible())
        over = parent->geometry();
    else if (const QScreen *screen = window->screen())
        over = screen->availableGeometry();
    if (over.isEmpty())
        return;
    QRect placed = window->geometry();
    placed.moveCenter(over.center());
    window->move(placed.topLeft());
}

QMargins WindowScreenFit::frameMargins(const QWidget *window)
{
    const auto marginsOf = [](const QWidget *widget) {
        const QRect inner = widget->geometry();
        const QRect outer = widget->frameGeometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                        outer.bottom() - inner.bottom());
    };
    const QMargins own = marginsOf(window);
    if (!own.isNull() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return own;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && other->windowType() == Qt::Window) {
            const QMargins margins = marginsOf(other);
            if (!margins.isNull())
                return margins;
        }
    }
    return own;
}

void WindowScreenFit::fit(QWidget *window)
{
    if (!window || window->isMaximized() || window->isFullScreen())
        return;
    const QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QScreen *screen = parent && parent->isVisible() ? parent->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins margins = frameMargins(window);
    const QRect outer = window->geometry().marginsAdded(margins);
    if (available.contains(outer))
        return;
    const int left = std::clamp(outer.left(), available.left(),
                                std::max(available.left(), available.right() - outer.width() + 1));
    const int top = std::clamp(outer.top(), available.top(),
                               std::max(available.top(), available.bottom() - outer.height() + 1));
    // A window larger than the screen shows its top left corner, where its title bar is. A
    // window's position is its frame's corner.
    window->move(left, top);
}
