/*
 * Moves the company record 自社情報 between the database and a CompanyRecord value. A static table
 * pairs each column name with a member pointer, and it drives both directions: storedValue turns
 * each member into the QVariant written by the INSERT or UPDATE, and takeStored lays each stored
 * value over the defaults when reading. Saving runs CheckCompanyRecord and the write inside one Db
 * transaction. The Book-level commands wrap that in a read-only check, a confirmation and the
 * write, and they show refusals through showRefusal. The reset path deletes every row, inserts one
 * record of fixed values, and then raises the numbering counters to the highest numbers stored in
 * the document tables.
 */
#include "company_record.h"

#include "company.h"
#include "counters.h"
#include "dates.h"
#include "db.h"
#include "messages.h"
#include "shared_state.h"
#include "write_guard.h"

#include <QSqlRecord>
#include <QStringList>

#include <variant>
#include <vector>

namespace {

// The subject passed to RunRead, RunWrite and every message shown by the commands below.
const QString kSubject = QStringLiteral("自社情報");

using TextMember = QString CompanyRecord::*;
using SwitchMember = bool CompanyRecord::*;
using RateMember = std::optional<Currency> CompanyRecord::*;
using WholeMember = std::optional<std::int64_t> CompanyRecord::*;
using DateMember = std::optional<QDate> CompanyRecord::*;
using Member = std::variant<TextMember, SwitchMember, RateMember, WholeMember, DateMember>;

// The variant alternative held in member decides which conversion storedValue and takeStored apply
// to the column.
struct Column {
    const char16_t* name;
    Member member;
};

// Every field the screen edits, in the order the record has always been
// written in. The four counters without a box are not among them.
const std::vector<Column>& columns()
{
    using R = CompanyRecord;
    // Built once on first use. The same order gives both the column list and the value list of
    // each write, so a name and its value always share a position.
    static const std::vector<Column> list = {
        {u"顧客名", &R::顧客名},
        {u"名称2", &R::名称2},
        {u"住所1", &R::住所1},
        {u"クイック読込", &R::クイック読込},
        {u"税実施", &R::税実施},
        {u"税率", &R::税率},
        {u"税率2", &R::税率2},
        {u"電話番号", &R::電話番号},
        {u"fax", &R::fax},
        {u"取引銀行1", &R::取引銀行1},
        {u"取引銀行2", &R::取引銀行2},
        {u"取引銀行3", &R::取引銀行3},
        {u"郵便番号", &R::郵便番号},
        {u"売伝名称2", &R::売伝名称2},
        {u"請求書名称2", &R::請求書名称2},
        {u"敬称登録", &R::敬称登録},
        {u"顧客登録", &R::顧客登録},
        {u"商品登録", &R::商品登録},
        {u"請求書FAX", &R::請求書FAX},
        {u"請求書顧客名", &R::請求書顧客名},
        {u"請求書取引銀行1", &R::請求書取引銀行1},
        {u"請求書取引銀行2", &R::請求書取引銀行2},
        {u"請求書取引銀行3", &R::請求書取引銀行3},
        {u"請求書住所1", &R::請求書住所1},
        {u"請求書電話番号", &R::請求書電話番号},
        {u"請求書郵便番号", &R::請求書郵便番号},
        {u"単位登録", &R::単位登録},
        {u"担当登録", &R::担当登録},
        {u"売伝FAX", &R::売伝FAX},
        {u"売伝顧客名", &R::売伝顧客名},
        {u"売伝取引銀行1", &R::売伝取引銀行1},
        {u"売伝取引銀行2", &R::売伝取引銀行2},
        {u"売伝取引銀行3", &R::売伝取引銀行3},
        {u"売伝住所1", &R::売伝住所1},
        {u"売伝電話番号", &R::売伝電話番号},
        {u"売伝郵便番号", &R::売伝郵便番号},
        {u"入金金種", &R::入金金種},
        {u"chk小数点", &R::chk小数点},
        {u"税計算", &R::税計算},
        {u"税区分", &R::税区分},
        {u"税処理", &R::税処理},
        {u"税端数", &R::税端数},
        {u"年号", &R::年号},
        {u"売上伝票番号MAX", &R::売上伝票番号MAX},
        {u"見積書番号MAX", &R::見積書番号MAX},
        {u"単価数量ゼロ表示", &R::単価数量ゼロ表示},
        {u"YubinLocalEriaSw", &R::YubinLocalEriaSw},
        {u"YubinLocalEria", &R::YubinLocalEria},
        {u"請求書用紙", &R::請求書用紙},
        {u"売上伝票用紙", &R::売上伝票用紙},
        {u"売伝タイトル1", &R::売伝タイトル1},
        {u"売伝タイトル2", &R::売伝タイトル2},
        {u"売伝タイトル3", &R::売伝タイトル3},
        {u"メモインデント数", &R::メモインデント数},
        {u"商品インデント数", &R::商品インデント数},
        {u"メモ太字", &R::メモ太字},
        {u"請求書タイトル", &R::請求書タイトル},
        {u"請求書LeftMargin", &R::請求書LeftMargin},
        {u"売伝LeftMargin", &R::売伝LeftMargin},
        {u"請求書TopMargin", &R::請求書TopMargin},
        {u"売伝TopMargin", &R::売伝TopMargin},
    };
    return list;
}

// The value a field is stored as: an empty text or an empty box as NULL.
QVariant storedValue(const CompanyRecord& r, const Member& m)
{
    // The visitor picks the conversion by the member's type. For example, 売上伝票番号MAX holding 120
    // becomes qlonglong 120, and an empty one becomes dbNullInt().
    struct Visitor {
        const CompanyRecord& r;
        QVariant operator()(TextMember p) const { return (r.*p).isEmpty() ? dbNullText() : QVariant(r.*p); }
        QVariant operator()(SwitchMember p) const { return dbBool(r.*p); }
        QVariant operator()(RateMember p) const { return toDb(r.*p); }
        QVariant operator()(WholeMember p) const
        {
            return (r.*p) ? QVariant(static_cast<qlonglong>(*(r.*p))) : dbNullInt();
        }
        QVariant operator()(DateMember p) const { return (r.*p) ? QVariant(dateText(*(r.*p))) : dbNullText(); }
    };
    return std::visit(Visitor{r}, m);
}

// Puts a stored value over what the record holds: an empty field leaves
// the value as it is, except a switch, which is on only when stored on.
void takeStored(CompanyRecord& r, const Member& m, const QVariant& v)
{
    // Only NULL and an empty string count as empty, so a stored 0 is a value that a whole-number
    // member takes.
    const bool empty = v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    struct Visitor {
        CompanyRecord& r;
        const QVariant& v;
        bool empty;
        void operator()(TextMember p) const
        {
            if (!empty) r.*p = v.toString();
        }
        // A switch ignores empty: dbOn always decides it, even where the default was on.
        void operator()(SwitchMember p) const { r.*p = dbOn(v); }
        void operator()(RateMember p) const
        {
            // A rate is taken only when Currency::fromDb yields a value; otherwise the default
            // stays.
            if (const auto c = Currency::fromDb(v)) r.*p = *c;
        }
        void operator()(WholeMember p) const
        {
            bool ok = false;
            const qlonglong n = v.toLongLong(&ok);
            // Text that does not convert, such as "abc", leaves the default, as does an empty
            // field.
            if (!empty && ok) r.*p = n;
        }
        void operator()(DateMember p) const
        {
            // An empty or unparsable date text leaves the member as it was.
            if (const auto d = empty ? std::nullopt : dateFromText(v.toString())) r.*p = *d;
        }
    };
    std::visit(Visitor{r, v, empty}, m);
}

// MAX over a table with no rows returns NULL, which counts as 0 here.
std::int64_t highest(Db& db, const QString& sql)
{
    const QVariant v = db.scalar(sql);
    return v.isNull() ? 0 : v.toLongLong();
}

// The save updates this row and deletes all the others; nothing is returned when the table is
// empty.
std::optional<qint64> firstRow(Db& db)
{
    const QVariant v = db.scalar(QStringLiteral(R"(SELECT rowid FROM "自社情報" ORDER BY rowid LIMIT 1)"));
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}

void showRefusal(const CompanyRefusal& r)
{
    // A counter names the range it may take, e.g. 売上伝票最大番号（120～9999997） when 120 is the highest
    // stored slip number.
    auto range = [&](const QString& name) { return name + QStringLiteral("（%1～%2）").arg(r.lowest).arg(r.highest); };
    const QString kind = QStringLiteral("範囲外");
    // None shows nothing, and both rates share one label.
    switch (r.field) {
    case CompanyField::None: break;
    case CompanyField::TaxDate: ShowMsg入力(kind, QStringLiteral("実施日付")); break;
    case CompanyField::Rate:
    case CompanyField::Rate2: ShowMsg入力(kind, QStringLiteral("税率")); break;
    case CompanyField::SlipCounter: ShowMsg入力(kind, range(QStringLiteral("売上伝票最大番号"))); break;
    case CompanyField::EstimateCounter: ShowMsg入力(kind, range(QStringLiteral("見積書最大番号"))); break;
    case CompanyField::MemoIndent: ShowMsg入力(kind, QStringLiteral("メモのインデント文字数")); break;
    case CompanyField::ProductIndent: ShowMsg入力(kind, QStringLiteral("商品のインデント文字数")); break;
    case CompanyField::Margin: ShowMsg入力(kind, QStringLiteral("マージン")); break;
    }
}

}  // namespace

