/*
 * Saves, deletes and reads sales slips in the customer ledger, keyed by slip number: one header
 * row in 顧客元帳ヘッダ plus ledger rows in 顧客元帳 of kind 1 (lines), 5 (slip tax) and 7 (slip payment).
 * Entry prechecks and checks limits, then runs save inside a transaction on a copy of the slip.
 * Save deletes the stored rows, writes the new ones and settles the period tax and balances of
 * every customer that the old or new rows touch. The Book overloads wrap the Db ones in RunWrite
 * or RunRead, show the messages, fill a SlipResult for the screen and fetch the next slip number
 * after success.
 */
#include "sales_slip.h"

#include "calc.h"
#include "clock.h"
#include "code_helpers.h"
#include "company.h"
#include "counters.h"
#include "customer_table.h"
#include "product_table.h"
#include "dates.h"
#include "entry_check.h"
#include "db.h"
#include "prepared_query.h"
#include "line_work.h"
#include "ledger.h"
#include "messages.h"
#include "money_limits.h"
#include "shared_state.h"
#include "write_guard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <map>

namespace {



// The first-save time: the clock's, at most 23:59:49 so that the slip lies
// before its closing date's period-tax row.
QTime slipTime(const QTime& given)
{
    static const QTime latest = QTime::fromString(QString::fromUtf16(最終伝票時刻), QStringLiteral("hh:mm:ss"));
    QTime t = given;
    // With no valid time given, the clock's time is taken without its milliseconds; a valid given
    // time is kept and only capped.
    if (!t.isValid()) {
        const QTime now = Clock::now().time();
        t = QTime(now.hour(), now.minute(), now.second());
    }
    return t > latest ? latest : t;
}

// Checks that come before the data file is opened.
SlipRefusal precheck(const 売上伝票& slip) { return PrecheckEntry<SlipRefusal>(slip, slipNumber, isLedgerDate); }

// The message of a refusal (customer: the code LongCustomerCode names); the
// field to focus.
SlipField tellRefusal(SlipRefusal r, CustomerCode customer = 0)
{
    // TellEntryRefusal deals with the refusals the slip screens share and gives the field to
    // focus; only the ones it leaves unhandled reach the check below.
    if (const auto f = TellEntryRefusal<SlipField>(r, QStringLiteral("伝票番号"), customer)) return *f;
    if (r == SlipRefusal::UnknownCustomer) {
        ShowMsg入力(QStringLiteral("必須入力なし"), QStringLiteral("登録済みの顧客名が"));
        return SlipField::CustomerName;
    }
    // AmountOutOfRange and the questions (ClosingDayChangeUnconfirmed,
    // CustomerGoneUnconfirmed) are told where they arise.
    return SlipField::None;
}

// The subject of a payment beyond its limit.
const QString kPaymentSubject = QStringLiteral("入金");

// The message of a value beyond its limit; the field to focus.
SlipField tellBreach(const LimitBreach& b)
{
    ShowMsg入力(QStringLiteral("範囲外"), b.subject);
    // Only the payment breach from CheckSlipLimits has kPaymentSubject as its subject, so line and
    // total breaches focus the lines.
    return b.subject == kPaymentSubject ? SlipField::Payment : SlipField::Lines;
}

// A customer and a time at which the slip's rows were or are now: their
// billing period and their balances from that time on must follow.
struct Touch {
    CustomerCode customer = 0;
    QString time;  // ledger time
};

// What the number holds now: every customer of its rows with the time of
// its earliest row, and the header's customer and rounding.
std::vector<Touch> storedTouches(Db& db, std::int32_t number, QString* storedMode = nullptr,
                                 CustomerCode* storedCustomer = nullptr)
{
    std::vector<Touch> touches;
    std::optional<Touch> fromHeader;
    // Only the first header row by rowid is read; its date becomes a touch at midnight of that
    // day, which is added below only when no ledger row names the same customer.
    QSqlQuery h = db.exec(QStringLiteral(
        R"(SELECT "顧客コード", "日付", "税端数" FROM "顧客元帳ヘッダ" WHERE "伝票番号" = ? ORDER BY rowid LIMIT 1)"),
        {number});
    if (db.next(h)) {
        if (storedMode) *storedMode = textOf(h.value(2));
        const CustomerCode customer = StoredDocumentCustomer(h.value(0)).value_or(0);
        if (storedCustomer) *storedCustomer = customer;
        if (const auto d = dateFromText(h.value(1).toString()))
            fromHeader = Touch{customer, dateText(*d) + QStringLiteral(" 00:00:00")};
    }
    // MIN over each customer's rows of the three slip kinds gives one touch per customer code with
    // its earliest ledger time.
    QSqlQuery rows = db.exec(QStringLiteral(
        R"(SELECT "顧客コード", MIN("日付") FROM "顧客元帳"
           WHERE "伝票番号" = ? AND "伝票区分" IN (1, 5, 7) GROUP BY "顧客コード")"),
        {number});
    while (db.next(rows))
        touches.push_back({StoredDocumentCustomer(rows.value(0)).value_or(0), rows.value(1).toString()});
    // The header touch still brings back the period and balance of a slip that has no ledger rows
    // for its customer, for example one with no lines, tax or payment.
    if (fromHeader && std::none_of(touches.begin(), touches.end(),
                                   [&](const Touch& t) { return t.customer == fromHeader->customer; }))
        touches.push_back(*fromHeader);
    return touches;
}

// Brings the period tax and then the balances of every touched customer up
// to date. The closing day is each customer's stored one, read now (after
// the registration); each touched period is computed once over its own
// bounds, whichever touched date led to it. The rounding: mode for the
// customer given, each other customer's own (the company's when empty).
void settle(Db& db, const CompanySettings& company, const std::vector<Touch>& touches, CustomerCode customer,
            const QString& mode)
{
    struct Period {
        CustomerCode customer;
        BillingPeriod period;
    };
    // Each customer record is read once; a customer that cannot be read passes no closing day to
    // BillingPeriodOf.
    std::map<CustomerCode, std::optional<CustomerRecord>> customers;
    std::vector<Period> periods;
    for (const Touch& t : touches) {
        const auto d = dateFromText(t.time);
        // A touch whose time does not parse gets no period tax here but still counts for the
        // balances below.
        if (!d) continue;
        auto it = customers.find(t.customer);
        if (it == customers.end()) it = customers.emplace(t.customer, ReadCustomer(db, t.customer)).first;
        const std::optional<int> closingDay = it->second ? it->second->締日 : std::nullopt;
        periods.push_back({t.customer, BillingPeriodOf(*d, closingDay)});
    }
    // Sorting by customer and then period end puts equal periods next to each other, so unique
    // leaves one; touches on the 3rd and the 10th within one billing period of a customer lead to
    // a single Calc期間消費税.
    std::sort(periods.begin(), periods.end(), [](const Period& a, const Period& b) {
        if (a.customer != b.customer) return a.customer < b.customer;
        return a.period.to < b.period.to;
    });
    periods.erase(std::unique(periods.begin(), periods.end(),
                              [](const Period& a, const Period& b) {
                                  return a.customer == b.customer && a.period == b.period;
                              }),
                  periods.end());
    for (const Period& p : periods) {
        QString rounding = mode;
        if (p.customer != customer) {
            const auto& c = customers[p.customer];
            rounding = c ? c->税端数 : QString();
        }
        Calc期間消費税(db, company, p.customer, p.period, rounding.isEmpty() ? company.g自社税端数 : rounding);
    }

    // The earliest time per customer is chosen by comparing the ledger-time text, and Calc残高 then
    // runs once per customer from that time on.
    std::map<CustomerCode, QString> earliest;
    for (const Touch& t : touches) {
        auto [it, added] = earliest.emplace(t.customer, t.time);
        if (!added && t.time < it->second) it->second = t.time;
    }
    for (const auto& [c, time] : earliest) Calc残高(db, c, time);
}

// A refusal with the customer code it names (LongCustomerCode; 0
// otherwise) and the question to ask (CustomerGoneUnconfirmed). Met after
// something was written, it is thrown inside the save's transaction so that
// it is rolled back, and turned back into the refusal.
struct Refused {
    Refused(SlipRefusal w, CustomerCode c = 0, QString q = QString()) : why(w), customer(c), question(std::move(q)) {}
    SlipRefusal why;
    CustomerCode customer;
    QString question;
};

SlipRefusal save(Db& db, const CompanySettings& company, 売上伝票& slip, std::int32_t number, unsigned confirmed)
{
    // The customer the slip holds was deleted since the screen read it:
    // asked first (a slip without a customer is refused anyway).
    if (!(confirmed & SlipConfirmed::CustomerGone))
        if (auto question = HeldCustomerGoneQuestion(db, slip.顧客名, slip.顧客コード, slip.customerHeld,
                                                     company.g自社顧客登録, QStringLiteral("伝票"), false))
            throw Refused{SlipRefusal::CustomerGoneUnconfirmed, 0, std::move(*question)};
    // The closing-day question arises only with registration on, a customer already found, 締日
    // among the fields the registration writes, and a change that reaches the ledger; it is
    // returned rather than thrown because nothing is written yet.
    if (company.g自社顧客登録 && !(confirmed & SlipConfirmed::ClosingDayChange)) {
        const auto existing = FindDocumentCustomer(db, slip.顧客名, slip.顧客コード, slip.customerHeld);
        // A closing day the registration leaves as stored changes nothing.
        if (existing && (slip.registers & CustomerField::締日) && ClosingDayChangeTouchesLedger(db, *existing, slip.締日))
            return SlipRefusal::ClosingDayChangeUnconfirmed;
    }
    if (const SlipRefusal r = AutoEntry顧客マスタ(db, company, slip); r != SlipRefusal::None) return r;
    // Customer registration may already have written by now, so a product refusal is thrown to
    // roll that back.
    if (const SlipRefusal r = AutoEntry商品(db, company, slip); r != SlipRefusal::None) throw Refused{r};
    // Every path of AutoEntry顧客マスタ that returns None has set 顧客コード.
    const CustomerCode customer = *slip.顧客コード;

    // The stored touches are read before the delete so that the periods and balances of the old
    // rows are recomputed too, as when the slip moves to another customer or an earlier date.
    std::vector<Touch> touches = storedTouches(db, number);
    Del売上伝票(db, number);
    Del顧客元帳ヘッダ(db, number);

    // Read売上伝票 gives back the stored time, so a slip saved again keeps its first-save time and the
    // clock is used only for a slip without one.
    slip.時刻 = slipTime(slip.時刻);
    const QString when = ledgerTime(slip.日付, slip.時刻);
    const QVariant taxMode = textOrNull(slip.税区分);
    const QVariant taxPlace = textOrNull(slip.税処理);

    PreparedQuery line(db, QStringLiteral(
        R"(INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "担当者", "日付", "行番号", "伝票区分", "商品コード",
                                   "単位", "単価", "数量", "金額", "商品名", "メモ", "非課税", "税区分", "税処理")
           VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"));
    // Blank lines are dropped and lineNo counts only the lines written, so stored line numbers run
    // from 0 without gaps.
    int lineNo = 0;
    for (const 売上明細& l : slip.明細) {
        if (l.isBlank()) continue;
        const bool memo = l.メモ;
        // A memo line keeps only its name and flags; its code, unit, price, quantity and amount
        // are stored as NULL.
        line.run({number, customer, textOrNull(slip.担当者), when, lineNo++,
                  memo ? dbNullInt() : intOrNull(l.商品コード),
                  memo ? dbNullText() : textOrNull(l.単位),
                  memo ? dbNullInt() : toDb(l.単価),
                  memo ? dbNullInt() : toDb(l.数量),
                  memo ? dbNullInt() : toDb(l.金額),
                  LineNameOf(l.商品名), dbBool(memo), dbBool(l.非課税), taxMode, taxPlace});
    }
    // The slip-tax row is written whenever 税計 holds a value, zero included; every row of one save
    // gets the same ledger time, when.
    if (slip.税計) {
        db.exec(QStringLiteral(
            R"(INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "商品名", "金額",
                                       "メモ", "非課税", "税区分", "税処理")
               VALUES (?, ?, ?, 1, 5, ?, ?, 0, 0, ?, ?))"),
            {number, customer, when, QStringLiteral("　消費税"), slip.税計->toDb(), taxMode, taxPlace});
    }
    // A zero payment leaves no row, so reading the slip back gives no 入金.
    if (slip.入金 && !slip.入金->isZero()) {
        db.exec(QStringLiteral(
            R"(INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "商品名", "入金額",
                                       "メモ", "非課税")
               VALUES (?, ?, ?, 1, 7, ?, ?, 0, 0))"),
            {number, customer, when, QStringLiteral(" 伝票入金"), slip.入金->toDb()});
    }
    // The header keeps only the date, while the ledger rows carry the date and time in when.
    db.exec(QStringLiteral(
        R"(INSERT INTO "顧客元帳ヘッダ" ("伝票番号", "日付", "顧客コード", "名称", "ふりがな", "担当者", "見積番号",
                                         "郵便番号", "住所1", "住所2", "税区分", "税処理", "税端数", "電話番号",
                                         "クイック読込", "締日", "敬称", "消費税", "税抜計", "金額")
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
        {number, dateText(slip.日付), customer, textOrNull(slip.顧客名), textOrNull(slip.ふりがな),
         textOrNull(slip.担当者), intOrNull(slip.見積番号), textOrNull(slip.郵便番号), textOrNull(slip.住所1),
         textOrNull(slip.住所2), taxMode, taxPlace, textOrNull(slip.税端数), textOrNull(slip.電話番号),
         textOrNull(slip.クイック読込), intOrNull(slip.締日), textOrNull(slip.敬称), toDb(slip.税計),
         toDb(slip.税抜計), toDb(slip.合計)});

