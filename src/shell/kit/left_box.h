#pragma once
// Which of a screen's boxes the operator has just left, for the screen's
// event filter: the box (or the line edit of a combo box) losing the focus
// to a widget outside it. A drop-down list or another window taking the
// focus for a while is not leaving the box.
#include <functional>
#include <initializer_list>

class QEvent;
class QObject;
class QWidget;

// The box of `boxes` that `watched` belongs to when `e` is leaving it;
// nothing otherwise.
QWidget* LeftBox(QObject* watched, const QEvent* e, std::initializer_list<QWidget*> boxes);

// Runs `left` each time the operator leaves `box`: a focus-out not caused by
// a drop-down list or another window taking the focus for a while.
void OnBoxLeft(QWidget* box, std::function<void()> left);

// Turns the input method off each time `widget` takes the focus.
void KeepImeOffOnFocus(QWidget* widget);
