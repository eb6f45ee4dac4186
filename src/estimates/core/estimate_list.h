#pragma once
// The estimate list: saved estimates (rows of 見積書ヘッダ) of one customer
// name or of all over a period, in the work table w見積一覧 that the list
// screen shows and its report prints; ticking, deleting the ticked
// estimates, the month buttons and the hand-overs. Nothing here reads or
// writes a widget.
#include "currency.h"
#include "master_codes.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class Db;
struct Book;
struct CompanySettings;

// The most rows one list holds; further estimates are not listed.
inline constexpr int 見積一覧上限 = 1000;

// The list's orders, as the order box shows them.
namespace 見積一覧表示順 {
inline constexpr QStringView 日付順 = u"日付順";
inline constexpr QStringView ランク順 = u"ランク順";
inline constexpr QStringView 担当者順 = u"担当者順";
}  // namespace 見積一覧表示順
QStringList EstimateListOrders();

// What the list is read for. The customer is the name written on each
// estimate (an estimate written before a customer's name changed is found
// under its old name); an empty name lists every customer.
struct EstimateListQuery {
    QString 名称;
    QDate 開始日;   // null: no lower bound
    QDate 終了日;   // null: no upper bound
    QString 表示順;  // one of 見積一覧表示順; any other text: the order the estimates were stored in
};

struct EstimateListPeriod {
    QDate 開始日, 終了日;
    bool operator==(const EstimateListPeriod&) const = default;
};
// The period as the screen completes it before reading: both dates empty,
// the current calendar month (the Clock's); otherwise as given (an empty
// bound stays empty and is not applied).
EstimateListPeriod Fill見積一覧期間(const QDate& from, const QDate& to);
// The calendar month that holds date.
EstimateListPeriod EstimateListMonth(const QDate& date);
// The month buttons: the whole calendar month before (n = -1) or after
// (n = 1) the month of from, whatever the end was. No value when either
// date is null.
std::optional<EstimateListPeriod> Step見積一覧期間(const QDate& from, const QDate& to, int n);

// The work file with the current data file attached as "d".
Db OpenEstimateListWork(const Book& book);

// Fills w見積一覧 on work (the data file attached as "d"), replacing what it
// held, in the list's order (日付順: date then number; ランク順 and
// 担当者順: that field, then date and number), at most 見積一覧上限 rows:
// 日付 "yyyy/mm/dd" and 表示日付 as the grid shows it ("ee/mm/dd" under the
// company's "和暦" setting, else "yy/mm/dd"), 伝票番号, 顧客コード, 名称,
// 担当者, 金額 (empty for 0 when the company's 単価数量ゼロ表示 setting is
// on), ランク. Every row unticked. Returns the rows listed. Throws DbError.
int Read見積一覧(Db& work, const CompanySettings& company, const EstimateListQuery& query);

// Empties w見積一覧.
void Clear見積一覧Work(Db& work);
// Ticks (on) or unticks every listed row.
void OnOff見積一覧(Db& work, bool on);
// The estimate numbers of the ticked rows, in list order.
std::vector<std::int32_t> TickedEstimates(Db& work);
// Deletes the estimates (lines, tax lines and headers) in one transaction
// on the data file. The counter and any sales slip made from them stay.
void DeleteEstimates(Db& data, const std::vector<std::int32_t>& numbers);

// One row of w見積一覧 as stored.
struct EstimateListRow {
    bool チェック = false;
    QString 日付;
    QString 表示日付;
    std::int32_t 伝票番号 = 0;
    std::optional<CustomerCode> 顧客コード;
    QString 名称;
    QString 担当者;
    std::optional<Currency> 金額;
    QString ランク;
};
std::vector<EstimateListRow> Read見積一覧Work(Db& work);

// What the list receives at its activation (Take見積一覧HandOver,
// estimate_handover.h) from the estimate screen's 一覧
// (gList顧客コード, gList顧客名, gList基準日): the name and the calendar
// month of gList基準日. The code and the 基準日 are consumed (the name
// stays). No value, and nothing consumed, when the code is empty or no
// 基準日 is set: the list keeps what it shows.
struct EstimateListHandOver {
    QString 顧客名;
    EstimateListPeriod period;
};
