#include "focus_chain.h"

#include <QWidget>

namespace {

bool takesTabFocus(QWidget* w, QWidget* window)
{
    if (w->isWindow() || w->window() != window) return false;
    // A widget that hands its focus on to another (the edit part of a combo
    // box, ...) is passed over: the one it hands on to has its own place.
    if (w->focusProxy()) return false;
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(window);
}

}  // namespace

QWidget* neighbourInTabOrder(QWidget* from, int direction)
{
    if (!from || direction == 0) return nullptr;
    // Start from the widget that really holds the focus.
    while (from->focusProxy()) from = from->focusProxy();
    QWidget* window = from->window();
    QWidget* w = from;
    // The chain is a ring; the count only guards against a broken one.
    for (int guard = 0; guard < 100000; ++guard) {
        w = direction > 0 ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) return nullptr;
        if (takesTabFocus(w, window)) return w;
    }
    return nullptr;
}

bool moveFocus(QWidget* from, int direction)
{
    QWidget* to = neighbourInTabOrder(from, direction);
    if (!to) return false;
    to->setFocus(direction > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
