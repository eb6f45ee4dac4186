/*
 * Builds the balance-beyond message, with kBalance grouped and ending in the shared kBeyondWords.
 */
#include "money_limits.h"

#include "numfmt.h"

namespace MoneyLimits {

QString balanceBeyondReason(CustomerCode customer)
{
    return QStringLiteral("顧客コード %1 の残高が ±%2 円%3。")
        .arg(customer)
        .arg(formatNumber(kBalance, u"#,##0"), QString::fromUtf16(kBeyondWords));
}

}  // namespace MoneyLimits
