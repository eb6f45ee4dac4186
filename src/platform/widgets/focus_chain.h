#pragma once
// Focus movement along a window's tab order, for the keys that move the
// operator from field to field (Enter, the arrow keys). Screens define the
// order with QWidget::setTabOrder.
#include <QList>

class QWidget;

// The widget after (direction > 0) or before (direction < 0) `from` in the
// tab order of its window that is shown, enabled and takes the focus from
// the keyboard, wrapping around at the ends; nullptr when there is none
// other than `from`. When `from` (or the box it is part of) belongs to a
// focus cycle, the neighbour is taken from the cycle instead.
QWidget* neighbourInTabOrder(QWidget* from, int direction);

// Moves the focus there; false when there was no such widget.
bool moveFocus(QWidget* from, int direction);

// A ring of fields inside a window that the field keys walk on their own:
// from the last one the next field is the first again, whatever else the
// window's tab order holds (Tab itself keeps the window's order). Members
// that are hidden or disabled are passed over. A widget belongs to one
// cycle at most; setting a new cycle takes its members out of their old one.
void setFocusCycle(const QList<QWidget*>& fields);
