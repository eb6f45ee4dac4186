/*
 * Reads and writes rows of 顧客マスタ and keeps each customer's period tax in line with its closing
 * day. recordOf turns a row into a CustomerRecord. SaveCustomer upserts a whole record.
 * RegisterCustomer writes only selected fields, finding the customer by the document's held code
 * or by name. Both writing paths read the stored closing day before writing and pass it to
 * followClosingDay afterwards. That step recalculates the tax of every period when the effective
 * closing day changed and the customer has ledger rows. Name lookups favour codes within ±最大コード,
 * and FindLongCodeCustomerByName reports the name when only codes beyond that range bear it. The
 * Book overloads open the data file and delegate.
 */
#include "customer_table.h"

#include "calc.h"
#include "code_helpers.h"
#include "counters.h"
#include "db.h"
#include "ledger.h"
#include "shared_state.h"

#include <QSqlQuery>

#include <algorithm>
#include <limits>

namespace {

QVariant optInt(const std::optional<int>& v) { return v ? QVariant(*v) : dbNullInt(); }

// A stored closing or payment day; none for Null. A day beyond the range
// of int stays beyond every day of the month (it is not wrapped round into
// one).
std::optional<int> storedDay(const QVariant& v)
{
    if (v.isNull()) return std::nullopt;
    // For example, a stored 5,000,000,000 becomes INT_MAX, and a very negative value becomes
    // INT_MIN.
    return static_cast<int>(
        std::clamp<qlonglong>(v.toLongLong(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

CustomerRecord recordOf(QSqlQuery& q)
{
    // This turns Null into an empty string, so these fields cannot tell Null from empty.
    auto text = [&](const char16_t* f) { return q.value(QString::fromUtf16(f)).toString(); };
    // Null settings are told apart from empty ones by a null QString.
    auto keepNull = [&](const char16_t* f) {
        const QVariant v = q.value(QString::fromUtf16(f));
        return v.isNull() ? QString() : v.toString();
    };
    auto number = [&](const char16_t* f) { return storedDay(q.value(QString::fromUtf16(f))); };
    CustomerRecord c;
    c.code = q.value(QStringLiteral("code")).toLongLong();
    c.名称 = text(u"名称");
    c.ふりがな = text(u"ふりがな");
    c.郵便番号 = text(u"郵便番号");
    c.住所1 = text(u"住所1");
    c.住所2 = text(u"住所2");
    c.電話番号 = text(u"電話番号");
    c.敬称 = text(u"敬称");
    c.税区分 = keepNull(u"税区分");
    c.税端数 = keepNull(u"税端数");
    c.税処理 = keepNull(u"税処理");
    c.クイック読込 = keepNull(u"クイック読込");
    c.支払月 = keepNull(u"支払月");
    c.締日 = number(u"締日");
    c.支払日 = number(u"支払日");
    return c;
}

// LIMIT 1 makes this a test for existence. The customer's ledger rows are not counted.
bool hasLedgerRows(Db& db, CustomerCode code)
{
    return db.scalar(QStringLiteral(R"(SELECT 1 FROM "顧客元帳" WHERE "顧客コード" = ? LIMIT 1)"), {code}).isValid();
}

// The stored closing day of a customer; no value for a customer that does
// not exist, an empty optional inside for a Null 締日.
std::optional<std::optional<int>> storedClosingDay(Db& db, CustomerCode code)
{
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "締日" FROM "顧客マスタ" WHERE "code" = ?)"), {code});
    // No row means no customer: the outer optional is empty. A row with Null 締日 gives an empty
    // inner optional instead.
    if (!db.next(q)) return std::nullopt;
    return storedDay(q.value(0));
}

bool periodsChange(const std::optional<int>& before, const std::optional<int>& after)
{
    // Two stored values that share an effective closing day do not count as a change.
    return EffectiveClosingDay(before) != EffectiveClosingDay(after);
}

// After a write that changed the customer's closing day from before: the
// period tax of every period again, under the stored closing day and the
// customer's rounding (the company's when the customer has none).
void followClosingDay(Db& db, const CompanySettings& company, CustomerCode code, const std::optional<int>& before)
{
    // The row is read after the write, so the new closing day and rounding are what is stored. A
    // missing row stops here.
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "締日", "税端数" FROM "顧客マスタ" WHERE "code" = ?)"), {code});
    if (!db.next(q)) return;
    const std::optional<int> after = storedDay(q.value(0));
    if (!periodsChange(before, after) || !hasLedgerRows(db, code)) return;
    // A Null or empty 税端数 falls back to the company's rounding.
    const QString mode = q.value(1).toString();
    Recalc全期間消費税(db, company, code, after, mode.isEmpty() ? company.g自社税端数 : mode);
}

}  // namespace

std::optional<CustomerRecord> ReadCustomer(Db& db, CustomerCode code)
{
    // Fields are read by column name, so the column order of SELECT * does not matter.
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT * FROM "顧客マスタ" WHERE "code" = ?)"), {code});
    if (!db.next(q)) return std::nullopt;
    return recordOf(q);
}

CustomerSaveOutcome SaveCustomer(Db& db, const CompanySettings& company, const CustomerRecord& c, bool asNew)
{
    return db.transaction([&] {
        // This is read before the write, because followClosingDay needs the old value. A present
        // value means the code already exists, and then asNew refuses without writing anything.
        const auto before = storedClosingDay(db, c.code);
        if (asNew && before) return CustomerSaveOutcome::CodeTaken;
        // When asNew is false and the code does not exist, the upsert still inserts it. Every
        // listed column is overwritten from the record.
        db.exec(QStringLiteral(
            R"(INSERT INTO "顧客マスタ" ("code", "名称", "住所1", "住所2", "敬称", "電話番号", "郵便番号", "ふりがな",
                                         "税区分", "税端数", "税処理", "クイック読込", "締日", "支払日", "支払月")
               VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)
               ON CONFLICT ("code") DO UPDATE SET "名称" = excluded."名称", "住所1" = excluded."住所1",
                 "住所2" = excluded."住所2", "敬称" = excluded."敬称", "電話番号" = excluded."電話番号",
                 "郵便番号" = excluded."郵便番号", "ふりがな" = excluded."ふりがな", "税区分" = excluded."税区分",
                 "税端数" = excluded."税端数", "税処理" = excluded."税処理", "クイック読込" = excluded."クイック読込",
                 "締日" = excluded."締日", "支払日" = excluded."支払日", "支払月" = excluded."支払月")"),
            {c.code, dbStr(c.名称), dbStr(c.住所1), dbStr(c.住所2), dbStr(c.敬称), dbStr(c.電話番号), dbStr(c.郵便番号),
             dbStr(c.ふりがな), dbStr(c.税区分), dbStr(c.税端数), dbStr(c.税処理), dbStr(c.クイック読込), optInt(c.締日),
             optInt(c.支払日), dbText(c.支払月)});
        // Only an existing customer is followed, since a newly inserted one has no previous
        // closing day to compare with.
        if (before) followClosingDay(db, company, c.code, *before);
        // This runs in the same transaction as the write, after the closing-day follow-up.
        Exec採番(db, company, QStringLiteral("顧客コード"), QStringLiteral("Set"), c.code);
        return CustomerSaveOutcome::Saved;
    });
}

