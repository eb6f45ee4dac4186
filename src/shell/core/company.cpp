/*
 * Loads the company record ("自社情報") into the shared settings G and keeps them in a known state.
 * resetCompanySettings puts every company value back to its default. Load自社情報 resets first and
 * then copies the table's first row field by field through FieldReader, so a field the table lacks
 * keeps its default. A failed read resets again, tells the operator and leaves g自社情報Loaded false.
 * Check自社情報Loaded gives callers a test that also shows a message when nothing is loaded.
 */
#include "company.h"

#include "dates.h"
#include "db.h"
#include "messages.h"
#include "shared_state.h"

#include <QSqlRecord>

namespace {

// Reads one row field by field; a field that the row lacks is passed over.
class FieldReader {
public:
    // r_ holds a reference, so the record must outlive the reader; in Load自社情報 both are locals of
    // the same block.
    explicit FieldReader(const QSqlRecord& r) : r_(r) {}
    // The field's value, or an invalid QVariant when the row has no such field.
    QVariant get(const char16_t* name) const
    {
        // Each lookup goes by field name, so the order of the table's columns does not matter.
        const int i = r_.indexOf(QString::fromUtf16(name));
        return i < 0 ? QVariant() : r_.value(i);
    }
    void text(const char16_t* name, QString& out) const
    {
        const QVariant v = get(name);
        // A Null value, like a missing field, leaves the default in place.
        if (v.isValid() && !v.isNull()) out = v.toString();
    }
    // Unlike the other readers, onOff always assigns whatever dbOn makes of the value, even for a
    // missing field.
    void onOff(const char16_t* name, bool& out) const { out = dbOn(get(name)); }
    template <class Int>
    void integer(const char16_t* name, Int& out) const
    {
        const QVariant v = get(name);
        // The value is read as a 64-bit number and then cast to the target type.
        if (v.isValid() && !v.isNull()) out = static_cast<Int>(v.toLongLong());
    }
    void rate(const char16_t* name, Currency& out) const
    {
        // The rate is set only when Currency::fromDb yields a value; otherwise the default stays.
        if (const auto c = Currency::fromDb(get(name))) out = *c;
    }
    void date(const char16_t* name, QDate& out) const
    {
        const QVariant v = get(name);
        // A missing field keeps the default. A Null or unreadable date becomes an invalid QDate,
        // which Get税率 reads as no second rate.
        if (!v.isValid()) return;
        const auto d = v.isNull() ? std::nullopt : dateFromText(v.toString());
        out = d ? *d : QDate();
    }

private:
    const QSqlRecord& r_;
};

}  // namespace

void resetCompanySettings()
{
    // A default-constructed SharedState supplies the defaults of the texts, so those defaults come
    // from one place. The coded values are set literally below.
    const SharedState fresh;
    // Loaded is cleared first, so a reset state never counts as loaded.
    G.g自社情報Loaded = false;
    G.g自社顧客名 = fresh.g自社顧客名;
    G.g自社名称2 = fresh.g自社名称2;
    G.g自社郵便番号 = fresh.g自社郵便番号;
    G.g自社住所1 = fresh.g自社住所1;
    G.g自社電話番号 = fresh.g自社電話番号;
    G.g自社fax = fresh.g自社fax;
    G.g自社取引銀行1 = fresh.g自社取引銀行1;
    G.g自社取引銀行2 = fresh.g自社取引銀行2;
    G.g自社取引銀行3 = fresh.g自社取引銀行3;
    G.g自社税区分 = QStringLiteral("外税");
    G.g自社税端数 = QStringLiteral("切り捨て");
    G.g自社税処理 = QStringLiteral("伝票");
    G.g自社税率 = Currency();
    G.g自社税実施 = QDate();
    G.g自社税率2 = Currency();
    G.g自社敬称登録 = G.g自社担当登録 = G.g自社単価数量ゼロ表示 = false;
    G.g自社顧客登録 = G.g自社商品登録 = G.g自社入金金種 = false;
    G.g自社chk小数点 = G.g自社税計算 = false;
    G.g自社請求書FAX = G.g自社請求書顧客名 = G.g自社請求書名称2 = false;
    G.g自社請求書取引銀行1 = G.g自社請求書取引銀行2 = G.g自社請求書取引銀行3 = false;
    G.g自社請求書住所1 = G.g自社請求書電話番号 = G.g自社請求書郵便番号 = false;
    G.g自社単位登録 = false;
    G.g自社売伝FAX = G.g自社売伝顧客名 = G.g自社売伝名称2 = false;
    G.g自社売伝取引銀行1 = G.g自社売伝取引銀行2 = G.g自社売伝取引銀行3 = false;
    G.g自社売伝住所1 = G.g自社売伝電話番号 = G.g自社売伝郵便番号 = false;
    G.g自社年号 = QStringLiteral("西暦");
    G.g自社売上伝票用紙 = fresh.g自社売上伝票用紙;
    G.g自社請求書用紙 = fresh.g自社請求書用紙;
    G.g自社売伝タイトル1 = QStringLiteral("売上伝票");
    G.g自社売伝タイトル2 = QStringLiteral("請求書");
    G.g自社売伝タイトル3 = QStringLiteral("売上伝票(控)");
    G.g自社メモインデント数 = 0;
    G.g自社商品インデント数 = 0;
    G.g自社メモ太字 = false;
    G.g自社請求書LeftMargin = G.g自社請求書TopMargin = 0;
    G.g自社売伝LeftMargin = G.g自社売伝TopMargin = 0;
    G.g自社請求書タイトル = QStringLiteral("請求明細書");
    G.g自社クイック読込 = QStringLiteral("する");
}

