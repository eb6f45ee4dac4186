/*
 * Checks, saves, deletes and reads estimates. An estimate is a header row in 見積書ヘッダ plus one row
 * per line in 見積書, with a tax row when the company computes tax. Saving passes the precheck and
 * the amount limits; entry() then runs save() in one transaction on a copy of the estimate. A
 * Refused thrown there rolls the writes back and comes out as a refusal. The Book overloads add
 * the user's side: messages, the field to focus, the customer-gone question and the next number
 * from the counter. Reading rebuilds the lines and recomputes the totals with Calc明細.
 */
#include "estimate.h"

#include "calc.h"
#include "code_helpers.h"
#include "code_words.h"
#include "company.h"
#include "counters.h"
#include "customer_table.h"
#include "dates.h"
#include "entry_check.h"
#include "db.h"
#include "prepared_query.h"
#include "line_work.h"
#include "messages.h"
#include "product_table.h"
#include "shared_state.h"
#include "write_guard.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {


// A stored text: Null stays a null QString, anything else its text.
QString storedText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }


// Checks that come before any statement runs.
EstimateRefusal precheck(const 見積書& e)
{
    // The date rule given to PrecheckEntry accepts every date, so no estimate is refused here for
    // its date.
    return PrecheckEntry<EstimateRefusal>(e, estimateNumber, [](const QDate&) { return true; });
}

// The message of a refusal (customer: the code LongCustomerCode names); the
// field to focus.
EstimateField tellRefusal(EstimateRefusal r, CustomerCode customer = 0)
{
    // Refusals that TellEntryRefusal has a message for return its field; the rest fall through to
    // the lines.
    if (const auto f = TellEntryRefusal<EstimateField>(r, QStringLiteral("見積番号"), customer)) return *f;
    // AmountOutOfRange: told where it arises.
    return EstimateField::Lines;
}

// A value beyond its limit: "範囲外" naming it; the focus goes to the lines.
EstimateField tellBreach(const LimitBreach& b)
{
    ShowMsg入力(QStringLiteral("範囲外"), b.subject);
    return EstimateField::Lines;
}

// A refusal with the customer code it names (LongCustomerCode; 0
// otherwise). Met after something was written, it is thrown inside the
// save's transaction so that it is rolled back, and turned back into the
// refusal.
struct Refused {
    Refused(EstimateRefusal w, CustomerCode c = 0, QString q = QString()) : why(w), customer(c), question(std::move(q)) {}
    EstimateRefusal why;
    CustomerCode customer;
    QString question;  // CustomerGoneUnconfirmed
};

// Replaces whatever is stored under the number. It registers the customer and products, recomputes
// the totals, deletes the old rows and header, writes the new ones and finally sets the counter. A
// Refused thrown at any point leaves the transaction and undoes every write made before it.
void save(Db& db, const CompanySettings& company, 見積書& e, std::int32_t number, bool customerGoneConfirmed)
{
    // The customer the estimate holds was deleted since the screen read it: asked first.
    if (!customerGoneConfirmed)
        if (auto question = HeldCustomerGoneQuestion(db, e.顧客名, e.顧客コード, e.customerHeld, company.g自社顧客登録,
                                                     QStringLiteral("見積書"), true))
            throw Refused{EstimateRefusal::CustomerGoneUnconfirmed, 0, std::move(*question)};
    // Registration refusals are thrown; only LongCustomerCode carries the code it found, and all
    // other refusals carry 0.
    if (const EstimateRefusal r = AutoEntry顧客マスタin見積書(db, company, e); r != EstimateRefusal::None)
        throw Refused{r, r == EstimateRefusal::LongCustomerCode ? e.顧客コード.value_or(0) : 0};
    if (const EstimateRefusal r = AutoEntry商品in見積書(db, company, e); r != EstimateRefusal::None) throw Refused{r};
    Calc明細(e, company);
    // Deleting first lets a save under an existing number overwrite it instead of adding rows.
    Del見積書(db, number);
    Del見積書ヘッダ(db, number);

    const QString date = dateText(e.日付);
    const QVariant customer = intOrNull(e.顧客コード);
    PreparedQuery line(db, QStringLiteral(
        R"(INSERT INTO "見積書" ("伝票番号", "顧客コード", "担当者", "伝票区分", "日付", "行番号", "商品コード",
                                 "商品名", "単位", "単価", "数量", "金額", "非課税", "メモ")
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"));
    // Line numbers count only the lines written, so lines A, blank, B are stored as 0 and 1.
    int lineNo = 0;
    for (const 見積明細& l : e.明細) {
        if (l.isBlank()) continue;
        line.run({number, customer, textOrNull(e.担当者), 見積区分::明細, date, lineNo++, intOrNull(l.商品コード),
                  LineNameOf(l.商品名), textOrNull(l.単位), toDb(l.単価), toDb(l.数量), toDb(l.金額), dbBool(l.非課税),
                  dbBool(l.メモ)});
    }
    // The tax row has its own 伝票区分, so Read見積書 can skip it and compute the tax again.
    if (company.g自社税計算 && e.税計) {
        db.exec(QStringLiteral(
            R"(INSERT INTO "見積書" ("伝票番号", "顧客コード", "伝票区分", "日付", "行番号", "商品名", "金額", "非課税", "メモ")
               VALUES (?, ?, ?, ?, 1, ?, ?, 0, 0))"),
            {number, customer, 見積区分::消費税, date, QString::fromUtf16(見積消費税行), e.税計->toDb()});
    }
    db.exec(QStringLiteral(
        R"(INSERT INTO "見積書ヘッダ" ("伝票番号", "日付", "顧客コード", "名称", "ふりがな", "担当者", "郵便番号", "住所1",
                                       "住所2", "税区分", "税端数", "電話番号", "敬称", "クイック読込", "ランク", "消費税",
                                       "税抜計", "金額", "納期", "売上伝票番号", "支払条件", "受渡場所", "有効期限")
           VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))"),
        {number, date, customer, e.顧客名, textOrNull(e.ふりがな), textOrNull(e.担当者), textOrNull(e.郵便番号),
         textOrNull(e.住所1), textOrNull(e.住所2), textOrNull(e.税区分), textOrNull(e.税端数), textOrNull(e.電話番号),
         textOrNull(e.敬称), textOrNull(e.クイック読込), textOrNull(e.ランク), toDb(e.税計), toDb(e.税抜計), toDb(e.合計),
         e.納期.isValid() ? QVariant(dateText(e.納期)) : dbNullText(), intOrNull(e.売上伝票番号), textOrNull(e.支払条件),
         textOrNull(e.受渡場所), textOrNull(e.有効期限)});
    // The counter is set through the same connection after every row is written.
    Exec採番(db, company, QStringLiteral("見積書番号"), QStringLiteral("Set"), qlonglong(number));
}

}  // namespace

