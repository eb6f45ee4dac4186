#pragma once
// Focus movement along a window's tab order, for the keys that move the
// operator from field to field (Enter, the arrow keys). Screens define the
// order with QWidget::setTabOrder.
class QWidget;

// The widget after (direction > 0) or before (direction < 0) `from` in the
// tab order of its window that is shown, enabled and takes the focus from
// the keyboard, wrapping around at the ends; nullptr when there is none
// other than `from`.
QWidget* neighbourInTabOrder(QWidget* from, int direction);

// Moves the focus there; false when there was no such widget.
bool moveFocus(QWidget* from, int direction);
