#pragma once
// The fixed choices and limits the slip screen's boxes share.
#include <QString>
#include <QStringList>

namespace uden {

inline QStringList taxKinds() { return {QStringLiteral("外税"), QStringLiteral("内税"), QStringLiteral("非課税")}; }
inline QStringList taxRoundings() { return {QStringLiteral("切り捨て"), QStringLiteral("四捨五入"), QStringLiteral("切り上げ")}; }
inline QStringList taxPlaces() { return {QStringLiteral("伝票"), QStringLiteral("請求書")}; }
inline QStringList quickListChoices() { return {QStringLiteral("する"), QStringLiteral("しない")}; }

// The longest name, honorific or staff text, in characters.
inline constexpr int kNameChars = 40;

}  // namespace uden
