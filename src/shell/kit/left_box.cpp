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
        if (mine) return now && (now == box || box->isAncestorOf(now)) ? nullptr : box;
    }
    return nullptr;
}
