#pragma once
// Words of the code lists that the program's logic tests. They are stored
// and shown as these texts (顧客マスタ, 顧客元帳, 自社情報 and the combo
// boxes); every comparison and every default names them here.
#include <QStringView>

// Tax mode of a customer or slip.
namespace 税区分 {
inline constexpr QStringView 外税 = u"外税";    // tax added to the amounts
inline constexpr QStringView 内税 = u"内税";    // tax included in the amounts
inline constexpr QStringView 非課税 = u"非課税";  // no tax
}  // namespace 税区分

// Rounding of tax to whole yen (Calc端数).
namespace 税端数 {
inline constexpr QStringView 切り捨て = u"切り捨て";
inline constexpr QStringView 四捨五入 = u"四捨五入";
inline constexpr QStringView 切り上げ = u"切り上げ";
}  // namespace 税端数

// Where the tax is charged: on each slip, or once per billing period.
namespace 税処理 {
inline constexpr QStringView 伝票 = u"伝票";
inline constexpr QStringView 請求書 = u"請求書";
}  // namespace 税処理

// Whether a customer is on the slip screen's quick name list.
namespace クイック読込 {
inline constexpr QStringView する = u"する";
inline constexpr QStringView しない = u"しない";
}  // namespace クイック読込