bool ClosingDayChangeTouchesLedger(Db& db, CustomerCode code, std::optional<int> newClosingDay)
{
    const auto before = storedClosingDay(db, code);
    // It makes the same test that followClosingDay makes after a write: the customer exists, the
    // effective day changes, and ledger rows exist. A caller can therefore ask before saving.
    return before && periodsChange(*before, newClosingDay) && hasLedgerRows(db, code);
}

QString ClosingDayChangeQuestion()
{
    return QStringLiteral("締日を変更すると、この顧客の請求期間ごとの消費税をすべて計算し直します。よろしいですか");
}

std::optional<CustomerCode> GetNew顧客コード(Db& db) { return NewCodeIn(db, QStringLiteral("顧客マスタ")); }

std::optional<CustomerCode> FindCustomerByName(Db& db, const QString& name, std::optional<CustomerCode> preferred)
{
    // The preferred code is kept whenever it still bears the name, even beyond ±最大コード. For
    // example, preferred 12 with the same name returns 12, not a lower code of that name.
    if (preferred) {
        const QVariant same = db.scalar(
            QStringLiteral(R"(SELECT "code" FROM "顧客マスタ" WHERE "code" = ? AND "名称" = ?)"), {*preferred, name});
        if (same.isValid()) return *preferred;
    }
    // Otherwise the lowest code of that name within the range is chosen.
    const QVariant first = db.scalar(
        QStringLiteral(R"(SELECT "code" FROM "顧客マスタ" WHERE "名称" = ? AND "code" BETWEEN ? AND ? ORDER BY "code" LIMIT 1)"),
        {name, -最大コード - 1, 最大コード});
    if (!first.isValid()) return std::nullopt;
    return first.toLongLong();
}