bool Load自社情報()
{
    // Resetting first keeps values from an earlier load out of any fields the new row lacks.
    resetCompanySettings();
    try {
        Db db = Db::open(G.gDataFile, DbKind::Data);
        QSqlQuery q = db.exec(QStringLiteral(R"(SELECT * FROM "自社情報" ORDER BY rowid LIMIT 1)"));
        // A table with no rows leaves every default in place.
        if (!db.next(q)) {
            // A file without a company record is read as the defaults.
            G.g自社情報Loaded = true;
            return true;
        }
        const QSqlRecord rec = q.record();
        const FieldReader f(rec);
        f.text(u"顧客名", G.g自社顧客名);
        f.text(u"名称2", G.g自社名称2);
        f.text(u"郵便番号", G.g自社郵便番号);
        f.text(u"住所1", G.g自社住所1);
        f.text(u"電話番号", G.g自社電話番号);
        f.text(u"fax", G.g自社fax);
        f.text(u"取引銀行1", G.g自社取引銀行1);
        f.text(u"取引銀行2", G.g自社取引銀行2);
        f.text(u"取引銀行3", G.g自社取引銀行3);
        f.text(u"税区分", G.g自社税区分);
        f.text(u"税端数", G.g自社税端数);
        f.text(u"税処理", G.g自社税処理);
        f.rate(u"税率", G.g自社税率);
        f.date(u"税実施", G.g自社税実施);
        f.rate(u"税率2", G.g自社税率2);
        f.onOff(u"敬称登録", G.g自社敬称登録);
        f.onOff(u"担当登録", G.g自社担当登録);
        f.onOff(u"単価数量ゼロ表示", G.g自社単価数量ゼロ表示);
        f.onOff(u"顧客登録", G.g自社顧客登録);
        f.onOff(u"商品登録", G.g自社商品登録);
        f.onOff(u"入金金種", G.g自社入金金種);
        f.onOff(u"chk小数点", G.g自社chk小数点);
        f.onOff(u"税計算", G.g自社税計算);
        f.onOff(u"請求書FAX", G.g自社請求書FAX);
        f.onOff(u"請求書顧客名", G.g自社請求書顧客名);
        f.onOff(u"請求書名称2", G.g自社請求書名称2);
        f.onOff(u"請求書取引銀行1", G.g自社請求書取引銀行1);
        f.onOff(u"請求書取引銀行2", G.g自社請求書取引銀行2);
        f.onOff(u"請求書取引銀行3", G.g自社請求書取引銀行3);
        f.onOff(u"請求書住所1", G.g自社請求書住所1);
        f.onOff(u"請求書電話番号", G.g自社請求書電話番号);
        f.onOff(u"請求書郵便番号", G.g自社請求書郵便番号);
        f.onOff(u"単位登録", G.g自社単位登録);
        f.onOff(u"売伝FAX", G.g自社売伝FAX);
        f.onOff(u"売伝顧客名", G.g自社売伝顧客名);
        f.onOff(u"売伝名称2", G.g自社売伝名称2);
        f.onOff(u"売伝取引銀行1", G.g自社売伝取引銀行1);
        f.onOff(u"売伝取引銀行2", G.g自社売伝取引銀行2);
        f.onOff(u"売伝取引銀行3", G.g自社売伝取引銀行3);
        f.onOff(u"売伝住所1", G.g自社売伝住所1);
        f.onOff(u"売伝電話番号", G.g自社売伝電話番号);
        f.onOff(u"売伝郵便番号", G.g自社売伝郵便番号);
        f.text(u"年号", G.g自社年号);
        // Any value other than 和暦, an empty one included, becomes 西暦.
        if (G.g自社年号 != QStringLiteral("和暦")) G.g自社年号 = QStringLiteral("西暦");
        f.text(u"売上伝票用紙", G.g自社売上伝票用紙);
        f.text(u"請求書用紙", G.g自社請求書用紙);
        f.text(u"売伝タイトル1", G.g自社売伝タイトル1);
        f.text(u"売伝タイトル2", G.g自社売伝タイトル2);
        f.text(u"売伝タイトル3", G.g自社売伝タイトル3);
        f.integer(u"メモインデント数", G.g自社メモインデント数);
        f.integer(u"商品インデント数", G.g自社商品インデント数);
        f.onOff(u"メモ太字", G.g自社メモ太字);
        f.integer(u"請求書LeftMargin", G.g自社請求書LeftMargin);
        f.integer(u"請求書TopMargin", G.g自社請求書TopMargin);
        f.integer(u"売伝LeftMargin", G.g自社売伝LeftMargin);
        f.integer(u"売伝TopMargin", G.g自社売伝TopMargin);
        f.text(u"請求書タイトル", G.g自社請求書タイトル);
        f.text(u"クイック読込", G.g自社クイック読込);
        // The flag is set only after every field has been copied.
        G.g自社情報Loaded = true;
        return true;
    } catch (const DbError& e) {
        // The second reset discards a row that was only partly copied before the failure.
        resetCompanySettings();
        ShowMsg自社情報読込失敗(e);
        return false;
    }
}

bool 自社情報Loaded() { return G.g自社情報Loaded; }

bool Check自社情報Loaded(const CompanySettings& company, const QString& what)
{
    // A loaded state passes without any message.
    if (company.g自社情報Loaded) return true;
    ShowMsg自社情報未読込(what);
    return false;
}
