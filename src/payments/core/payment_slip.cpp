/*
 * Checks a payment slip taken from the grid, reads a day's payment rows back from 顧客元帳, saves or
 * deletes them, and keeps the grid's work tables. Each Book overload wraps its Db overload in
 * RunRead or RunWrite and shows the messages; the Db overloads throw. A save runs the check, then
 * one transaction: customer lookup, payment-kind registration, collecting the customers already
 * stored for the day, deleting the day, inserting the rows, and one balance walk per affected
 * customer. A day's rows are found by the pair 入金時刻(date) and 入金伝票番号 alone.
 */
#include "payment_slip.h"

#include "code_helpers.h"
#include "company.h"
#include "customer.h"
#include "customer_table.h"
#include "dates.h"
#include "db.h"
#include "ledger.h"
#include "messages.h"
#include "shared_state.h"
#include "write_guard.h"

#include <QSqlQuery>
#include <map>
#include <set>

namespace {

// The code-list key (kcode) whose slots AddCmdin入金伝票 copies into w入金金種.
const QString kInputKind = QStringLiteral("入金金種");

std::optional<CustomerCode> codeOf(const QVariant& v) { return StoredDocumentCustomer(v); }

// Trimmed, so a name made only of spaces counts as no name.
bool hasName(const 入金明細& row) { return !row.名称.trimmed().isEmpty(); }

// The checks of a save, or the fewer of a delete (which removes what is
// stored, whatever the grid holds): a date, a row that is not blank, a
// customer from the first such row on.
PaymentCheck check(const 入金伝票& slip, bool saving)
{
    if (!slip.日付.isValid()) return {PaymentRefusal::NoDate};
    if (!isLedgerDate(slip.日付)) return {PaymentRefusal::DateOutOfRange};
    const auto& rows = slip.明細;
    bool any = false;
    // Only the first non-blank row needs its customer checked: rows above it are blank and carry
    // no code, and once it has one every later row finds at least that one through
    // effectiveCustomer. Example: [blank, {code 5}, {no code}] passes, and row 2 posts to 5.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const 入金明細& r = rows[i];
        if (r.isBlank()) continue;
        const int at = static_cast<int>(i);
        // Only a save refuses a name without a code; a delete removes what is stored and ignores
        // names.
        if (saving && hasName(r) && !r.顧客コード) return {PaymentRefusal::NameWithoutCode, at};
        if (!any && !effectiveCustomer(rows, i)) return {PaymentRefusal::NoCustomer, at};
        any = true;
        // A delete stops at the first non-blank row, so its amounts and names are never checked.
        if (!saving) break;
        if (r.入金額 && (*r.入金額 > Currency::fromInt(最大入金額) || *r.入金額 < Currency::fromInt(-最大入金額)))
            return {PaymentRefusal::AmountOutOfRange, at};
    }
    // An empty grid, or one holding only blank rows, ends here.
    if (!any) return {PaymentRefusal::NoRows};
    return {};
}

// The message of a refusal; the field and row to focus.
PaymentResult tell(const PaymentCheck& c)
{
    // done stays false; for PaymentRefusal::None the focus stays None.
    PaymentResult r;
    r.row = c.row;
    switch (c.why) {
    case PaymentRefusal::None:
        break;
    case PaymentRefusal::NoDate:
        ShowMsg登録(QStringLiteral("チェック"), QString());
        r.focus = PaymentField::Date;
        break;
    case PaymentRefusal::DateOutOfRange:
        ShowMsg入力(QStringLiteral("範囲外"), QStringLiteral("日付"));
        r.focus = PaymentField::Date;
        break;
    // The only refusal with no message.
    case PaymentRefusal::NoRows:
        r.focus = PaymentField::Grid;
        break;
    case PaymentRefusal::NoCustomer:
        ShowMsg入力(QStringLiteral("必須入力なし"), QStringLiteral("１行目の顧客が"));
        r.focus = PaymentField::CustomerName;
        break;
    case PaymentRefusal::NameWithoutCode:
    case PaymentRefusal::UnknownCustomer:
        ShowMsg入力(QStringLiteral("必須入力なし"), QStringLiteral("登録済みの顧客名が"));
        r.focus = PaymentField::CustomerName;
        break;
    case PaymentRefusal::AmountOutOfRange:
        ShowMsg入力(QStringLiteral("範囲外"), QStringLiteral("入金額"));
        r.focus = PaymentField::Amount;
        break;
    }
    return r;
}

