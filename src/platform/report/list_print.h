#pragma once
// The header of a list printout as the list screen shows it when it prints:
// the customer's name, the period as stored dates ("yyyy/mm/dd", empty for
// none) and the list's figures as its boxes show them. A layout prints the
// fields it has places for.
#include <QString>

struct ListPrintHeader {
    QString 顧客名;
    QString 開始日;
    QString 終了日;
    QString 繰越;
    QString 合計;
    QString 税計;
    QString 入金額;
    QString 残高;
    QString 伝票枚数;
};
