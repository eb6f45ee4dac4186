/*
 * Connects each entry's `clicked` to its named button once, then answers a key press from the
 * table.
 */
#include "function_keys.h"

#include "button_row.h"

#include "picture_button.h"

#include <QKeyEvent>

FunctionKeys::FunctionKeys(QWidget* screen, std::vector<FunctionKey> keys) : screen_(screen), keys_(std::move(keys))
{
    for (const FunctionKey& k : keys_) {
        if (!k.clicked) continue;
        PictureButton* b = screen_->findChild<PictureButton*>(k.button);
        Q_ASSERT(b);
        QObject::connect(b, &PictureButton::clicked, screen_, k.clicked);
    }
}

std::optional<bool> FunctionKeys::press(const QKeyEvent* e) const
{
    for (const FunctionKey& k : keys_) {
        // Only the first entry for a key counts; a later entry for the same key never runs.
        if (k.key != e->key()) continue;
        if (!k.button.isEmpty()) return pressButton(screen_, k.button);
        if (k.action) return k.action();
        return true;
    }
    return std::nullopt;
}