// Every customer a row names must be one 顧客マスタ holds.
PaymentCheck checkCustomers(Db& data, const std::vector<入金明細>& rows)
{
    // Caches each code's lookup, so a code repeated on many rows is read once. Rows that carry a
    // customer from above are skipped, because that customer was checked on the row that holds it.
    std::map<CustomerCode, bool> known;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].isBlank() || !rows[i].顧客コード) continue;
        const CustomerCode code = *rows[i].顧客コード;
        auto it = known.find(code);
        if (it == known.end()) it = known.emplace(code, ReadCustomer(data, code).has_value()).first;
        if (!it->second) return {PaymentRefusal::UnknownCustomer, static_cast<int>(i)};
    }
    return {};
}

// The customers of the day's stored payment rows.
std::set<CustomerCode> storedCustomers(Db& db, const QString& when)
{
    // Read before deleteDay, so a customer whose rows are all removed still has its balance
    // walked.
    std::set<CustomerCode> customers;
    QSqlQuery q = db.exec(QStringLiteral(
        R"(SELECT DISTINCT "顧客コード" FROM "顧客元帳"
           WHERE "伝票区分" IN (21, 23) AND "日付" = ? AND "伝票番号" = ?)"),
        {when, 入金伝票番号});
    while (db.next(q)) customers.insert(codeOf(q.value(0)).value_or(0));
    return customers;
}

void deleteDay(Db& db, const QString& when, int* removed = nullptr)
{
    QSqlQuery q = db.exec(QStringLiteral(
        R"(DELETE FROM "顧客元帳" WHERE "伝票区分" IN (21, 23) AND "日付" = ? AND "伝票番号" = ?)"),
        {when, 入金伝票番号});
    if (removed) *removed = q.numRowsAffected();
}

// Every customer's balances from the day's payments on: the ledger's one walk.
void walk(Db& db, const std::set<CustomerCode>& customers, const QString& when)
{
    // The std::set gives each customer exactly one walk, however many of its rows were removed or
    // written.
    for (const CustomerCode c : customers) Calc残高(db, c, when);
}

}  // namespace

bool 入金明細::isBlank() const
{
    // A tick alone makes a row non-blank here, unlike IsDeletableRow.
    return !顧客コード && 名称.trimmed().isEmpty() && 金種.trimmed().isEmpty() && !入金額 && !値引き;
}

std::optional<CustomerCode> effectiveCustomer(const std::vector<入金明細>& rows, std::size_t index)
{
    if (index >= rows.size()) return std::nullopt;
    // Counts i from index down to 0 inclusive without wrapping the unsigned index: for index 2 it
    // looks at rows 2, 1, 0.
    for (std::size_t i = index + 1; i-- > 0;)
        if (rows[i].顧客コード) return rows[i].顧客コード;
    return std::nullopt;
}

// 23:59:59 places the day's payments after every other ledger row of that date.
QString 入金時刻(const QDate& date) { return ledgerTime(date, QTime(23, 59, 59)); }

QString 入金日表示(const QDate& date, const CompanySettings& company)
{
    return formatDate(date, company.g自社年号 == QStringLiteral("西暦") ? QStringView(u"yy/mm/dd") : QStringView(kEraLongForm));
}

PaymentCheck Check入金伝票(const 入金伝票& slip) { return check(slip, true); }