namespace company {

// Each list's first entry is the default used by CompanyDefaults and the reset record, so
// reordering a list changes those defaults.
QStringList quickListChoices() { return {QStringLiteral("する"), QStringLiteral("しない")}; }
QStringList taxKinds() { return {QStringLiteral("外税"), QStringLiteral("内税"), QStringLiteral("非課税")}; }
QStringList taxPlaces() { return {QStringLiteral("伝票"), QStringLiteral("請求書")}; }
QStringList taxRoundings() { return {QStringLiteral("切り捨て"), QStringLiteral("四捨五入"), QStringLiteral("切り上げ")}; }
QStringList yearStyles() { return {QString::fromUtf16(kWestern), QString::fromUtf16(kEra)}; }
QStringList slipPapers() { return {QString::fromUtf16(kPlainA4), QString::fromUtf16(kSlipForm)}; }
QStringList invoicePapers() { return {QString::fromUtf16(kPlainA4), QStringLiteral("専用101"), QStringLiteral("専用102")}; }

// Any n other than 1 or 2, 0 included, yields the third title.
QString defaultSlipTitle(int n)
{
    switch (n) {
    case 1: return QStringLiteral("売上伝票");
    case 2: return QStringLiteral("請求書");
    default: return QStringLiteral("売上伝票(控)");
    }
}

QDate firstTaxDate() { return QDate(1900, 1, 1); }
QDate lastTaxDate() { return QDate(9998, 12, 31); }

bool slipTitlesShown(const QString& slipPaper) { return slipPaper == QString::fromUtf16(kSlipForm); }
// Only the first two characters are compared, so both 専用101 and 専用102 show the titles, while the
// slip paper needs the exact word.
bool invoiceTitlesShown(const QString& invoicePaper) { return invoicePaper.left(2) == QStringLiteral("専用"); }

}  // namespace company

