/*
 * Tells a focus-out that leaves a box from one that only passes the focus to a drop-down list or
 * another window for a while. LeftBox serves a screen's own event filter and counts a combo box's
 * line edit as the box. FocusWatch is an event filter parented to its widget, so it lasts as long
 * as the widget does.
 */
#include "left_box.h"

#include "inputs.h"

#include <QApplication>
#include <QFocusEvent>

QWidget* LeftBox(QObject* watched, const QEvent* e, std::initializer_list<QWidget*> boxes)
{
    if (e->type() != QEvent::FocusOut) return nullptr;
    const auto reason = static_cast<const QFocusEvent*>(e)->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) return nullptr;
    QWidget* now = QApplication::focusWidget();
    for (QWidget* box : boxes) {
        auto* combo = qobject_cast<ComboBox*>(box);
        const bool mine = watched == box || (combo && watched == combo->lineEdit());
        // Focus moving into the box or one of its children is no leave; with no focus widget at
        // all, the box counts as left.
        if (mine) return now && (now == box || box->isAncestorOf(now)) ? nullptr : box;
    }
    return nullptr;
}

namespace {
// Watches one widget's focus for the functions below; owned by the widget.
class FocusWatch : public QObject {
public:
    FocusWatch(QWidget* widget, QEvent::Type type, std::function<void()> run)
        : QObject(widget), type_(type), run_(std::move(run))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The filter runs only for its parent widget and never consumes the event, so the widget
        // still gets its focus event.
        if (e->type() == type_ && watched == parent()) {
            const auto reason = static_cast<const QFocusEvent*>(e)->reason();
            const bool forAWhile = type_ == QEvent::FocusOut
                                   && (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason);
            if (!forAWhile) run_();
        }
        return QObject::eventFilter(watched, e);
    }

private:
    QEvent::Type type_;
    std::function<void()> run_;
};
}  // namespace

void OnBoxLeft(QWidget* box, std::function<void()> left)
{
    // Nothing keeps the pointer: the box owns the watcher.
    new FocusWatch(box, QEvent::FocusOut, std::move(left));
}

void KeepImeOffOnFocus(QWidget* widget)
{
    new FocusWatch(widget, QEvent::FocusIn, [widget] { OnOffIme(widget, false); });
}
