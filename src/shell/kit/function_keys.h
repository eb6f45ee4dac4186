#pragma once
// A screen's function keys as one table: each key presses a button of the
// screen (as a click on it would, see pressButton) and the table connects
// the button to what it does, or the key runs an action of its own, or it
// is taken with nothing to do. The screen asks the table first in
// its previewKey and handles only the keys that are its own (Esc, Enter,
// the arrows):
//
//   keys_ = FunctionKeys(this, {{Qt::Key_F1, u"cmd戻る", [this] { BackForm(this); }},
//                               {Qt::Key_F5, u"cmd登録"},  // connected elsewhere
//                               {Qt::Key_F8, [this] { return openOnly(); }},
//                               {Qt::Key_F10}});
//   ...
//   if (const auto taken = keys_.press(e)) return *taken;
//
// A key the table does not hold is left to the screen. Modifiers play no
// part: Shift+F5 is F5.
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QKeyEvent;
class QWidget;

struct FunctionKey {
    // The key presses the named button of the screen: only when the button
    // is enabled, after the box being edited has taken its text; the key is
    // taken either way.
    FunctionKey(int key, const char16_t* button) : key(key), button(QString::fromUtf16(button)) {}
    // The same, and a click on the button (by key or mouse) runs `clicked`.
    FunctionKey(int key, const char16_t* button, std::function<void()> clicked)
        : key(key), button(QString::fromUtf16(button)), clicked(std::move(clicked)) {}
    // The key runs the action; the action's result says whether it took the key.
    FunctionKey(int key, std::function<bool()> action) : key(key), action(std::move(action)) {}
    // The key is taken and does nothing (a key of no function on the screen).
    FunctionKey(int key) : key(key) {}

    int key;
    QString button;
    std::function<void()> clicked;
    std::function<bool()> action;
};

class FunctionKeys {
public:
    FunctionKeys() = default;
    // The buttons with a `clicked` are connected here: they must exist.
    FunctionKeys(QWidget* screen, std::vector<FunctionKey> keys);

    // What the key's entry did: true when it took the key, false when its
    // action left it to the screen; nothing when the table has no entry.
    std::optional<bool> press(const QKeyEvent* e) const;

private:
    QWidget* screen_ = nullptr;
    std::vector<FunctionKey> keys_;
};
