#pragma once
// The billing list: the customers of a closing day whose balance at the end
// of a period is not zero, with that balance, built in the work table
// w請求一覧 that the billing list screen shows, its report prints and the
// bulk invoice run reads its ticks from. Nothing here reads or writes a
// widget, and nothing writes into the data file.
#include "calc.h"
#include "currency.h"
#include "master_codes.h"

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class Db;

// The closing-day box read once: empty for every customer; otherwise a
// number (rounded down to a whole number) from 0 to 31. valid is false for
// anything else ("32", "-1", "abc").
struct ClosingDayInput {
    bool valid = true;
    std::optional<int> day;  // none: every customer
};
ClosingDayInput Parse締日(const QString& text);

// The customers a closing day selects, in code order: none every customer;
// 31 those with no closing day, 31 or any stored value outside 0 to 30 (all
// close at the month's end, as EffectiveClosingDay reads it); any other day,
// 0 among them, those whose stored closing day is that number. So each
// customer is in one closing day's list only.
struct BillingListQuery {
    std::optional<int> 締日;
    QDate 終了日;  // the balances are those after the last row up to 23:59:59 of this day
};

// The period the list is read for when a box is empty: without a closing
// day an empty start is the first and an empty end the last day of the
// current month; with a closing day and both boxes empty, the last
// completed billing period (LastCompletedPeriod); otherwise nothing is
// filled. today defaults to the Clock's.
void Fill請求期間(std::optional<int> closingDay, std::optional<QDate>& from, std::optional<QDate>& to,
                 const QDate& today = QDate());

// Rebuilds w請求一覧 on work (the work file with the data file attached as
// "d"), replacing what it held: one unticked row per selected customer
// whose balance at the end date is not zero, in code order, with code,
// 名称, 住所1, 電話番号 and 金額 = the 残高 of the customer's latest ledger
// row up to the end date in ledger order (日付, 伝票番号 with an empty
// number first, 伝票区分, 行番号) that has one. One statement over the
// ledger's customer index; returns the number of rows. Throws DbError.
int Calc請求一覧(Db& work, const BillingListQuery& query);

// Empties w請求一覧. Throws DbError.
void Clear請求一覧Work(Db& work);
// Ticks (on) or unticks every row. Throws DbError.
void OnOff請求一覧Work(Db& work, bool on);

// One row of w請求一覧 as stored.
struct BillingListRow {
    bool prn = false;
    CustomerCode code = 0;
    QString 名称;
    QString 住所1;
    QString 電話番号;
    Currency 金額;
};
// The rows of w請求一覧 in list order. Throws DbError.
std::vector<BillingListRow> Read請求一覧Work(Db& work);
// The codes of the ticked rows, in list order. Throws DbError.
std::vector<CustomerCode> Ticked請求一覧(Db& work);
