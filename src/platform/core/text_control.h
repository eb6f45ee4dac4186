#pragma once
// What the shared input helpers need of a text-holding control: its text,
// a beep and the focus. The screens adapt their boxes to it; tests use a
// plain implementation.
#include <QString>

class TextControl {
public:
    virtual ~TextControl() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString& t) = 0;
    virtual void beep() = 0;
    virtual void takeFocus() = 0;
};