CompanyRecord CompanyDefaults()
{
    CompanyRecord r;
    for (bool CompanyRecord::*p :
         {&CompanyRecord::売伝顧客名, &CompanyRecord::請求書顧客名, &CompanyRecord::売伝名称2, &CompanyRecord::請求書名称2,
          &CompanyRecord::売伝郵便番号, &CompanyRecord::請求書郵便番号, &CompanyRecord::売伝住所1, &CompanyRecord::請求書住所1,
          &CompanyRecord::売伝電話番号, &CompanyRecord::請求書電話番号, &CompanyRecord::売伝FAX, &CompanyRecord::請求書FAX,
          &CompanyRecord::売伝取引銀行1, &CompanyRecord::請求書取引銀行1, &CompanyRecord::売伝取引銀行2,
          &CompanyRecord::請求書取引銀行2, &CompanyRecord::売伝取引銀行3, &CompanyRecord::請求書取引銀行3,
          &CompanyRecord::顧客登録, &CompanyRecord::担当登録, &CompanyRecord::入金金種, &CompanyRecord::商品登録,
          &CompanyRecord::敬称登録, &CompanyRecord::単位登録, &CompanyRecord::chk小数点})
        r.*p = true;
    r.クイック読込 = company::quickListChoices().first();
    r.税区分 = company::taxKinds().first();
    r.税処理 = company::taxPlaces().first();
    r.税端数 = company::taxRoundings().first();
    r.年号 = company::yearStyles().first();
    r.売上伝票用紙 = company::slipPapers().first();
    r.請求書用紙 = company::invoicePapers().first();
    // Zero rather than empty, so a fresh screen shows 0 and a save stores 0 instead of NULL.
    r.メモインデント数 = r.商品インデント数 = 0;
    r.売伝LeftMargin = r.売伝TopMargin = r.請求書LeftMargin = r.請求書TopMargin = 0;
    return r;
}