    // The estimate the slip was made from now names it.
    if (slip.見積番号)
        db.exec(QStringLiteral(R"(UPDATE "見積書ヘッダ" SET "売上伝票番号" = ? WHERE "伝票番号" = ?)"),
                {number, *slip.見積番号});

    // The new rows' touch joins those of the old rows, so settle covers the periods before and
    // after the change.
    touches.push_back({customer, when});
    settle(db, company, touches, customer, slip.税端数);
    Exec採番(db, company, QStringLiteral("売伝番号"), QStringLiteral("Set"), qlonglong(number));
    return SlipRefusal::None;
}

}  // namespace

std::optional<std::int32_t> slipNumber(const QString& text)
{
    return DocumentNumberOf(text, 最小売上伝票番号, 最大売上伝票番号);
}

// 税抜計 starts as the plain sum of the lines, and tax and total stay empty when that sum is zero.
// Unless tax is handled per slip (税処理::伝票), the total equals the sum and no tax is set. Per slip,
// TaxedLineTotals sets all three from the rate of the slip's date, the slip's 税区分 and its
// rounding.
void Calc明細(売上伝票& slip, const CompanySettings& company)
{
    const LineSums sums = SumLineAmounts(slip.明細);
    slip.税抜計 = sums.total;
    slip.税計.reset();
    slip.合計.reset();
    if (sums.total.isZero()) return;
    if (slip.税処理 != 税処理::伝票) {
        slip.合計 = sums.total;
        return;
    }
    const LineTotals t = TaxedLineTotals(sums, GetZeiPer(dateText(slip.日付), company), slip.税区分, slip.税端数);
    slip.税抜計 = t.税抜計;
    slip.税計 = t.税計;
    slip.合計 = t.合計;
}

