/*
 * Places windows and brings them forward. centerWhenFirstShown() hangs a filter on the window,
 * which calls centerWindow() at the first show event and then removes itself. The filter is the
 * window's child, so it also goes with a window that is never shown.
 */
#include "widgets/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void showInFront(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void centerWindow(QWidget* window)
{
    // The parent may be a control deep inside a window; its top-level window is what counts.
    const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QRect area;
    if (owner && owner->isVisible() && !owner->isMinimized())
        area = owner->frameGeometry();
    else if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    QRect placed(QPoint(), window->size());
    placed.moveCenter(area.center());
    // A large owner or a small screen: the title bar stays reachable.
    if (const QScreen* screen = QGuiApplication::screenAt(area.center())) {
        const QRect free = screen->availableGeometry();
        // With free space from 0 to 1919, a window 800 wide at 1401 moves to 1119. One 2000 wide
        // would get the upper bound -81; qMax raises it to 0, so the left edge stays visible.
        placed.moveLeft(qBound(free.left(), placed.left(), qMax(free.left(), free.right() - placed.width())));
        placed.moveTop(qBound(free.top(), placed.top(), qMax(free.top(), free.bottom() - placed.height())));
    }
    window->move(placed.topLeft());
}

namespace {

class FirstShowPlacement : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The show event comes before the window is mapped, so it never appears elsewhere first.
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            centerWindow(static_cast<QWidget*>(watched));
            // Deferred, because the filter is still running its own method.
            deleteLater();
        }
        return false;
    }
};

} // namespace

void centerWhenFirstShown(QWidget* window)
{
    window->installEventFilter(new FirstShowPlacement(window));
}
