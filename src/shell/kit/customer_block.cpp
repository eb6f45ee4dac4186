#include "customer_block.h"

#include "code_helpers.h"
#include "code_words.h"
#include "customer_table.h"
#include "shared_state.h"
#include "write_guard.h"

QStringList CustomerBlock::taxKinds() { return {税区分::外税.toString(), 税区分::内税.toString(), 税区分::非課税.toString()}; }
QStringList CustomerBlock::taxRoundings()
{
    return {税端数::切り捨て.toString(), 税端数::四捨五入.toString(), 税端数::切り上げ.toString()};
}
QStringList CustomerBlock::taxPlaces() { return {税処理::伝票.toString(), 税処理::請求書.toString()}; }
QStringList CustomerBlock::quickListChoices() { return {クイック読込::する.toString(), クイック読込::しない.toString()}; }

void CodeListBoxLeft(ComboBox* box, const QString& kind, int maxChars, const std::function<void()>& reread)
{
    BoxTextControl control(box);
    if (!ChkInputLen(control, maxChars)) return;
    const QString t = box->text();
    const bool registers = kind == QStringLiteral("敬称") ? G.g自社敬称登録 : G.g自社担当登録;
    if (t.isEmpty() || !registers) return;
    RunWrite(kind, [&] {
        if (!AutoEntryコードマスタ(bookOf(G), G, kind, t).value_or(false)) return;
        reread();
        box->setText(t, false);
    });
}

void CustomerBlock::show(const CustomerRecord& c, const CompanySettings& company)
{
    auto orCompany = [](const QString& v, const QString& companys) { return v.isEmpty() ? companys : v; };
    b_.kana->setText(c.ふりがな);
    b_.address1->setText(c.住所1);
    b_.address2->setText(c.住所2);
    b_.phone->setText(c.電話番号);
    b_.postalCode->setText(c.郵便番号);
    b_.honorific->setText(c.敬称, false);
    b_.taxKind->setText(orCompany(c.税区分, company.g自社税区分), false);
    b_.taxRounding->setText(orCompany(c.税端数, company.g自社税端数), false);
    if (b_.taxPlace) b_.taxPlace->setText(orCompany(c.税処理, company.g自社税処理), false);
    // The customer's own quick-list setting, which a save writes back.
    b_.quickList->setText(c.クイック読込.isNull() ? company.g自社クイック読込 : c.クイック読込, false);
    if (b_.closingDay) {
        if (c.締日 && *c.締日 != 0) b_.closingDay->setValue(Currency::fromInt(*c.締日));
        else b_.closingDay->setValue(std::nullopt);
    }
}

void CustomerBlock::clear()
{
    for (TextBox* t : {b_.kana, b_.address1, b_.address2, b_.phone, b_.postalCode}) t->clear();
    for (ComboBox* c : {b_.honorific, b_.taxKind, b_.taxRounding, b_.taxPlace})
        if (c) c->setText(QString(), false);
    if (b_.closingDay) b_.closingDay->setValue(std::nullopt);
}

void CustomerBlock::resetTax(const CompanySettings& company)
{
    b_.taxKind->setItems(taxKinds());
    b_.taxKind->setText(company.g自社税区分, false);
    b_.taxRounding->setItems(taxRoundings());
    b_.taxRounding->setText(company.g自社税端数, false);
    if (b_.taxPlace) {
        b_.taxPlace->setItems(taxPlaces());
        b_.taxPlace->setText(company.g自社税処理, false);
    }
}

void CustomerBlock::postalCodeLeft()
{
    const QString zip = b_.postalCode->text();
    if (zip.isEmpty() || !b_.address1->text().isEmpty()) return;
    if (const std::optional<QString> address = Seek住所with郵便番号(G.gYubinFile, zip)) b_.address1->setText(*address);
}
