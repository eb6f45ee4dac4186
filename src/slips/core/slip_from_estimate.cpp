/*
 * Builds a new sales slip from what the estimate screen left in the work file. It takes the
 * customer block and tax settings from the first handed-over header row and copies the estimate
 * lines into the slip's line table. The customer stored under the row's code then supplies the
 * closing day, tax handling and quick-read setting. Any empty value falls back to the company
 * setting, and the taken-field bits record each field's source.
 */
#include "slip_from_estimate.h"

#include "clock.h"
#include "customer_table.h"
#include "db.h"
#include "shared_state.h"

#include <QSqlQuery>

売上伝票 Read見積転記(Db& work, Db& data, const CompanySettings& company, const QString& slipNumber, const QString& estimateNumber,
                    TakenFields* taken)
{
    namespace F = CustomerField;
    TakenFields fields;
    // Only an empty value takes the company's, and only then is its field added to fromCompany.
    auto orCompany = [&](unsigned field, const QString& v, const QString& companys) {
        if (!v.isEmpty()) return v;
        fields.fromCompany |= field;
        return companys;
    };
    売上伝票 s;
    s.伝票番号 = slipNumber;
    bool ok = false;
    // Trimmed first, so " 12 " gives 12; a text that is no whole number leaves 見積番号 empty.
    const int estimate = estimateNumber.trimmed().toInt(&ok);
    if (ok) s.見積番号 = estimate;
    s.日付 = Clock::today();

    work.transaction([&] {
        QSqlQuery h = work.exec(QStringLiteral(
            R"(SELECT "名称", "ふりがな", "担当者", "郵便番号", "顧客コード", "住所1", "住所2", "税区分", "税端数",
                      "電話番号", "敬称"
               FROM "w見積転記ヘッダ" ORDER BY rowid LIMIT 1)"));
        QString taxKind, taxRounding;
        if (work.next(h)) {
            s.顧客名 = textOf(h.value(0));
            s.ふりがな = textOf(h.value(1));
            s.担当者 = textOf(h.value(2));
            s.郵便番号 = textOf(h.value(3));
            s.顧客コード = int64Of(h.value(4));
            s.住所1 = textOf(h.value(5));
            s.住所2 = textOf(h.value(6));
            taxKind = textOf(h.value(7));
            taxRounding = textOf(h.value(8));
            s.電話番号 = textOf(h.value(9));
            s.敬称 = textOf(h.value(10));
        }
        s.税区分 = orCompany(F::税区分, taxKind, company.g自社税区分);
        s.税端数 = orCompany(F::税端数, taxRounding, company.g自社税端数);
        // Clearing first makes the copy replace the slip's lines rather than add to them.
        work.exec(QStringLiteral(R"(DELETE FROM "w売伝明細")"));
        work.exec(QStringLiteral(R"(INSERT INTO "w売伝明細" SELECT * FROM "w見積明細")"));
    });

    std::optional<CustomerRecord> c;
    if (s.顧客コード) c = ReadCustomer(data, *s.顧客コード);
    if (c) {
        // A 締日 of 0 or none leaves the slip without one, though 締日 is still counted as the
        // customer's.
        if (c->締日 && *c->締日 != 0) s.締日 = *c->締日;
        fields.fromCustomer |= F::締日 | F::税処理 | F::クイック読込;
        s.税処理 = orCompany(F::税処理, c->税処理, company.g自社税処理);
        if (c->クイック読込.isNull()) fields.fromCompany |= F::クイック読込;
        s.クイック読込 = c->クイック読込.isNull() ? company.g自社クイック読込 : c->クイック読込;
    } else {
        s.税処理 = company.g自社税処理;
        s.クイック読込 = company.g自社クイック読込;
        fields.fromCompany |= F::税処理 | F::クイック読込;
    }
    // Keeps the two sets apart: a customer with an empty 税処理 leaves 税処理 only in fromCompany.
    fields.fromCustomer &= ~fields.fromCompany;
    if (taken) *taken = fields;
    return s;
}
