#include "focus_chain.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace {

using Cycle = QList<QPointer<QWidget>>;

QHash<QWidget*, std::shared_ptr<Cycle>>& cycles()
{
    static QHash<QWidget*, std::shared_ptr<Cycle>> c;
    return c;
}

// The cycle that `w`, or the box `w` is part of, belongs to, with the
// member's place in it.
std::pair<std::shared_ptr<Cycle>, qsizetype> cycleOf(QWidget* w)
{
    for (QWidget* p = w; p; p = p->isWindow() ? nullptr : p->parentWidget()) {
        const auto it = cycles().constFind(p);
        if (it != cycles().constEnd()) return {it.value(), it.value()->indexOf(p)};
    }
    return {nullptr, -1};
}

bool canTakeFocus(QWidget* w)
{
    return w && w->isEnabled() && w->isVisibleTo(w->window()) && w->focusPolicy() != Qt::NoFocus;
}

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
    if (const auto [cycle, at] = cycleOf(from); cycle && at >= 0) {
        const qsizetype n = cycle->size();
        for (qsizetype step = 1; step < n; ++step) {
            QWidget* w = cycle->at(((at + (direction > 0 ? step : -step)) % n + n) % n);
            if (canTakeFocus(w)) return w;
        }
        return nullptr;
    }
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

void setFocusCycle(const QList<QWidget*>& fields)
{
    auto cycle = std::make_shared<Cycle>();
    for (QWidget* w : fields) {
        if (!w) continue;
        if (const auto old = cycles().value(w)) old->removeAll(w);
        cycle->append(w);
        cycles().insert(w, cycle);
        QObject::connect(w, &QObject::destroyed, [w] {
            if (const auto c = cycles().take(w)) c->removeAll(nullptr);
        });
    }
}
