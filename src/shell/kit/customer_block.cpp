/*
 * Tracks, for each CustomerField bit of a customer block, whether the shown value was read with
 * the customer, typed by the operator, or filled from the company settings; each bit sits in at
 * most one of these masks. Operator edits reach typedByOperator through the connections made in
 * the constructor. The show, shownFrom, shownEmpty, customerUnread and resetTax calls reset the
 * masks whenever the block's content is replaced. registers then gives the fields a save writes.
 * The file also supplies the tax and quick-list choice lists and the leave handlers for code lists
 * and the postal code.
 */
#include "customer_block.h"

#include "code_helpers.h"
#include "code_words.h"
#include "customer_table.h"
#include "shared_state.h"
#include "write_guard.h"

#include <utility>
#include <vector>

QStringList CustomerBlock::taxKinds() { return {税区分::外税.toString(), 税区分::内税.toString(), 税区分::非課税.toString()}; }
QStringList CustomerBlock::taxRoundings()
{
    return {税端数::切り捨て.toString(), 税端数::四捨五入.toString(), 税端数::切り上げ.toString()};
}
QStringList CustomerBlock::taxPlaces() { return {税処理::伝票.toString(), 税処理::請求書.toString()}; }
QStringList CustomerBlock::quickListChoices() { return {クイック読込::する.toString(), クイック読込::しない.toString()}; }

// Length is checked first. Only the 敬称 kind uses its own company switch; any other kind follows
// the 担当 switch. A database failure is reported under the kind's name.
void CodeListBoxLeft(ComboBox* box, const QString& kind, int maxChars, const std::function<void()>& reread)
{
    BoxTextControl control(box);
    if (!ChkInputLen(control, maxChars)) return;
    const QString t = box->text();
    const bool registers = kind == QStringLiteral("敬称") ? G.g自社敬称登録 : G.g自社担当登録;
    if (t.isEmpty() || !registers) return;
    RunWrite(kind, [&] {
        // No value or false means nothing new was registered, so the list is not read again;
        // otherwise the typed text is put back after the list is reloaded.
        if (!AutoEntryコードマスタ(bookOf(G), G, kind, t).value_or(false)) return;
        reread();
        box->setText(t, false);
    });
}

namespace {

namespace F = CustomerField;

// The text boxes of a block with their fields.
std::vector<std::pair<TextBox*, unsigned>> textBoxesOf(const CustomerBoxes& b)
{
    return {{b.kana, F::ふりがな}, {b.phone, F::電話番号}, {b.postalCode, F::郵便番号}, {b.address1, F::住所1}, {b.address2, F::住所2}};
}

// The choice boxes of a block with their fields (the tax place where the block has it).
std::vector<std::pair<ComboBox*, unsigned>> choiceBoxesOf(const CustomerBoxes& b)
{
    std::vector<std::pair<ComboBox*, unsigned>> boxes{
        {b.honorific, F::敬称}, {b.taxKind, F::税区分}, {b.taxRounding, F::税端数}, {b.quickList, F::クイック読込}};
    if (b.taxPlace) boxes.emplace_back(b.taxPlace, F::税処理);
    return boxes;
}

constexpr unsigned kTaxFields = F::税区分 | F::税端数 | F::税処理;

}  // namespace

CustomerBlock::CustomerBlock(const CustomerBoxes& boxes) : b_(boxes)
{
    for (const auto& [box, field] : textBoxesOf(b_))
        QObject::connect(box, &QLineEdit::textEdited, box, [this, field = field] { typedByOperator(field); });
    for (const auto& [box, field] : choiceBoxesOf(b_))
        QObject::connect(box, &ComboBox::textChangedByOperator, box, [this, field = field] { typedByOperator(field); });
    if (b_.closingDay)
        QObject::connect(b_.closingDay, &NumberBox::valueChanged, b_.closingDay, [this] { typedByOperator(F::締日); });
}

// Typing moves the fields out of read_ and company_, which keeps the masks exclusive.
void CustomerBlock::typedByOperator(unsigned fields)
{
    typed_ |= fields;
    read_ &= ~fields;
    company_ &= ~fields;
}

