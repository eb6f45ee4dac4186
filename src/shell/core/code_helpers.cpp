/*
 * Implements the shared helpers declared in code_helpers.h. Code-list registration goes through
 * registerInKind, which in one transaction checks for the name and then fills the kind's empty
 * slot with the lowest code. New codes come from a MAX query capped at 最大コード. The postal lookup,
 * ChkInputLen and SeekTrueRow work directly on a file or a control, while the message helpers only
 * build texts for ShowMsgその他 and for the DbError that StoredDocumentCustomer throws.
 */
#include "code_helpers.h"

#include "db.h"
#include "messages.h"
#include "shared_state.h"
#include "text_control.h"
#include "write_guard.h"

#include <QFileInfo>

namespace {

bool registerInKind(Db& db, const QString& kind, const QString& name)
{
    // The check and the write run in one transaction, so they succeed or fail together.
    return db.transaction([&] {
        const QVariant known = db.scalar(
            QStringLiteral(R"(SELECT 1 FROM "コードマスタ" WHERE "kcode" = ? AND "sname" = ? LIMIT 1)"), {kind, name});
        // A name the kind already holds is a duplicate: the result is false and nothing is
        // written.
        if (known.isValid()) return false;
        // Only a row whose sname is Null counts as a free slot. The subquery picks the lowest
        // code, and matching by rowid updates exactly that one row. When no slot is free nothing
        // is updated, so the result is false.
        QSqlQuery q = db.exec(QStringLiteral(
            R"(UPDATE "コードマスタ" SET "sname" = ? WHERE rowid =
                 (SELECT rowid FROM "コードマスタ" WHERE "kcode" = ? AND "sname" IS NULL ORDER BY "code" LIMIT 1))"),
            {name, kind});
        return q.numRowsAffected() > 0;
    });
}

}  // namespace

std::optional<bool> AutoEntryコードマスタ(const Book& book, const CompanySettings& company, const QString& kind,
                                          const QString& name)
{
    // Kinds outside these three are registered without any switch check.
    if ((kind == QStringLiteral("担当") && !company.g自社担当登録)
        || (kind == QStringLiteral("単位") && !company.g自社単位登録)
        || (kind == QStringLiteral("敬称") && !company.g自社敬称登録))
        return std::nullopt;
    Db db = book.openData();
    return registerInKind(db, kind, name);
}

// The result is discarded, so a duplicate or a full kind passes silently.
void AutoEntry入金金種(Db& db, const QString& name) { registerInKind(db, QStringLiteral("入金金種"), name); }

QString NewCodeExhaustedMessage(const QString& what)
{
    return what + QStringLiteral("コードが上限の 2147483647 に達しているため、新しい") + what
           + QStringLiteral("を登録できません。");
}

QString LongCustomerCodeMessage(CustomerCode code)
{
    return QStringLiteral("顧客コード %1 は上限の 2147483647 を超えているため、この画面では使えません。").arg(code);
}

std::optional<CustomerCode> DocumentCustomerCode(CustomerCode code)
{
    if (isTypedCode(code)) return code;
    ShowMsgその他(QStringLiteral("メッセージ"), LongCustomerCodeMessage(code));
    return std::nullopt;
}

std::optional<CustomerCode> StoredDocumentCustomer(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return std::nullopt;
    const CustomerCode code = v.toLongLong();
    // The throw fails the whole read, so nothing is written from a document whose customer code is
    // too long.
    if (!isTypedCode(code)) throw DbError(DbFault::Other, LongCustomerCodeMessage(code));
    return code;
}

std::optional<qint64> NewCodeIn(Db& db, const QString& table)
{
    // The WHERE leaves out codes above 最大コード, so a larger stray code does not block new ones. The
    // table name goes through Db::ident.
    const QVariant top = db.scalar(
        QStringLiteral(R"(SELECT MAX("code") FROM %1 WHERE "code" <= ?)").arg(Db::ident(table)), {最大コード});
    // An empty table gives a Null MAX, so the first code is 1.
    if (!top.isValid() || top.isNull()) return 1;
    const qint64 highest = top.toLongLong();
    if (highest >= 最大コード) return std::nullopt;
    // The lower bound of 1 matters when only zero or negative codes exist: a highest code of -5
    // gives 1.
    return std::max<qint64>(highest + 1, 1);
}