std::vector<入金明細> Read入金伝票(Db& data, const QDate& date)
{
    std::vector<入金明細> rows;
    // An invalid date gives no rows, with no query.
    if (!date.isValid()) return rows;
    QSqlQuery q = data.exec(QStringLiteral(
        R"(SELECT "顧客コード", "行番号", "伝票区分", "商品名", "入金額" FROM "顧客元帳"
           WHERE "伝票区分" IN (21, 23) AND "日付" = ? AND "伝票番号" = ?
           ORDER BY "行番号", rowid)"),
        {入金時刻(date), 入金伝票番号});
    std::map<CustomerCode, QString> names;
    // Starts empty, so the first row always receives its code, 0 included. Example: stored
    // customers 5, 5, 7 give codes 5, none, 7.
    std::optional<CustomerCode> shown;
    while (data.next(q)) {
        入金明細 r;
        r.行番号 = q.value(1).toInt();
        r.値引き = q.value(2).toInt() == 伝票区分::入金値引;
        r.金種 = textOf(q.value(3));
        r.入金額 = Currency::fromDb(q.value(4));
        const CustomerCode customer = codeOf(q.value(0)).value_or(0);
        // The customer is shown where it changes; the rows below carry it.
        if (customer != shown) {
            shown = customer;
            r.顧客コード = customer;
        }
        rows.push_back(std::move(r));
    }
    // The result set is released before the customer reads below run their own queries.
    q.finish();
    // Only rows that received a code get a name; the rows below them keep an empty name.
    for (入金明細& r : rows) {
        if (!r.顧客コード) continue;
        auto it = names.find(*r.顧客コード);
        if (it == names.end()) {
            const auto c = ReadCustomer(data, *r.顧客コード);
            it = names.emplace(*r.顧客コード, c ? c->名称 : QString()).first;
        }
        r.名称 = it->second;
    }
    return rows;
}

std::optional<std::vector<入金明細>> Read入金伝票(const Book& book, const QDate& date)
{
    std::vector<入金明細> rows;
    const bool read = RunRead(QStringLiteral("入金伝票"), [&] {
        {
            Db data = book.openData();
            rows = Read入金伝票(data, date);
        }
        Db work = book.openWork();
        Write入金伝票Work(work, rows);
    });
    if (!read) return std::nullopt;
    return rows;
}

PaymentCheck Entry入金伝票(Db& data, const CompanySettings& company, const 入金伝票& slip)
{
    // Checked again, because this overload can be called without the command.
    const PaymentCheck c = check(slip, true);
    if (c.why != PaymentRefusal::None) return c;
    const auto& rows = slip.明細;
    const QString when = 入金時刻(slip.日付);
    return data.transaction([&]() -> PaymentCheck {
        // Checked before anything is written.
        if (const PaymentCheck known = checkCustomers(data, rows); known.why != PaymentRefusal::None) return known;

        if (company.g自社入金金種) {
            for (const 入金明細& r : rows)
                if (!r.金種.trimmed().isEmpty()) AutoEntry入金金種(data, r.金種);
        }

        // Must precede deleteDay, which removes the rows these codes come from.
        std::set<CustomerCode> touched = storedCustomers(data, when);
        deleteDay(data, when);
        int line = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const 入金明細& r = rows[i];
            if (!r.入金額) continue;
            // Cannot be empty: a row with an amount is not blank, and check made sure every such
            // row finds a customer.
            const CustomerCode customer = *effectiveCustomer(rows, i);
            data.exec(QStringLiteral(
                R"(INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "商品名", "入金額")
                   VALUES (?, ?, ?, ?, ?, ?, ?))"),
                {入金伝票番号, customer, when, line++, r.値引き ? 伝票区分::入金値引 : 伝票区分::入金,
                 textOrNull(r.金種), r.入金額->toDb()});
            touched.insert(customer);
        }
        walk(data, touched, when);
        return {};
    });
}

PaymentResult Entry入金伝票(const Book& book, const CompanySettings& company, const 入金伝票& slip)
{
    // An empty date returns silently with done false.
    if (!slip.日付.isValid()) return {};
    if (!Check自社情報Loaded(company, QStringLiteral("入金伝票"))) return {};
    PaymentCheck c = check(slip, true);
    if (c.why != PaymentRefusal::None) return tell(c);
    // A customer no longer held is told before the question; the save checks
    // again inside its transaction.
    const bool read = RunRead(QStringLiteral("顧客マスタ"), [&] {
        Db data = book.openData();
        c = checkCustomers(data, slip.明細);
    });
    // RunRead has already told the operator of the failed read.
    if (!read) return {};
    if (c.why != PaymentRefusal::None) return tell(c);
    // Answering No returns done false with no focus.
    if (!ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"),
                 QStringLiteral(" ") + 入金日表示(slip.日付, company) + QStringLiteral(" の入金伝票")))
        return {};
    const bool written = RunWrite(QStringLiteral("入金伝票"), [&] {
        Db data = book.openData();
        c = Entry入金伝票(data, company, slip);
    });
    if (!written) return {};
    if (c.why != PaymentRefusal::None) return tell(c);
    ShowMsg(QStringLiteral("登録"), QStringLiteral("完了"), QStringLiteral("入金伝票"));
    return {true, PaymentField::Date, -1};
}