std::optional<LimitBreach> CheckSlipLimits(const 売上伝票& slip)
{
    // Line and total limits are checked first; a payment breach carries -1 as its line because it
    // belongs to no line.
    if (auto b = CheckLineLimits(slip.明細, slip.税抜計, slip.税計, slip.合計)) return b;
    if (slip.入金 && !MoneyLimits::within(*slip.入金, MoneyLimits::kSlipPayment))
        return LimitBreach{-1, LineNumber::Amount, kPaymentSubject};
    return std::nullopt;
}

SlipField EntryCheck(const 売上伝票& slip) { return tellRefusal(EntryRefusalOf(precheck(slip), slip)); }

SlipField PrintCheck(const 売上伝票& slip) { return tellRefusal(PrintRefusalOf<SlipRefusal>(slip)); }

SlipRefusal AutoEntry顧客マスタ(Db& db, const CompanySettings& company, 売上伝票& slip)
{
    // Without registration the customer must already exist; a name found only under a long code is
    // still given that code but reported as LongCustomerCode.
    if (!company.g自社顧客登録) {
        const auto found = FindDocumentCustomer(db, slip.顧客名, slip.顧客コード, slip.customerHeld);
        if (!found) {
            const auto longCode = FindLongCodeCustomerByName(db, slip.顧客名);
            if (!longCode) return SlipRefusal::UnknownCustomer;
            slip.顧客コード = longCode;
            return SlipRefusal::LongCustomerCode;
        }
        slip.顧客コード = found;
        return SlipRefusal::None;
    }
    const CustomerRecord c = CustomerOfDocument(slip);
    // With registration on, RegisterCustomer chooses or makes the code, and only NoCodeLeft stops
    // the save before the code is set.
    const CustomerRegistration r = RegisterCustomer(db, company, c, CustomerField::売上伝票, slip.顧客コード, slip.customerHeld,
                                                    slip.registers);
    if (r.outcome == CustomerRegistrationOutcome::NoCodeLeft) return SlipRefusal::NoCustomerCodeLeft;
    slip.顧客コード = r.code;
    return r.outcome == CustomerRegistrationOutcome::LongCode ? SlipRefusal::LongCustomerCode : SlipRefusal::None;
}