std::optional<ProductCode> GetNew商品コード(const Book& book)
{
    std::optional<ProductCode> next;
    const bool read = RunRead(QStringLiteral("商品マスタ"), [&] {
        Db db = book.openWork();
        next = NewCodeIn(db, QStringLiteral("w商品マスタ"));
    });
    if (!read) return std::nullopt;
    if (!next) ShowMsgその他(QStringLiteral("メッセージ"), NewCodeExhaustedMessage(QStringLiteral("商品")));
    return next;
}

std::optional<QString> Seek住所with郵便番号(const QString& postalFile, const QString& postalCode)
{
    // A missing file gives no value and no message, without any attempt to open it.
    if (!QFileInfo::exists(postalFile)) return std::nullopt;
    std::optional<QString> address;
    RunRead(QStringLiteral("郵便番号辞書"), [&] {
        Db db = Db::openReadOnly(postalFile, DbKind::Postal);
        QSqlQuery q = db.exec(QStringLiteral(
            R"(SELECT "県漢字", "市町村漢字", "町名漢字" FROM "郵便番号" WHERE "番号" = ? ORDER BY rowid LIMIT 1)"),
            {postalCode});
        // Only the first matching row by rowid is used, and its three parts are joined with no
        // separator.
        if (db.next(q)) address = q.value(0).toString() + q.value(1).toString() + q.value(2).toString();
    });
    return address;
}

QString Format郵便番号(const QString& postalCode)
{
    // A text with a hyphen, or of any length other than 7, comes back untouched.
    if (postalCode.contains(QLatin1Char('-')) || postalCode.size() != 7) return postalCode;
    return postalCode.left(3) + QLatin1Char('-') + postalCode.right(4);
}

QString PostalCodeWithMark(const QString& postalCode)
{
    if (postalCode.trimmed().isEmpty()) return QString();
    return QStringLiteral("〒") + Format郵便番号(postalCode);
}

bool ChkInputLen(TextControl& control, int max)
{
    // Characters are counted (a pair of surrogates as one), as every box of
    // the program limits its fields.
    const QString t = control.text();
    const QList<uint> chars = t.toUcs4();
    if (chars.size() <= max) return true;
    control.beep();
    // A negative max keeps nothing, so the control is emptied.
    const qsizetype keep = std::max(0, max);
    // Cutting in UCS-4 never splits a surrogate pair; uint and char32_t have the same size here.
    control.setText(QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), keep));
    control.takeFocus();
    return false;
}

int SeekTrueRow(Db& db, const QString& table, const QString& field, std::int64_t* row)
{
    const QVariant r = db.scalar(
        QStringLiteral("SELECT rowid FROM %1 WHERE %2 <> 0 ORDER BY rowid LIMIT 1").arg(Db::ident(table), Db::ident(field)));
    // An invalid value means no row matched: the result is 0 and *row is left unchanged.
    if (!r.isValid()) return 0;
    if (row) *row = r.toLongLong();
    return 1;
}

std::optional<QString> CutStr(const QString& text, const QString& delimiter, int mode)
{
    // An empty delimiter counts as not found.
    const qsizetype p = delimiter.isEmpty() ? -1 : text.indexOf(delimiter);
    // When the delimiter is missing, the text comes back for any mode, even an unknown one.
    if (p < 0) return text;
    switch (mode) {
    case 0: return text.mid(p + delimiter.size());
    case 1: return text.left(p) + text.mid(p + delimiter.size());
    case 2: return text.left(p);
    default: return std::nullopt;
    }
}

void Clear見積転記()
{
    G.g見積転記Flag = false;
    // The numbers are set to empty texts, not null ones.
    G.g見積転記売伝番号 = QStringLiteral("");
    G.g見積転記見積番号 = QStringLiteral("");
    G.g見積転記顧客 = {};
}