int Delete入金伝票(Db& data, const QDate& date)
{
    if (!date.isValid()) return 0;
    const QString when = 入金時刻(date);
    return data.transaction([&] {
        // Collected before the delete, for the same walk as a save.
        const std::set<CustomerCode> touched = storedCustomers(data, when);
        int removed = 0;
        deleteDay(data, when, &removed);
        walk(data, touched, when);
        return removed;
    });
}

PaymentResult Delete入金伝票(const Book& book, const CompanySettings& company, const 入金伝票& slip)
{
    if (!slip.日付.isValid()) return {};
    const PaymentCheck c = check(slip, false);
    // No rows means nothing to delete and no message; delete's check never yields NameWithoutCode
    // or AmountOutOfRange.
    if (c.why == PaymentRefusal::NoRows) return {};
    if (c.why != PaymentRefusal::None) return tell(c);
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認"), 入金日表示(slip.日付, company))) return {};
    const bool written = RunWrite(QStringLiteral("入金伝票の削除"), [&] {
        Db data = book.openData();
        // The count of removed rows is not used; zero rows still reports completion.
        Delete入金伝票(data, slip.日付);
    });
    if (!written) return {};
    ShowMsg(QStringLiteral("削除"), QStringLiteral("完了"), QStringLiteral("入金伝票"));
    return {true, PaymentField::Date, -1};
}

std::optional<Currency> Get顧客残高(Db& data, std::optional<CustomerCode> customer, const QString& at)
{
    if (!customer || at.isEmpty()) return std::nullopt;
    const auto moment = dateTimeFromText(at);
    // Covers both text that cannot be parsed and a parsed but invalid time.
    if (!moment || !moment->isValid()) return std::nullopt;
    return Get前回残高(data, *customer, *moment);
}

std::optional<CustomerCode> Seek顧客in入金伝票(Db& data, const QString& name)
{
    // An empty name is never looked up.
    if (name.isEmpty()) return std::nullopt;
    return FindCustomerByName(data, name);
}

std::optional<CustomerCode> Seek顧客in入金伝票(const Book& book, const QString& name)
{
    std::optional<CustomerCode> code;
    // On a failed read RunRead tells the operator and code stays empty.
    RunRead(QStringLiteral("顧客マスタ"), [&] {
        Db data = book.openData();
        code = Seek顧客in入金伝票(data, name);
    });
    return code;
}

Db OpenPaymentWork(const Book& book)
{
    Db work = book.openWorkWithData();
    return work;
}

void Write入金伝票Work(Db& work, const std::vector<入金明細>& rows)
{
    // The delete and the inserts form one transaction, so the table is either the old rows or all
    // the new ones.
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w入金伝票")"));
        for (const 入金明細& r : rows) {
            work.exec(QStringLiteral(
                R"(INSERT INTO "w入金伝票" ("行番号", "顧客コード", "名称", "金種", "入金額", "値引き")
                   VALUES (?, ?, ?, ?, ?, ?))"),
                {r.行番号 ? QVariant(*r.行番号) : dbNullInt(),
                 r.顧客コード ? QVariant(qlonglong(*r.顧客コード)) : dbNullInt(), textOrNull(r.名称),
                 textOrNull(r.金種), toDb(r.入金額), dbBool(r.値引き)});
        }
    });
}