// Returns the number of the text, checked against the estimate bounds 最小見積番号 and 最大見積番号.
std::optional<std::int32_t> estimateNumber(const QString& text) { return DocumentNumberOf(text, 最小見積番号, 最大見積番号); }

void Calc明細(見積書& e, const CompanySettings& company)
{
    e.税抜計.reset();
    e.税計.reset();
    e.合計.reset();
    const LineSums sums = SumLineAmounts(e.明細);
    // When the company does not compute tax, or the sum is zero, only 合計 is set and 税抜計 and 税計
    // stay empty.
    if (!company.g自社税計算 || sums.total.isZero()) {
        e.合計 = sums.total;
        return;
    }
    // The tax rate is looked up for the estimate's date.
    const LineTotals t = TaxedLineTotals(sums, Get税率(dateText(e.日付), company), e.税区分, e.税端数);
    e.税抜計 = t.税抜計;
    e.税計 = t.税計;
    e.合計 = t.合計;
}

std::optional<LimitBreach> CheckEstimateLimits(const 見積書& e, const CompanySettings& company)
{
    // Computes on a copy, so the caller's estimate keeps its totals.
    見積書 computed = e;
    Calc明細(computed, company);
    return CheckLineLimits(computed.明細, computed.税抜計, computed.税計, computed.合計);
}

EstimateCheck 見積書EntryCheck(const 見積書& e, const CompanySettings& company)
{
    EstimateCheck check;
    check.focus = tellRefusal(EntryRefusalOf(precheck(e), e));
    // Limits are checked only after the precheck passes, so only one refusal is told at a time.
    if (!check.passed()) return check;
    check.beyond = CheckEstimateLimits(e, company);
    if (check.beyond) check.focus = tellBreach(*check.beyond);
    return check;
}

EstimateField 見積書PrintCheck(const 見積書& e) { return tellRefusal(PrintRefusalOf<EstimateRefusal>(e)); }

unsigned EstimateCustomerFields()
{
    namespace F = CustomerField;
    return F::ふりがな | F::電話番号 | F::郵便番号 | F::住所1 | F::住所2 | F::税区分 | F::税端数 | F::クイック読込 | F::敬称;
}