CompanyRecord Read自社情報(Db& db)
{
    // Starting from the defaults means that a column missing from the table, or an empty field,
    // shows its default.
    CompanyRecord r = CompanyDefaults();
    // Only the first row by rowid is read, which is the same row the save updates.
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT * FROM "自社情報" ORDER BY rowid LIMIT 1)"));
    if (db.next(q)) {
        const QSqlRecord row = q.record();
        for (const Column& c : columns()) {
            // indexOf gives -1 for a column the table lacks, and that member keeps its default.
            const int i = row.indexOf(QString::fromUtf16(c.name));
            if (i >= 0) takeStored(r, c.member, row.value(i));
        }
    }
    // Filled after the read, so that a missing row and a stored empty title both get the default
    // titles. 請求書タイトル is left empty.
    QString* titles[] = {&r.売伝タイトル1, &r.売伝タイトル2, &r.売伝タイトル3};
    for (int i = 0; i < 3; ++i)
        if (titles[i]->isEmpty()) *titles[i] = company::defaultSlipTitle(i + 1);
    return r;
}

StoredNumbers HighestStoredNumbers(Db& db)
{
    StoredNumbers n;
    n.slip = highest(db, QStringLiteral(R"(SELECT MAX("伝票番号") FROM "顧客元帳ヘッダ")"));
    n.estimate = highest(db, QStringLiteral(R"(SELECT MAX("伝票番号") FROM "見積書ヘッダ")"));
    n.customer = highest(db, QStringLiteral(R"(SELECT MAX("code") FROM "顧客マスタ")"));
    return n;
}

CompanyRefusal CheckCompanyRecord(Db& db, const CompanyRecord& r)
{
    using namespace company;
    // The checks run in field order and the first failure is returned, so the operator is sent to
    // one field at a time.
    if (r.税実施 && (*r.税実施 < firstTaxDate() || *r.税実施 > lastTaxDate())) return {CompanyField::TaxDate};
    const auto rateOk = [](const std::optional<Currency>& v) {
        return !v || (*v >= Currency() && *v <= Currency::fromInt(kRateMaxPercent));
    };
    if (!rateOk(r.税率)) return {CompanyField::Rate};
    if (!rateOk(r.税率2)) return {CompanyField::Rate2};

    // A counter below the highest number stored would hand out a number in
    // use: the next save under it would replace a stored document.
    const StoredNumbers stored = HighestStoredNumbers(db);
    const auto counter = [](CompanyField f, const std::optional<std::int64_t>& v, std::int64_t low, std::int64_t limit) {
        // When the stored numbers already exceed the limit, high rises to low and the stored
        // highest is the only value accepted. For example, a stored slip 120 with 100 in the box
        // gives {SlipCounter, 120, 9999997}, and an empty box counts as 0, which passes only while
        // nothing is stored.
        const std::int64_t high = std::max(low, limit);
        const std::int64_t value = v.value_or(0);
        return value < low || value > high ? CompanyRefusal{f, low, high} : CompanyRefusal{};
    };
    if (auto c = counter(CompanyField::SlipCounter, r.売上伝票番号MAX, stored.slip, kSlipCounterMax)) return c;
    if (auto c = counter(CompanyField::EstimateCounter, r.見積書番号MAX, stored.estimate, kEstimateCounterMax)) return c;

    const auto indentOk = [](const std::optional<std::int64_t>& v) { return !v || (*v >= 0 && *v <= kIndentMax); };
    if (!indentOk(r.メモインデント数)) return {CompanyField::MemoIndent};
    if (!indentOk(r.商品インデント数)) return {CompanyField::ProductIndent};
    // The margins are checked in the order 売伝Left, 売伝Top, 請求書Left, 請求書Top, and all of them report
    // the same Margin field.
    for (const auto& m : {r.売伝LeftMargin, r.売伝TopMargin, r.請求書LeftMargin, r.請求書TopMargin})
        if (m && (*m < -kMarginLimit || *m > kMarginLimit)) return {CompanyField::Margin};
    return {};
}

