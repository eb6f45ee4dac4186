#include "screen_kit.h"

void installScreenKit()
{
    setRangeRefusalHook([](const QString& fieldName) { ShowMsg入力(QStringLiteral("範囲外"), fieldName); });
}