SlipRefusal AutoEntry商品(Db& db, const CompanySettings& company, 売上伝票& slip)
{
    if (!company.g自社商品登録) return SlipRefusal::None;
    for (売上明細& l : slip.明細) {
        // Blank lines, memo lines and lines with neither price nor quantity are skipped; only a
        // newly added product writes its code back into the line.
        if (l.isBlank() || l.メモ || (!l.単価 && !l.数量)) continue;
        const ProductRegistration r = RegisterProduct(db, {LineNameOf(l.商品名), l.単位, l.単価}, ProductField::売上明細);
        if (r.outcome == ProductRegistrationOutcome::NoCodeLeft) return SlipRefusal::NoProductCodeLeft;
        if (r.outcome == ProductRegistrationOutcome::Added) l.商品コード = r.code;
    }
    return SlipRefusal::None;
}

void Del売上伝票(Db& db, std::int32_t number)
{
    // Only rows of the three slip kinds are deleted; any other rows with the same number stay.
    db.exec(QStringLiteral(R"(DELETE FROM "顧客元帳" WHERE "伝票番号" = ? AND "伝票区分" IN (1, 5, 7))"), {number});
}

void Del顧客元帳ヘッダ(Db& db, std::int32_t number)
{
    db.exec(QStringLiteral(R"(DELETE FROM "顧客元帳ヘッダ" WHERE "伝票番号" = ?)"), {number});
}

