#include "screen_kit.h"

void installScreenKit()
{
    setRangeRefusalHook([](const QString& fieldName) { ShowMsg入力(QStringLiteral("範囲外"), fieldName); });
    // What a screen reads as it opens or comes back is one step: one box
    // tells what it could not read.
    ScreenRegistry::setHookRunner([](const std::function<void()>& hook) {
        ReadStep step;
        hook();
    });
}