EstimateRefusal AutoEntry顧客マスタin見積書(Db& db, const CompanySettings& company, 見積書& e)
{
    if (!company.g自社顧客登録) {
        // Without customer registration, the estimate's own customer is looked for first. Only
        // when none is found does a name match on a long code come back, as a LongCustomerCode
        // refusal.
        e.顧客コード = FindDocumentCustomer(db, e.顧客名, e.顧客コード, e.customerHeld);
        if (e.顧客コード) return EstimateRefusal::None;
        e.顧客コード = FindLongCodeCustomerByName(db, e.顧客名);
        return e.顧客コード ? EstimateRefusal::LongCustomerCode : EstimateRefusal::None;
    }
    const CustomerRecord c = CustomerOfDocument(e);
    // With registration, NoCodeLeft is a refusal, and any other outcome stores the code it gives.
    const CustomerRegistration r = RegisterCustomer(db, company, c, EstimateCustomerFields(), e.顧客コード, e.customerHeld, e.registers);
    if (r.outcome == CustomerRegistrationOutcome::NoCodeLeft) return EstimateRefusal::NoCustomerCodeLeft;
    e.顧客コード = r.code;
    return r.outcome == CustomerRegistrationOutcome::LongCode ? EstimateRefusal::LongCustomerCode : EstimateRefusal::None;
}

EstimateRefusal AutoEntry商品in見積書(Db& db, const CompanySettings& company, 見積書& e)
{
    if (!company.g自社商品登録) return EstimateRefusal::None;
    for (見積明細& l : e.明細) {
        // Blank lines, memo lines and lines with neither a price nor a quantity register nothing.
        if (l.isBlank() || l.メモ || (!l.単価 && !l.数量)) continue;
        const ProductRegistration r =
            RegisterProduct(db, {LineNameOf(l.商品名), l.単位, l.単価}, ProductField::単位 | ProductField::単価);
        if (r.outcome == ProductRegistrationOutcome::NoCodeLeft) return EstimateRefusal::NoProductCodeLeft;
        // Only a newly added product gives the line its code; other outcomes leave the line as it
        // was.
        if (r.outcome == ProductRegistrationOutcome::Added) l.商品コード = r.code;
    }
    return EstimateRefusal::None;
}

void Del見積書(Db& db, std::int32_t number)
{
    db.exec(QStringLiteral(R"(DELETE FROM "見積書" WHERE "伝票番号" = ?)"), {number});
}

void Del見積書ヘッダ(Db& db, std::int32_t number)
{
    db.exec(QStringLiteral(R"(DELETE FROM "見積書ヘッダ" WHERE "伝票番号" = ?)"), {number});
}

namespace {

// Entry見積書 with the customer code a refusal names.
Refused entry(Db& db, const CompanySettings& company, 見積書& e, bool customerGoneConfirmed)
{
    // The precheck and the limit check run again here because the Db overload of Entry見積書 calls
    // this directly.
    const EstimateRefusal r = precheck(e);
    if (r != EstimateRefusal::None) return {r};
    if (CheckEstimateLimits(e, company)) return {EstimateRefusal::AmountOutOfRange};
    // The dereference relies on the precheck, which is given estimateNumber, having accepted the
    // number.
    const std::int32_t number = *estimateNumber(e.伝票番号);
    // The estimate changes (codes, totals) only once the save holds.
    見積書 saving = e;
    try {
        db.transaction([&] { save(db, company, saving, number, customerGoneConfirmed); });
    } catch (const Refused& refused) {
        // The transaction has already undone the writes, and saving is discarded, so e stays as it
        // was.
        return refused;
    }
    e = std::move(saving);
    return {EstimateRefusal::None};
}

}  // namespace

EstimateRefusal Entry見積書(Db& db, const CompanySettings& company, 見積書& e, bool customerGoneConfirmed)
{
    return entry(db, company, e, customerGoneConfirmed).why;
}

EstimateResult Entry見積書(const Book& book, const CompanySettings& company, 見積書& e, bool customerGoneConfirmed)
{
    // The tax and the estimate counter come from the company settings.
    if (!Check自社情報Loaded(company, QStringLiteral("見積書"))) return EstimateResult{};
    EstimateResult result;
    // A refusal from the precheck skips the write and is told below, like one met while saving.
    Refused refusal{precheck(e)};
    if (refusal.why == EstimateRefusal::None) {
        if (auto beyond = CheckEstimateLimits(e, company)) {
            result.focus = tellBreach(*beyond);
            result.beyond = beyond;
            return result;
        }
        const bool written = RunWrite(QStringLiteral("見積書"), [&] {
            Db db = book.openData();
            refusal = entry(db, company, e, customerGoneConfirmed);
        });
        // A write that did not run returns a result with nothing set.
        if (!written) return result;
    }
    // The caller is expected to ask the question and call again with customerGoneConfirmed set to
    // true.
    if (refusal.why == EstimateRefusal::CustomerGoneUnconfirmed) {
        result.needsConfirmation = true;
        result.question = refusal.question;
        result.focus = EstimateField::CustomerName;
        return result;
    }
    if (refusal.why != EstimateRefusal::None) {
        result.focus = tellRefusal(refusal.why, refusal.customer);
        return result;
    }
    ShowMsg登録(QStringLiteral("完了"), QStringLiteral(" ") + e.顧客名);
    result.done = true;
    // The next number offered is whatever the counter's Get returns after the save.
    result.nextNumber = Exec採番(book, company, QStringLiteral("見積書番号"), QStringLiteral("Get")).toString();
    return result;
}