namespace {

// Entry売上伝票 with the customer code a refusal names.
Refused entry(Db& db, const CompanySettings& company, 売上伝票& slip, unsigned confirmed)
{
    // The Db overload repeats the precheck and limit check, so it refuses the same slips as the
    // Book overload without a message.
    const SlipRefusal r = precheck(slip);
    if (r != SlipRefusal::None) return {r};
    if (CheckSlipLimits(slip)) return {SlipRefusal::AmountOutOfRange};
    const std::int32_t number = *slipNumber(slip.伝票番号);
    // The slip changes (customer and product codes, time) only once the save holds.
    売上伝票 saving = slip;
    SlipRefusal result = SlipRefusal::None;
    try {
        result = db.transaction([&] { return save(db, company, saving, number, confirmed); });
    } catch (const Refused& refused) {
        return refused;
    }
    if (result == SlipRefusal::None) slip = std::move(saving);
    // The slip is not replaced on LongCustomerCode, so the code found is taken from the copy for
    // the message.
    if (result == SlipRefusal::LongCustomerCode) return {result, saving.顧客コード.value_or(0)};
    return {result};
}

}  // namespace

SlipRefusal Entry売上伝票(Db& db, const CompanySettings& company, 売上伝票& slip, unsigned confirmed)
{
    return entry(db, company, slip, confirmed).why;
}

