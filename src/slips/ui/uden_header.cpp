// The slip screen's header and customer block: clearing the screen to a new
// slip, the lists behind the combos, the customer fill, the staff and
// honorific registration, the slip number's keys and stepping, the field
// events, and reading a stored slip into the screen and gathering it back.
#include "uden.h"

#include "bound_grid.h"
#include "line_grid.h"
#include "busy_panel.h"
#include "clock.h"
#include "code_helpers.h"
#include "counters.h"
#include "customer.h"
#include "customers.h"
#include "inputs.h"
#include "shared_state.h"
#include "uden_tables.h"
#include "uden_words.h"
#include "write_guard.h"

using uden::kNameChars;

namespace {

std::optional<std::int32_t> wholeNumber(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok || n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(n);
}

}  // namespace

void SalesSlipScreen::FormInit()
{
    applyDateForm();
    setGridColumns();
}

QString SalesSlipScreen::customerCode() const { return txt顧客コード->text(); }

void SalesSlipScreen::Clear売上伝票(bool full)
{
    FormInit();
    if (full) {
        txt伝票番号->clear();
        heldNumber_.clear();
    }
    {
        BusyScope busy(*FrmEntryMsg, QStringLiteral("画面クリア処理中です･･･"));
        txt日付->clear();
        txt日付->setDate(Clock::today());
        RunWrite(QStringLiteral("売上伝票の明細"), [] { Clear伝票明細(); });
        Clear個人情報_売上伝票();
        for (NumberBox* n : {txt税計, txt税抜計, txt合計}) n->setValue(std::nullopt);
        slipTime_.reset();
        txt見積番号->clear();
        txt顧客コード->clear();
        if (full) readLists();
        Grid明細->refresh();
    }
    lines_->forgetGoBack();
    dirty_ = false;
}

void SalesSlipScreen::Clear個人情報_売上伝票()
{
    for (TextBox* t : {txtふりがな, txt住所1, txt住所2, txt電話番号, txt郵便番号}) t->clear();
    for (ComboBox* c : {cmb敬称, cmb顧客名, cmb税区分, cmb税端数, cmb担当, cmb税処理}) c->setText(QString(), false);
    txt締日->setValue(std::nullopt);
    txt入金->setValue(std::nullopt);
    txt見積番号->clear();
    cmbQC->setText(G.g自社クイック読込, false);
    resetTaxSettings();
    loadedCustomer_.reset();
}

void SalesSlipScreen::resetTaxSettings()
{
    cmb税区分->setItems(uden::taxKinds());
    cmb税区分->setText(G.g自社税区分, false);
    cmb税端数->setItems(uden::taxRoundings());
    cmb税端数->setText(G.g自社税端数, false);
    cmb税処理->setItems(uden::taxPlaces());
    cmb税処理->setText(G.g自社税処理, false);
}

void SalesSlipScreen::readLists()
{
    AddCmd顧客名();
    Read担当();
    Read敬称();
    RunRead(QStringLiteral("商品マスタ"), [] { Read商品名(); });
    RunRead(QStringLiteral("単位"), [] { Read単位(); });
}

void SalesSlipScreen::AddCmd顧客名()
{
    std::vector<QuickCustomer> list;
    if (!RunRead(QStringLiteral("顧客マスタ"), [&] { list = ReadQuickCustomers(); })) return;
    // With no customer on the quick list the list keeps what it held.
    if (list.empty()) return;
    QStringList names;
    for (const QuickCustomer& c : list) names << c.name;
    cmb顧客名->setItems(names);
    for (int i = 0; i < static_cast<int>(list.size()); ++i) cmb顧客名->setItemData(i, list[i].code);
}

void SalesSlipScreen::Read担当()
{
    QStringList names;
    if (RunRead(QStringLiteral("担当"), [&] { names = ReadCodeNames(QStringLiteral("担当")); })) cmb担当->setItems(names);
}

void SalesSlipScreen::Read敬称()
{
    QStringList names;
    if (RunRead(QStringLiteral("敬称"), [&] { names = ReadCodeNames(QStringLiteral("敬称")); })) cmb敬称->setItems(names);
}

// --- The customer -----------------------------------------------------------

void SalesSlipScreen::customerNameLeft()
{
    BoxTextControl control(cmb顧客名);
    if (!ChkInputLen(control, kNameChars)) return;
    const QString name = cmb顧客名->text();
    if (name.isEmpty()) {
        Clear個人情報_売上伝票();
        recalcTotals();
        return;
    }
    // The customer loaded by a pick (or with the slip) stays while its name does.
    if (loadedCustomer_ && loadedCustomer_->second == name
        && txt顧客コード->text() == QString::number(loadedCustomer_->first))
        return;
    G.g顧客名称 = name;
    std::optional<CustomerRecord> found;
    const bool read = RunRead(QStringLiteral("顧客マスタ"), [&] {
        if (const auto code = FindCustomerByName(name)) found = ReadCustomer(bookOf(G), *code);
    });
    if (!read || !found) {
        // The hidden code follows the name: a name of no customer carries none.
        txt顧客コード->clear();
        loadedCustomer_.reset();
        return;
    }
    showCustomer(*found);
}