void Delete見積書(Db& db, std::int32_t number)
{
    db.transaction([&] {
        Del見積書(db, number);
        Del見積書ヘッダ(db, number);
    });
}

EstimateResult Delete見積書(const Book& book, const CompanySettings& company, const QString& number)
{
    EstimateResult result;
    // An empty number does nothing and shows no message.
    if (number.trimmed().isEmpty()) return result;
    const auto n = estimateNumber(number);
    if (!n) {
        result.focus = tellRefusal(EstimateRefusal::NumberOutOfRange);
        return result;
    }
    // The user is asked first; declining leaves everything unchanged.
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認2"), QString::number(*n) + QStringLiteral(" ")))
        return result;
    const bool written = RunWrite(QStringLiteral("見積書の削除"), [&] {
        Db db = book.openData();
        Delete見積書(db, *n);
    });
    if (!written) return result;
    result.done = true;
    result.nextNumber = Exec採番(book, company, QStringLiteral("見積書番号"), QStringLiteral("Get")).toString();
    return result;
}

std::optional<見積書> Read見積書(Db& db, const CompanySettings& company, std::int32_t number)
{
    // ORDER BY rowid LIMIT 1 takes the earliest header if the number has more than one.
    QSqlQuery h = db.exec(QStringLiteral(
        R"(SELECT "名称", "敬称", "ふりがな", "担当者", "郵便番号", "住所1", "住所2", "税区分", "ランク", "税端数",
                  "電話番号", "納期", "支払条件", "受渡場所", "有効期限", "売上伝票番号", "クイック読込", "日付", "顧客コード"
           FROM "見積書ヘッダ" WHERE "伝票番号" = ? ORDER BY rowid LIMIT 1)"),
        {number});
    if (!db.next(h)) return std::nullopt;
    見積書 e;
    e.伝票番号 = QString::number(number);
    e.顧客名 = storedText(h.value(0));
    e.敬称 = storedText(h.value(1));
    e.ふりがな = storedText(h.value(2));
    e.担当者 = storedText(h.value(3));
    e.郵便番号 = storedText(h.value(4));
    e.住所1 = storedText(h.value(5));
    e.住所2 = storedText(h.value(6));
    // A null tax class, tax rounding or quick reading falls back to 外税, 切り捨て and the company's own
    // setting.
    e.税区分 = h.value(7).isNull() ? 税区分::外税.toString() : h.value(7).toString();
    e.ランク = storedText(h.value(8));
    e.税端数 = h.value(9).isNull() ? 税端数::切り捨て.toString() : h.value(9).toString();
    e.電話番号 = storedText(h.value(10));
    if (const auto d = dateFromText(h.value(11).toString())) e.納期 = *d;
    e.支払条件 = storedText(h.value(12));
    e.受渡場所 = storedText(h.value(13));
    e.有効期限 = storedText(h.value(14));
    e.売上伝票番号 = intOf(h.value(15));
    e.クイック読込 = h.value(16).isNull() ? company.g自社クイック読込 : h.value(16).toString();
    // Without rows (none are written without a line) the header stands in.
    if (const auto d = dateFromText(h.value(17).toString())) e.日付 = *d;
    e.顧客コード = StoredDocumentCustomer(h.value(18));

    QSqlQuery rows = db.exec(QStringLiteral(
        R"(SELECT "顧客コード", "日付", "伝票区分", "商品コード", "商品名", "数量", "単位", "単価", "金額", "非課税", "メモ"
           FROM "見積書" WHERE "伝票番号" = ? ORDER BY "伝票番号", "伝票区分", "行番号", rowid)"),
        {number});
    const LineIndents indents = LineIndentsOf(company);
    bool first = true;
    while (db.next(rows)) {
        // The first line row's customer and date take precedence over the header's.
        if (first) {
            first = false;
            e.顧客コード = StoredDocumentCustomer(rows.value(0));
            if (const auto d = dateFromText(rows.value(1).toString())) e.日付 = *d;
        }
        if (rows.value(2).toInt() == 見積区分::消費税) continue;  // computed again below
        見積明細 l = StoredLine<見積明細>(rows, 3, indents);
        // Not stored: a memo line is bold as the memo insertion makes it.
        l.Bold = l.メモ && company.g自社メモ太字;
        e.明細.push_back(std::move(l));
    }
    // Totals, including the tax, are recomputed with the current company settings rather than read
    // back.
    Calc明細(e, company);
    return e;
}