void CustomerBlock::show(const CustomerRecord& c, const CompanySettings& company)
{
    // After a failed read, what the operator typed since is the document's
    // (customerUnread forgot what was typed before).
    const unsigned kept = unread_ ? typed_ : 0;
    unsigned companys = 0;
    auto put = [&](TextBox* box, unsigned field, const QString& v) {
        // A kept field keeps what the operator typed after the failed read.
        if (!(kept & field)) box->setText(v);
    };
    auto choose = [&](ComboBox* box, unsigned field, const QString& v) {
        if (box && !(kept & field)) box->setText(v, false);
    };
    // An empty customer value falls back to the company's. For example, with no 税区分 on the
    // customer and a company value of 外税, the box shows 外税 and 税区分 goes into company_.
    auto orCompany = [&](unsigned field, const QString& v, const QString& company) {
        if (!v.isEmpty()) return v;
        companys |= field;
        return company;
    };
    put(b_.kana, F::ふりがな, c.ふりがな);
    put(b_.address1, F::住所1, c.住所1);
    put(b_.address2, F::住所2, c.住所2);
    put(b_.phone, F::電話番号, c.電話番号);
    put(b_.postalCode, F::郵便番号, c.郵便番号);
    choose(b_.honorific, F::敬称, c.敬称);
    choose(b_.taxKind, F::税区分, orCompany(F::税区分, c.税区分, company.g自社税区分));
    choose(b_.taxRounding, F::税端数, orCompany(F::税端数, c.税端数, company.g自社税端数));
    if (b_.taxPlace) choose(b_.taxPlace, F::税処理, orCompany(F::税処理, c.税処理, company.g自社税処理));
    // The customer's own quick-list setting, which a save writes back; the
    // company's for a customer that never had one.
    if (c.クイック読込.isNull()) companys |= F::クイック読込;
    choose(b_.quickList, F::クイック読込, c.クイック読込.isNull() ? company.g自社クイック読込 : c.クイック読込);
    if (b_.closingDay && !(kept & F::締日)) {
        if (c.締日 && *c.締日 != 0) b_.closingDay->setValue(Currency::fromInt(*c.締日));
        else b_.closingDay->setValue(std::nullopt);
    }
    // Both masks are limited to the block's fields and exclude kept. For example, if kept is 住所1
    // and 税端数 came from the company, then company_ is 税端数, read_ is everything else except 住所1,
    // and typed_ is 住所1.
    company_ = fields() & companys & ~kept;
    read_ = fields() & ~kept & ~company_;
    typed_ = kept;
    // Shown over a block whose customer could not be read: the operator has
    // not seen it yet.
    changedUnseen_ = unread_;
    unread_ = false;
}

void CustomerBlock::clear()
{
    for (TextBox* t : {b_.kana, b_.address1, b_.address2, b_.phone, b_.postalCode}) t->clear();
    for (ComboBox* c : {b_.honorific, b_.taxKind, b_.taxRounding, b_.taxPlace})
        if (c) c->setText(QString(), false);
    if (b_.closingDay) b_.closingDay->setValue(std::nullopt);
    shownEmpty();
}

void CustomerBlock::shownFromDocument() { shownFrom({fields(), 0, 0, false}); }

void CustomerBlock::shownFrom(const CustomerOrigins& origins)
{
    const unsigned all = fields();
    // Precedence is typed over read over company, and only fields the block has survive.
    typed_ = origins.typed & all;
    read_ = origins.read & all & ~typed_;
    company_ = origins.company & all & ~typed_ & ~read_;
    unread_ = origins.unread;
    changedUnseen_ = false;
}

void CustomerBlock::shownEmpty() { shownFrom({}); }

void CustomerBlock::customerUnread()
{
    // What the boxes show stays: of the customer shown before, the
    // company's, or typed for another customer. None of it is this one's.
    read_ = 0;
    typed_ = 0;
    // From here on, typed_ collects only what is typed after the failure, which is exactly what
    // the next show keeps.
    unread_ = true;
    changedUnseen_ = false;
}

// The tax place and closing-day boxes are optional, so the set depends on which boxes exist.
unsigned CustomerBlock::fields() const
{
    unsigned all = 0;
    for (const auto& [box, field] : textBoxesOf(b_)) all |= field;
    for (const auto& [box, field] : choiceBoxesOf(b_)) all |= field;
    if (b_.closingDay) all |= F::締日;
    return all;
}

unsigned CustomerBlock::filled() const
{
    unsigned filled = 0;
    for (const auto& [box, field] : textBoxesOf(b_))
        if (!box->text().isEmpty()) filled |= field;
    for (const auto& [box, field] : choiceBoxesOf(b_))
        if (!box->text().isEmpty()) filled |= field;
    if (b_.closingDay && b_.closingDay->value()) filled |= F::締日;
    return filled;
}

// Typed fields are always written, read fields only while their box still holds text, and
// company-filled fields never. For example, read 住所1|住所2 with 住所2 empty and typed 電話番号 gives
// 住所1|電話番号.
unsigned CustomerBlock::registers() const { return typed_ | (read_ & filled()); }

void CustomerBlock::resetTax(const CompanySettings& company)
{
    // The company's settings: neither read for the customer nor typed.
    read_ &= ~kTaxFields;
    typed_ &= ~kTaxFields;
    // Masking with fields() drops 税処理 when the block has no tax-place box.
    company_ = (company_ | kTaxFields) & fields();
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
    // The lookup runs only with a postal code and an empty 住所1, so an address already present is
    // never replaced.
    if (zip.isEmpty() || !b_.address1->text().isEmpty()) return;
    if (const std::optional<QString> address = Seek住所with郵便番号(G.gYubinFile, zip)) {
        b_.address1->setText(*address);
        // setText does not emit textEdited, so the filled address is marked as typed here for a
        // save to write it.
        typedByOperator(F::住所1);
    }
}
