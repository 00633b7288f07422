/*
 * Adds keyboard routes to Qt widgets through event filters and focus policies. One filter on the
 * application object turns Shift+F10 into a context menu event, and another, one for each link
 * label, turns clicks and keys into a callback. Both kinds are children of the object they watch
 * and are deleted with it. A filter that returns true ends the event there; false lets it go on.
 */
#include "widgets/KeyboardAccess.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

namespace keyboardaccess {
namespace {

    class ShiftF10 : public QObject {
    public:
        using QObject::QObject;

        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::KeyPress)
                return false;
            const auto* key = static_cast<QKeyEvent*>(event);
            // Null when no control has the focus. `watched` is never null, so comparing the two
            // below also keeps a null `focus` from being used.
            QWidget* focus = QApplication::focusWidget();
            // A key event travels up from the focused control; it is answered there only.
            if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier || watched != focus)
                return false;
            // Where the Menu key puts the menu: at the control's caret, the current row of a list.
            const QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
            // The event takes the point twice, in the control's own coordinates and in the
            // screen's.
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), key->modifiers());
            QApplication::sendEvent(focus, &menu);
            // Consumed whether or not the control had a menu to show, so the control doesn't get
            // the key press as well.
            return true;
        }
    };

    class LinkLabel : public QObject {
    public:
        LinkLabel(QLabel* label, std::function<void()> activate)
            : QObject(label)
            , m_activate(std::move(activate))
        {
        }

        bool eventFilter(QObject*, QEvent* event) override
        {
            switch (event->type()) {
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                    return false;
                break;
            case QEvent::KeyPress: {
                // Return is the main key and Enter the keypad's. Modifiers are not looked at, so
                // Ctrl+Space activates the label too.
                const int key = static_cast<QKeyEvent*>(event)->key();
                if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
                    return false;
                break;
            }
            default:
                return false;
            }
            m_activate();
            return true;
        }

    private:
        std::function<void()> m_activate;
    };

} // namespace

void openContextMenusOnShiftF10()
{
    // Set only once the application object exists, so a call made too early does nothing and can
    // be repeated later.
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new ShiftF10(qApp));
}

void focusableToolBar(QToolBar* toolBar)
{
    for (QAction* action : toolBar->actions()) {
        // Reaches the actions present now; one added later keeps its button's own policy.
        if (QWidget* button = toolBar->widgetForAction(action))
            button->setFocusPolicy(Qt::TabFocus);
    }
}

void tabOrder(const QList<QWidget*>& controls)
{
    // Links neighbours from front to back: A, B, C gives A to B, then B to C. With fewer than two
    // controls the loop does not run.
    for (qsizetype i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls.at(i - 1), controls.at(i));
}

// The label's present style sheet goes inside a rule's braces, so it must be bare declarations
// such as "color: red", without selectors. Set it before this call, as a later setStyleSheet()
// replaces the focus colours.
void makeLinkLabel(QLabel* label, std::function<void()> activate)
{
    label->setFocusPolicy(Qt::TabFocus);
    // The focus shows as the selection's colours, which take no room from a small label.
    label->setStyleSheet(QStringLiteral("QLabel { %1 } QLabel:focus { background: palette(highlight);"
                                        " color: palette(highlighted-text); }")
                             .arg(label->styleSheet()));
    label->installEventFilter(new LinkLabel(label, std::move(activate)));
}

} // namespace keyboardaccess