void SalesSlipScreen::customerPicked(int index)
{
    const QVariant code = cmb顧客名->itemData(index);
    if (code.isValid()) loadCustomer(static_cast<std::int32_t>(code.toLongLong()));
}

void SalesSlipScreen::loadCustomer(std::int32_t code)
{
    std::optional<CustomerRecord> found;
    if (!RunRead(QStringLiteral("顧客マスタ"), [&] { found = ReadCustomer(bookOf(G), code); })) return;
    if (!found) return;  // deleted meanwhile: nothing changes
    // A pick from the name list already shows the name (and the entry picked
    // among entries of the same name).
    if (cmb顧客名->text() != found->名称) cmb顧客名->setText(found->名称, false);
    showCustomer(*found);
    dirty_ = true;
}

void SalesSlipScreen::showCustomer(const CustomerRecord& c)
{
    auto orCompany = [](const QString& v, const QString& company) { return v.isEmpty() ? company : v; };
    txt顧客コード->setText(QString::number(c.code));
    txtふりがな->setText(c.ふりがな);
    txt住所1->setText(c.住所1);
    txt住所2->setText(c.住所2);
    txt電話番号->setText(c.電話番号);
    txt郵便番号->setText(c.郵便番号);
    cmb敬称->setText(c.敬称, false);
    cmb税区分->setText(orCompany(c.税区分, G.g自社税区分), false);
    cmb税端数->setText(orCompany(c.税端数, G.g自社税端数), false);
    cmb税処理->setText(orCompany(c.税処理, G.g自社税処理), false);
    cmbQC->setText(c.クイック読込.isNull() ? G.g自社クイック読込 : c.クイック読込, false);
    if (c.締日 && *c.締日 != 0) txt締日->setValue(Currency::fromInt(*c.締日));
    else txt締日->setValue(std::nullopt);
    loadedCustomer_ = std::make_pair(c.code, c.名称);
    // The current customer of the program.
    G.g顧客コード = c.code;
    Read顧客情報(QStringLiteral("code"));
    // The tax settings may have changed with the customer.
    recalcTotals();
}

void SalesSlipScreen::codeListLeft(ComboBox* box, const QString& kind)
{
    BoxTextControl control(box);
    if (!ChkInputLen(control, kNameChars)) return;
    const QString t = box->text();
    const bool registers = kind == QStringLiteral("敬称") ? G.g自社敬称登録 : G.g自社担当登録;
    if (t.isEmpty() || !registers) return;
    RunWrite(kind, [&] {
        if (!AutoEntryコードマスタ(bookOf(G), G, kind, t).value_or(false)) return;
        if (box == cmb敬称) Read敬称();
        else Read担当();
        box->setText(t, false);
    });
}

// --- The slip number ---------------------------------------------------------

void SalesSlipScreen::setNewNumber()
{
    txt伝票番号->setText(Exec採番(bookOf(G), G, QStringLiteral("売伝番号"), QStringLiteral("Get")).toString());
    heldNumber_ = txt伝票番号->text();
}

void SalesSlipScreen::numberKey()
{
    if (txt伝票番号->text().trimmed().isEmpty()) setNewNumber();
    else Read売上伝票();
    txt日付->setFocus();
}

void SalesSlipScreen::stepTo(qlonglong number)
{
    txt伝票番号->setText(QString::number(number));
    Read売上伝票();
    txt日付->setFocus();
}

void SalesSlipScreen::cmdMonBef()
{
    const QString t = txt伝票番号->text().trimmed();
    if (t.isEmpty()) return;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok) return;  // not a whole number: nothing to step from
    if (n <= 1) {
        txt伝票番号->setText(QStringLiteral("1"));
        txt日付->setFocus();
        return;
    }
    stepTo(n - 1);
}

void SalesSlipScreen::cmdMonNext()
{
    const QString t = txt伝票番号->text().trimmed();
    if (t.isEmpty()) return;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok) return;
    stepTo(n + 1);
}

// --- Field events --------------------------------------------------------------

void SalesSlipScreen::closingDayChanged()
{
    dirty_ = true;
    // 0 stands for no closing day; the box refuses a day above 31.
    const auto v = txt締日->value();
    if (v && *v < Currency::fromInt(1)) txt締日->setValue(std::nullopt);
}

void SalesSlipScreen::dateChanged()
{
    dirty_ = true;
    if (!txt日付->date()) txt日付->setDate(Clock::today());
    // The tax rate follows the date.
    recalcTotals();
}