CompanyRefusal Entry自社情報(Db& db, const CompanyRecord& r)
{
    // The check runs inside the transaction, so it reads the same stored numbers the write sees. A
    // refusal returns before any statement is executed.
    return db.transaction([&] {
        const CompanyRefusal refused = CheckCompanyRecord(db, r);
        if (refused) return refused;
        QStringList names;
        QVariantList values;
        for (const Column& c : columns()) {
            // Names and values are filled in the same loop, so each placeholder meets its own
            // column's value.
            names << Db::ident(QString::fromUtf16(c.name));
            values << storedValue(r, c.member);
        }
        if (const auto row = firstRow(db)) {
            // An older program may have left further rows: the first is the record.
            db.exec(QStringLiteral(R"(DELETE FROM "自社情報" WHERE rowid <> ?)"), {*row});
            QStringList sets;
            for (const QString& n : names) sets << n + QStringLiteral(" = ?");
            // The rowid goes last, to match the final placeholder of WHERE rowid = ?.
            values << *row;
            db.exec(QStringLiteral(R"(UPDATE "自社情報" SET %1 WHERE rowid = ?)").arg(sets.join(QStringLiteral(", "))), values);
        } else {
            // One "?" per name; for three columns the list reads "?, ?, ?".
            db.exec(QStringLiteral(R"(INSERT INTO "自社情報" (%1) VALUES (%2))")
                        .arg(names.join(QStringLiteral(", ")), QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                    values);
        }
        return CompanyRefusal{};
    });
}

namespace {

// Replaces every row of 自社情報 by one reset record: 西暦, Ａ４白紙 for both
// papers, 外税, 切り捨て, 伝票, every print switch, the automatic
// registration switches (入金金種 when paymentKinds), 単価数量ゼロ表示, and
// the extra fields given; nothing else is written.
void insertResetRecord(Db& db, bool paymentKinds, const QStringList& extraNames = {},
                       const QVariantList& extraValues = {})
{
    // Every row is deleted, not just the first, so the table holds exactly one row afterwards.
    db.exec(QStringLiteral(R"(DELETE FROM "自社情報")"));
    QStringList names = {QStringLiteral("年号"),  QStringLiteral("売上伝票用紙"), QStringLiteral("請求書用紙"),
                         QStringLiteral("税区分"), QStringLiteral("税端数"),     QStringLiteral("税処理")};
    QVariantList values = {QString::fromUtf16(company::kWestern), QString::fromUtf16(company::kPlainA4),
                           QString::fromUtf16(company::kPlainA4), company::taxKinds().first(),
                           company::taxRoundings().first(), company::taxPlaces().first()};
    for (const char16_t* on :
         {u"顧客登録", u"商品登録", u"単位登録", u"担当登録", u"敬称登録", u"請求書FAX", u"請求書顧客名", u"請求書取引銀行1",
          u"請求書取引銀行2", u"請求書取引銀行3", u"請求書住所1", u"請求書電話番号", u"請求書郵便番号", u"売伝FAX",
          u"売伝顧客名", u"売伝取引銀行1", u"売伝取引銀行2", u"売伝取引銀行3", u"売伝住所1", u"売伝電話番号",
          u"売伝郵便番号", u"単価数量ゼロ表示", u"請求書名称2", u"売伝名称2"}) {
        names << QString::fromUtf16(on);
        values << dbBool(true);
    }
    if (paymentKinds) {
        names << QStringLiteral("入金金種");
        values << dbBool(true);
    }
    // extraNames and extraValues must have equal length and matching order, because they join the
    // parallel lists as given.
    names << extraNames;
    values << extraValues;
    QStringList quoted;
    for (const QString& n : names) quoted << Db::ident(n);
    db.exec(QStringLiteral(R"(INSERT INTO "自社情報" (%1) VALUES (%2))")
                .arg(quoted.join(QStringLiteral(", ")), QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
            values);
}

}  // namespace

void Delete自社情報(Db& db, const CompanySettings& company)
{
    db.transaction([&] {
        // The counters of kinds no screen numbers keep their values.
        const QStringList kept = {QStringLiteral("仕入先番号MAX"), QStringLiteral("発注伺番号MAX"), QStringLiteral("支払伺番号MAX")};
        // Each kept counter starts as dbNullInt(), and a stored non-NULL value replaces it, so a
        // missing row or a NULL counter is stored as NULL.
        QVariantList keptValues(kept.size(), dbNullInt());
        // Must be read before insertResetRecord deletes the row; read afterwards, it would find
        // only the reset row.
        QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "仕入先番号MAX", "発注伺番号MAX", "支払伺番号MAX" FROM "自社情報" ORDER BY rowid LIMIT 1)"));
        if (db.next(q))
            for (int i = 0; i < kept.size(); ++i)
                if (!q.value(i).isNull()) keptValues[i] = q.value(i);
        const StoredNumbers stored = HighestStoredNumbers(db);

        insertResetRecord(db, false, kept, keptValues);

        // The counters start above the numbers in use.
        const std::pair<const char16_t*, std::int64_t> counters[] = {
            {u"売伝番号", stored.slip}, {u"見積書番号", stored.estimate}, {u"顧客コード", stored.customer}};
        // A kind with nothing stored (0) is not set and stays empty from the reset. For example,
        // stored.slip 120 sets 売伝番号 to 120 through Exec採番.
        for (const auto& [kind, number] : counters)
            if (number > 0) Exec採番(db, company, QString::fromUtf16(kind), QStringLiteral("Set"), QVariant::fromValue<qlonglong>(number));
    });
}

void ResetCompanyRecordForNewBook(Db& db)
{
    // paymentKinds is true here, so unlike the screen's 削除 this turns 入金金種 on, and it neither
    // keeps nor raises any counter.
    db.transaction([&] { insertResetRecord(db, true); });
}

CompanyResult Entry自社情報(const Book& book, const CompanyRecord& r)
{
    CompanyResult result;
    // The check comes first, so that a refused record asks nothing.
    CompanyRefusal refused;
    // If RunRead returns false, the command ends with nothing done and no focus.
    if (!RunRead(kSubject, [&] {
            Db db = book.openData();
            refused = CheckCompanyRecord(db, r);
        }))
        return result;
    if (refused) {
        showRefusal(refused);
        // focus tells the screen which box to select.
        result.focus = refused.field;
        return result;
    }
    if (!ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), kSubject)) return result;
    // The write repeats the check inside its own transaction, and its result replaces the first
    // check's.
    if (!RunWrite(kSubject, [&] {
            Db db = book.openData();
            refused = Entry自社情報(db, r);
        }))
        return result;
    if (refused) {
        // Numbers stored since the check (not by this program's single operator).
        showRefusal(refused);
        result.focus = refused.field;
        return result;
    }
    result.done = true;
    ShowMsg(QStringLiteral("登録"), QStringLiteral("完了"), kSubject);
    return result;
}

CompanyResult Delete自社情報(const Book& book, const CompanySettings& company)
{
    CompanyResult result;
    // Refused before the question is asked, because Exec採番 needs the loaded settings.
    if (!Check自社情報Loaded(company, kSubject)) return result;
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("確認"), kSubject)) return result;
    if (!RunWrite(kSubject, [&] {
            Db db = book.openData();
            Delete自社情報(db, company);
        }))
        return result;
    result.done = true;
    ShowMsg(QStringLiteral("削除"), QStringLiteral("完了"), kSubject);
    return result;
}