SlipResult Entry売上伝票(const Book& book, const CompanySettings& company, 売上伝票& slip, unsigned confirmed)
{
    // Tax and the slip counter are computed from the company settings.
    if (!Check自社情報Loaded(company, QStringLiteral("売上伝票"))) return SlipResult{};
    SlipResult result;
    // A precheck refusal skips the write and goes straight to tellRefusal below.
    Refused refusal{precheck(slip)};
    if (refusal.why == SlipRefusal::None) {
        if (auto beyond = CheckSlipLimits(slip)) {
            result.focus = tellBreach(*beyond);
            result.beyond = beyond;
            return result;
        }
        const bool written = RunWrite(QStringLiteral("売上伝票"), [&] {
            Db db = book.openData();
            refusal = entry(db, company, slip, confirmed);
        });
        if (!written) return result;
    }
    if (refusal.why == SlipRefusal::ClosingDayChangeUnconfirmed) {
        result.needsConfirmation = true;
        result.question = ClosingDayChangeQuestion();
        // Passing this flag in confirmed makes save skip the closing-day question on the next
        // attempt.
        result.confirms = SlipConfirmed::ClosingDayChange;
        return result;
    }
    if (refusal.why == SlipRefusal::CustomerGoneUnconfirmed) {
        result.needsConfirmation = true;
        result.question = refusal.question;
        // With the CustomerGone flag in confirmed, save no longer asks whether the deleted
        // customer is meant.
        result.confirms = SlipConfirmed::CustomerGone;
        result.focus = SlipField::CustomerName;
        return result;
    }
    if (refusal.why != SlipRefusal::None) {
        result.focus = tellRefusal(refusal.why, refusal.customer);
        return result;
    }
    ShowMsg登録(QStringLiteral("完了"), QStringLiteral(" ") + slip.顧客名);
    result.done = true;
    // The next number is read only after a successful save, from the counter that save set.
    result.nextNumber = Exec採番(book, company, QStringLiteral("売伝番号"), QStringLiteral("Get")).toString();
    return result;
}

void DeleteUden(Db& db, const CompanySettings& company, std::int32_t number)
{
    db.transaction([&] {
        QString mode;
        CustomerCode customer = 0;
        // The stored rounding and header customer are read before the delete, so settle recomputes
        // that customer's periods with the rounding the slip was saved with.
        const std::vector<Touch> touches = storedTouches(db, number, &mode, &customer);
        Del売上伝票(db, number);
        Del顧客元帳ヘッダ(db, number);
        settle(db, company, touches, customer, mode);
    });
}

SlipResult DeleteUden(const Book& book, const CompanySettings& company, const QString& number)
{
    SlipResult result;
    // A blank number does nothing and shows no message.
    if (number.trimmed().isEmpty()) return result;
    const auto n = slipNumber(number);
    if (!n) {
        result.focus = tellRefusal(SlipRefusal::NumberOutOfRange);
        return result;
    }
    // The messages show the number as parsed, not as it was typed.
    const QString shown = QString::number(*n);
    // Deleting recomputes the period tax, which needs the company settings.
    if (!Check自社情報Loaded(company, QStringLiteral("売上伝票の削除"))) return result;
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認"), shown)) return result;
    const bool written = RunWrite(QStringLiteral("売上伝票の削除"), [&] {
        Db db = book.openData();
        DeleteUden(db, company, *n);
    });
    if (!written) return result;
    ShowMsg(QStringLiteral("削除"), QStringLiteral("完了"), shown);
    result.done = true;
    result.nextNumber = Exec採番(book, company, QStringLiteral("売伝番号"), QStringLiteral("Get")).toString();
    return result;
}