std::vector<入金明細> Read入金伝票Work(Db& work)
{
    std::vector<入金明細> rows;
    QSqlQuery q = work.exec(QStringLiteral(
        R"(SELECT "行番号", "顧客コード", "名称", "金種", "入金額", "値引き" FROM "w入金伝票" ORDER BY rowid)"));
    while (work.next(q)) {
        入金明細 r;
        if (!q.value(0).isNull()) r.行番号 = q.value(0).toInt();
        r.顧客コード = codeOf(q.value(1));
        r.名称 = textOf(q.value(2));
        r.金種 = textOf(q.value(3));
        r.入金額 = Currency::fromDb(q.value(4));
        r.値引き = dbOn(q.value(5));
        rows.push_back(std::move(r));
    }
    return rows;
}

bool IsDeletableRow(const 入金明細& row)
{
    // 値引き is left out, so a row holding only a tick is not removed.
    return row.顧客コード || hasName(row) || !row.金種.trimmed().isEmpty() || row.入金額.has_value();
}

void Delete入金伝票WorkRow(Db& work, qint64 rowId)
{
    work.transaction([&] {
        QSqlQuery q = work.exec(QStringLiteral(R"(SELECT "顧客コード", "名称" FROM "w入金伝票" WHERE rowid = ?)"), {rowId});
        // An unknown rowid deletes nothing.
        if (!work.next(q)) return;
        const QVariant code = q.value(0);
        const QVariant name = q.value(1);
        // Released before the next query on the same work file.
        q.finish();
        if (!code.isNull()) {
            QSqlQuery below = work.exec(QStringLiteral(
                R"(SELECT rowid, "顧客コード", "名称", "金種", "入金額", "値引き" FROM "w入金伝票"
                   WHERE rowid > ? ORDER BY rowid LIMIT 1)"),
                {rowId});
            if (work.next(below)) {
                入金明細 next;
                next.顧客コード = codeOf(below.value(1));
                next.名称 = textOf(below.value(2));
                next.金種 = textOf(below.value(3));
                next.入金額 = Currency::fromDb(below.value(4));
                next.値引き = dbOn(below.value(5));
                const qint64 nextId = below.value(0).toLongLong();
                below.finish();
                // The customer is handed down only to a non-blank row with neither code nor name.
                // Example: deleting row {code 5} above {no code, 100} gives that row code 5 and
                // its name.
                if (!next.isBlank() && !next.顧客コード && !hasName(next))
                    work.exec(QStringLiteral(R"(UPDATE "w入金伝票" SET "顧客コード" = ?, "名称" = ? WHERE rowid = ?)"),
                              {code, name, nextId});
            }
        }
        // Deleted after the update, so the row below has taken the customer first.
        work.exec(QStringLiteral(R"(DELETE FROM "w入金伝票" WHERE rowid = ?)"), {rowId});
    });
}

QString First入金金種(Db& work)
{
    return textOf(work.scalar(QStringLiteral(R"(SELECT "sname" FROM "w入金金種" ORDER BY rowid LIMIT 1)")));
}

PaymentTotals Calc入金伝票(Db& work)
{
    // COUNT skips NULL amounts, so rows without an amount are not counted; SUM is NULL when no row
    // has an amount.
    QSqlQuery q = work.exec(QStringLiteral(R"(SELECT SUM("入金額"), COUNT("入金額") FROM "w入金伝票")"));
    PaymentTotals t;
    if (work.next(q)) {
        t.合計 = Currency::fromDb(q.value(0));
        t.件数 = q.value(1).toInt();
    }
    return t;
}

void AddCmdin入金伝票(Db& work)
{
    work.transaction([&] {
        work.exec(QStringLiteral(R"(DELETE FROM "w入金名称")"));
        work.exec(QStringLiteral(
            R"(INSERT INTO "w入金名称" ("名称")
               SELECT "名称" FROM d."顧客マスタ" WHERE ifnull("名称", '') <> ''
               ORDER BY "ふりがな" COLLATE KANA, "code")"));
        work.exec(QStringLiteral(R"(DELETE FROM "w入金金種")"));
        work.exec(QStringLiteral(
            R"(INSERT INTO "w入金金種" ("sname")
               SELECT ifnull("sname", '') FROM d."コードマスタ" WHERE "kcode" = ? ORDER BY "code")"),
            {kInputKind});
    });
}

