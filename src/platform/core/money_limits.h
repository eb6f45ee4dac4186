#pragma once
// The limits of every amount the program takes, stores and sums: within
// them its arithmetic is exact. Money is a 64-bit integer scaled by 10,000
// (Currency), so the largest stored amount is ±922,337,203,685,477; the
// rounding to whole yen (Calc端数) is exact within ±9,999,999,999.99 and
// gives 0 beyond. The limits below keep every value a screen takes, every
// sum a slip forms and every running balance well inside both, so that the
// sums of the lists still fit.
//
//   a line's quantity          ±999,999.99
//   a line's unit price        ±99,999,999.99
//   a line's amount            ±9,999,999,999   (quantity × price as well)
//   a product's unit price     ±999,999,999.99
//   a slip's or an estimate's sums (税抜計, the taxable sum, 税, 合計) and
//   the payment taken on a slip  ±9,999,999,999  (so that its tax, at any
//                                rate up to 100 %, rounds exactly)
//   a payment or discount of the payment screen  ±999,999,999
//   an opening balance         ±999,999,999
//   a running balance (残高)   ±999,999,999,999  (a thousandth of what the
//                                stored form holds: the balances of 900
//                                customers at the limit still add up)
#include "currency.h"
#include "master_codes.h"

#include <QString>
#include <cstdint>

namespace MoneyLimits {

inline constexpr Currency kQuantity = Currency::fromRaw(9'999'999'900LL);         // 999,999.99
inline constexpr Currency kUnitPrice = Currency::fromRaw(999'999'999'900LL);      // 99,999,999.99
inline constexpr Currency kLineAmount = Currency::fromInt(9'999'999'999LL);
inline constexpr Currency kProductPrice = Currency::fromRaw(9'999'999'999'900LL); // 999,999,999.99
inline constexpr Currency kSlipTotal = Currency::fromInt(9'999'999'999LL);
inline constexpr Currency kSlipPayment = Currency::fromInt(9'999'999'999LL);
inline constexpr Currency kPayment = Currency::fromInt(999'999'999LL);
inline constexpr Currency kOpeningBalance = Currency::fromInt(999'999'999LL);
inline constexpr Currency kBalance = Currency::fromInt(999'999'999'999LL);
// The values Calc端数 rounds; beyond them it gives 0.
inline constexpr Exact kRounding = Exact::fromDecimal(999'999'999'999LL, 2);

// Whether v lies within ±limit (both bounds inside).
constexpr bool within(const Currency& v, const Currency& limit) { return v <= limit && v >= -limit; }
constexpr bool within(const Exact& v, const Exact& limit) { return v <= limit && v >= -limit; }

// The words of a DbError (DbFault::OutOfRange) raised when a write would
// leave a customer's running balance beyond kBalance, or not a whole number
// of the stored form.
QString balanceBeyondReason(CustomerCode customer);
// The words every such reason holds (how a DbError tells it by its reason).
inline constexpr const char16_t* kBeyondWords = u"の範囲を超えます";

}  // namespace MoneyLimits