std::optional<売上伝票> Read売上伝票(Db& db, const CompanySettings& company, std::int32_t number)
{
    QSqlQuery h = db.exec(QStringLiteral(
        R"(SELECT "名称", "ふりがな", "担当者", "見積番号", "郵便番号", "住所1", "住所2", "税区分", "税処理",
                  "税端数", "電話番号", "締日", "敬称", "クイック読込"
           FROM "顧客元帳ヘッダ" WHERE "伝票番号" = ? ORDER BY rowid LIMIT 1)"),
        {number});
    // Without a header there is no slip, even when ledger rows carry its number.
    if (!db.next(h)) return std::nullopt;
    auto orCompany = [](const QVariant& v, const QString& company) {
        const QString t = textOf(v);
        return t.isEmpty() ? company : t;
    };
    売上伝票 s;
    s.伝票番号 = QString::number(number);
    s.顧客名 = textOf(h.value(0));
    s.ふりがな = textOf(h.value(1));
    s.担当者 = textOf(h.value(2));
    s.見積番号 = intOf(h.value(3));
    s.郵便番号 = textOf(h.value(4));
    s.住所1 = textOf(h.value(5));
    s.住所2 = textOf(h.value(6));
    // Empty stored tax fields and the quick-read field fall back to the company's current
    // settings.
    s.税区分 = orCompany(h.value(7), company.g自社税区分);
    s.税処理 = orCompany(h.value(8), company.g自社税処理);
    s.税端数 = orCompany(h.value(9), company.g自社税端数);
    s.電話番号 = textOf(h.value(10));
    if (const auto k = intOf(h.value(11))) s.締日 = *k;
    s.敬称 = textOf(h.value(12));
    s.クイック読込 = orCompany(h.value(13), company.g自社クイック読込);
    // Today's date stays only when no ledger row gives a date and time.
    s.日付 = Clock::today();

    QSqlQuery rows = db.exec(QStringLiteral(
        R"(SELECT "顧客コード", "日付", "伝票区分", "商品コード", "商品名", "数量", "単位", "単価", "金額",
                  "非課税", "メモ", "入金額"
           FROM "顧客元帳" WHERE "伝票番号" = ? ORDER BY "伝票番号", "伝票区分", "行番号", rowid)"),
        {number});
    const LineIndents indents = LineIndentsOf(company);
    bool first = true;
    while (db.next(rows)) {
        // The rows are ordered by kind and then line number, so the first one gives the customer
        // code and the date and time that every row of one save shares.
        if (first) {
            first = false;
            s.顧客コード = StoredDocumentCustomer(rows.value(0));
            if (const auto t = dateTimeFromText(rows.value(1).toString())) {
                s.日付 = t->date();
                s.時刻 = t->time();
            }
        }
        const int kind = rows.value(2).toInt();
        if (kind == 伝票区分::伝票入金) {
            s.入金 = Currency::fromDb(rows.value(11));
        } else if (kind == 伝票区分::伝票消費税) {
            s.税計 = Currency::fromDb(rows.value(8));
        } else {
            // Every row that is neither a payment nor a tax row becomes a line, in stored line
            // order.
            s.明細.push_back(StoredLine<売上明細>(rows, 3, indents));
        }
    }
    // The totals are recomputed from the lines read and the company tax settings.
    Calc明細(s, company);
    return s;
}

std::optional<売上伝票> Read売上伝票(const Book& book, const CompanySettings& company, const QString& number)
{
    const auto n = slipNumber(number);
    if (!n) return std::nullopt;
    std::optional<売上伝票> slip;
    const bool read = RunRead(QStringLiteral("売上伝票"), [&] {
        Db db = book.openData();
        slip = Read売上伝票(db, company, *n);
    });
    // A failed read gives nullopt, just like a missing slip.
    if (!read) return std::nullopt;
    return slip;
}