void SalesSlipScreen::postalBoxLeft()
{
    const QString zip = txt郵便番号->text();
    if (zip.isEmpty() || !txt住所1->text().isEmpty()) return;
    if (const std::optional<QString> address = Seek住所with郵便番号(G.gYubinFile, zip)) txt住所1->setText(*address);
}

void SalesSlipScreen::placePostal(const QString& code, const QString& address)
{
    // What a lookup brings in holds to the boxes' limits as typing does.
    txt郵便番号->setText(code.left(txt郵便番号->maxChars()));
    txt住所1->setText(address.left(txt住所1->maxChars()));
    dirty_ = true;
}

// --- Reading and gathering a slip --------------------------------------------------

void SalesSlipScreen::Read売上伝票()
{
    Clear売上伝票(false);
    const QString number = txt伝票番号->text();
    const auto n = slipNumber(number);
    heldNumber_ = number;
    if (!n) return;
    std::optional<売上伝票> slip;
    bool read = false;
    {
        BusyScope busy(*FrmEntryMsg, QStringLiteral("読込中です･･･"));
        read = RunRead(QStringLiteral("売上伝票"), [&] {
            Db db = Db::open(G.gDataFile, DbKind::Data);
            slip = ::Read売上伝票(db, G, *n);
        });
    }
    if (!read) {
        // Nothing is held: a save first reads the number again.
        heldNumber_.clear();
        return;
    }
    if (slip) showSlip(*slip);
    dirty_ = false;
}

void SalesSlipScreen::showSlip(const 売上伝票& s)
{
    txt伝票番号->setText(s.伝票番号);
    heldNumber_ = s.伝票番号;
    txt日付->setDate(s.日付);
    slipTime_ = s.時刻.isValid() ? std::optional<QTime>(s.時刻) : std::nullopt;
    txt顧客コード->setText(s.顧客コード ? QString::number(*s.顧客コード) : QString());
    cmb顧客名->setText(s.顧客名, false);
    txtふりがな->setText(s.ふりがな);
    cmb担当->setText(s.担当者, false);
    txt見積番号->setText(s.見積番号 ? QString::number(*s.見積番号) : QString());
    txt郵便番号->setText(s.郵便番号);
    txt住所1->setText(s.住所1);
    txt住所2->setText(s.住所2);
    cmb税区分->setText(s.税区分, false);
    cmb税処理->setText(s.税処理, false);
    cmb税端数->setText(s.税端数, false);
    txt電話番号->setText(s.電話番号);
    txt締日->setValue(s.締日 ? std::optional<Currency>(Currency::fromInt(*s.締日)) : std::nullopt);
    cmb敬称->setText(s.敬称, false);
    cmbQC->setText(s.クイック読込, false);
    txt入金->setValue(s.入金);
    RunWrite(QStringLiteral("売上伝票の明細"), [&] { Write伝票明細(s.明細); });
    Grid明細->refresh();
    showTotals(s);
    if (s.顧客コード) {
        loadedCustomer_ = std::make_pair(*s.顧客コード, s.顧客名);
        G.g顧客コード = *s.顧客コード;
        Read顧客情報(QStringLiteral("code"));
    }
}

std::optional<売上伝票> SalesSlipScreen::gatherSlip()
{
    std::vector<売上明細> lines;
    if (!RunRead(QStringLiteral("売上伝票の明細"), [&] { lines = Read伝票明細(); })) return std::nullopt;
    売上伝票 s;
    s.伝票番号 = txt伝票番号->text();
    s.日付 = txt日付->date().value_or(QDate());
    s.時刻 = slipTime_.value_or(QTime());
    s.顧客コード = wholeNumber(txt顧客コード->text());
    s.顧客名 = cmb顧客名->text();
    s.ふりがな = txtふりがな->text();
    s.郵便番号 = txt郵便番号->text();
    s.住所1 = txt住所1->text();
    s.住所2 = txt住所2->text();
    s.電話番号 = txt電話番号->text();
    s.敬称 = cmb敬称->text();
    s.クイック読込 = cmbQC->text();
    if (const auto k = txt締日->value()) s.締日 = static_cast<int>(k->wholePart());
    s.担当者 = cmb担当->text();
    s.税区分 = cmb税区分->text();
    s.税処理 = cmb税処理->text();
    s.税端数 = cmb税端数->text();
    s.税抜計 = txt税抜計->value();
    s.税計 = txt税計->value();
    s.合計 = txt合計->value();
    s.入金 = txt入金->value();
    s.見積番号 = wholeNumber(txt見積番号->text());
    s.明細 = std::move(lines);
    s.customerHeld = loadedCustomer_ && s.顧客コード == loadedCustomer_->first && s.顧客名 == loadedCustomer_->second;
    return s;
}