std::optional<CustomerCode> FindLongCodeCustomerByName(Db& db, const QString& name)
{
    // The customers of the name, one of a code up to 最大コード first.
    QSqlQuery q = db.exec(QStringLiteral(
        R"(SELECT "code", "code" BETWEEN ? AND ? AS typed FROM "顧客マスタ" WHERE "名称" = ?
           ORDER BY typed DESC, "code" LIMIT 1)"),
        {-最大コード - 1, 最大コード, name});
    if (!db.next(q) || q.value(1).toBool()) return std::nullopt;
    return q.value(0).toLongLong();
}

std::vector<NamedCustomer> ReadNamedCustomers(Db& data)
{
    std::vector<NamedCustomer> list;
    QSqlQuery q = data.exec(QStringLiteral(
        R"(SELECT "code", "名称" FROM "顧客マスタ" WHERE ifnull("名称", '') <> ''
           ORDER BY "ふりがな" COLLATE KANA, "code")"));
    while (data.next(q)) list.push_back({q.value(0).toLongLong(), q.value(1).toString()});
    return list;
}

std::optional<CustomerCode> FindDocumentCustomer(Db& db, const QString& name, std::optional<CustomerCode> code,
                                                 bool held)
{
    // A held code that still exists wins even when its name now differs. Otherwise the name is
    // looked up, favouring that code.
    if (held && code
        && db.scalar(QStringLiteral(R"(SELECT 1 FROM "顧客マスタ" WHERE "code" = ?)"), {*code}).isValid())
        return code;
    return FindCustomerByName(db, name, code);
}

std::optional<QString> HeldCustomerGoneQuestion(Db& db, const QString& name, std::optional<CustomerCode> code, bool held,
                                                bool registering, const QString& document, bool withoutCustomer)
{
    // No question is returned when the document held no customer, has no code, or its customer
    // still exists.
    if (!held || !code || db.scalar(QStringLiteral(R"(SELECT 1 FROM "顧客マスタ" WHERE "code" = ?)"), {*code}).isValid())
        return std::nullopt;
    const QString gone =
        QStringLiteral("顧客「%1」（コード %2）は顧客マスタから削除されています。\r\n").arg(name).arg(*code);
    // The search runs without a preferred code, since the held one is gone.
    if (const auto other = FindCustomerByName(db, name))
        return gone + QStringLiteral("この%1を、同じ名称の顧客（コード %2）の%1として登録します"
                                     "（その顧客の登録内容は変更しません）。よろしいですか")
                          .arg(document)
                          .arg(*other);
    // When only a customer of a code past 最大コード bears the name, no question is returned.
    if (FindLongCodeCustomerByName(db, name)) return std::nullopt;
    if (registering)
        return gone + QStringLiteral("この%1の顧客を、新しいコードの顧客として登録し直します"
                                     "（支払日・支払月など、画面にない項目は登録されません）。よろしいですか")
                          .arg(document);
    // When neither registering nor withoutCustomer applies, there is no question.
    if (withoutCustomer) return gone + QStringLiteral("この%1を、顧客なしで登録します。よろしいですか").arg(document);
    return std::nullopt;
}

CustomerRegistration RegisterCustomer(Db& db, const CompanySettings& company, const CustomerRecord& c, unsigned fields,
                                      std::optional<CustomerCode> preferred, bool held, unsigned overStored)
{
    return db.transaction([&]() -> CustomerRegistration {
        struct Column {
            unsigned field;
            const char16_t* name;
            QVariant value;
        };
        // Each optional column is paired with its CustomerField bit. 名称 is always written, and 支払日
        // and 支払月 are never written here.
        const Column all[] = {
            {CustomerField::ふりがな, u"ふりがな", dbStr(c.ふりがな)},
            {CustomerField::電話番号, u"電話番号", dbStr(c.電話番号)},
            {CustomerField::郵便番号, u"郵便番号", dbStr(c.郵便番号)},
            {CustomerField::住所1, u"住所1", dbStr(c.住所1)},
            {CustomerField::住所2, u"住所2", dbStr(c.住所2)},
            {CustomerField::税区分, u"税区分", dbStr(c.税区分)},
            {CustomerField::税端数, u"税端数", dbStr(c.税端数)},
            {CustomerField::税処理, u"税処理", dbStr(c.税処理)},
            {CustomerField::クイック読込, u"クイック読込", dbStr(c.クイック読込)},
            {CustomerField::締日, u"締日", optInt(c.締日)},
            {CustomerField::敬称, u"敬称", dbStr(c.敬称)},
        };
        QStringList names;
        QVariantList values;
        // The name, then the columns of the fields given.
        auto columns = [&](unsigned given) {
            names = {QStringLiteral(R"("名称")")};
            values = {dbStr(c.名称)};
            for (const Column& col : all) {
                if (!(given & col.field)) continue;
                names << Db::ident(QString::fromUtf16(col.name));
                values << col.value;
            }
        };

        if (const auto found = FindDocumentCustomer(db, c.名称, preferred, held)) {
            // The customer the document held is gone and another of its name
            // takes the document: what the screen read or was typed for the
            // one gone is never written over the other.
            columns(held && found != preferred ? 0u : fields & overStored);
            // The customer the document holds keeps the name it has now.
            if (held && found == preferred) {
                names.removeFirst();
                values.removeFirst();
            }
            const auto before = storedClosingDay(db, *found);
            QStringList sets;
            for (const QString& n : names) sets << n + QStringLiteral(" = ?");
            // The code is appended as the last bound value, for the WHERE clause.
            values << *found;
            // When nothing remains to set, for instance a held customer found with no fields
            // passed, no UPDATE runs.
            if (!sets.isEmpty())
                db.exec(QStringLiteral(R"(UPDATE "顧客マスタ" SET %1 WHERE "code" = ?)").arg(sets.join(QStringLiteral(", "))),
                        values);
            // The period tax is followed only when 締日 was among the columns written.
            if (before && names.contains(Db::ident(QStringLiteral("締日")))) followClosingDay(db, company, *found, *before);
            return {CustomerRegistrationOutcome::Updated, *found};
        }
        // The name belongs only to a customer beyond the range, so nothing is written and that
        // code is reported.
        if (const auto longCode = FindLongCodeCustomerByName(db, c.名称))
            return {CustomerRegistrationOutcome::LongCode, *longCode};
        const auto code = GetNew顧客コード(db);
        // When no code is left, nothing is inserted and the code reported is 0.
        if (!code) return {CustomerRegistrationOutcome::NoCodeLeft, 0};
        // A new customer gets every given field, without the overStored mask.
        columns(fields);
        names.prepend(QStringLiteral(R"("code")"));
        values.prepend(*code);
        QStringList marks;
        // One placeholder is added for each column, code included.
        for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
        db.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" (%1) VALUES (%2))")
                    .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                values);
        return {CustomerRegistrationOutcome::Added, *code};
    });
}

std::optional<CustomerRecord> ReadCustomer(const Book& book, CustomerCode code)
{
    Db db = book.openData();
    return ReadCustomer(db, code);
}

CustomerSaveOutcome SaveCustomer(const Book& book, const CompanySettings& company, const CustomerRecord& c, bool asNew)
{
    Db db = book.openData();
    return SaveCustomer(db, company, c, asNew);
}

bool ClosingDayChangeTouchesLedger(const Book& book, CustomerCode code, std::optional<int> newClosingDay)
{
    Db db = book.openData();
    // The reads run in one transaction, so the closing day and the ledger test see the same state.
    return db.transaction([&] { return ClosingDayChangeTouchesLedger(db, code, newClosingDay); });
}
