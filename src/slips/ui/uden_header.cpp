// The slip screen's header and customer block: building them, clearing the
// screen to a new slip, the lists behind the combos, the customer fill, the
// staff and honorific registration, the slip number's keys and stepping,
// and reading a stored slip into the screen.
#include "uden.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "clock.h"
#include "code_helpers.h"
#include "counters.h"
#include "customer.h"
#include "customers.h"
#include "inputs.h"
#include "picture_button.h"
#include "shared_state.h"
#include "twips.h"
#include "uden_tables.h"
#include "write_guard.h"

#include <QFrame>
#include <QLabel>

namespace {

QLabel* label(QWidget* parent, const QString& text, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    return l;
}

const QStringList kTaxKinds = {QStringLiteral("外税"), QStringLiteral("内税"), QStringLiteral("非課税")};
const QStringList kRoundings = {QStringLiteral("切り捨て"), QStringLiteral("四捨五入"), QStringLiteral("切り上げ")};
const QStringList kTaxPlaces = {QStringLiteral("伝票"), QStringLiteral("請求書")};
const QStringList kQuickList = {QStringLiteral("する"), QStringLiteral("しない")};

// The longest name, honorific or staff text, in characters.
constexpr int kNameChars = 40;

std::optional<std::int32_t> wholeNumber(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok || n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(n);
}

}  // namespace

SalesSlipScreen::SalesSlipScreen() : Screen(QString::fromUtf16(kUdenName))
{
    setWindowTitle(QStringLiteral("売上伝票"));
    setSizeTwips(10380, 7560);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(p);
    setAutoFillBackground(true);
    buildHeader();
    buildTaxAndPayment();
    buildGrid();
    buildButtons();
    buildSavePanel();
    setTabChain();
    FrmEntryMsg = new BusyPanel(this);
    FrmEntryMsg->setObjectName(QStringLiteral("FrmEntryMsg"));
}

void SalesSlipScreen::buildHeader()
{
    auto* before = new PictureButton(QString(), QStringLiteral("back"), this);
    before->setObjectName(QStringLiteral("cmdMonBef"));
    before->setToolTip(QStringLiteral("前伝票"));
    before->setGeometry(twRect(150, 135, 600, 450));
    auto* next = new PictureButton(QString(), QStringLiteral("forward"), this);
    next->setObjectName(QStringLiteral("cmdMonNext"));
    next->setToolTip(QStringLiteral("次伝票"));
    next->setGeometry(twRect(765, 135, 600, 450));
    for (PictureButton* b : {before, next}) b->setFocusPolicy(Qt::ClickFocus);
    connect(before, &PictureButton::clicked, this, [this] { cmdMonBef(); });
    connect(next, &PictureButton::clicked, this, [this] { cmdMonNext(); });

    label(this, QStringLiteral("伝票番号"), twRect(1425, 180, 870, 330));
    txt伝票番号 = new TextBox(CharClass::Digits, 9, this);
    txt伝票番号->setObjectName(QStringLiteral("txt伝票番号"));
    txt伝票番号->setGeometry(twRect(2310, 180, 1350, 360));

    dateFrame_ = new QWidget(this);
    dateFrame_->setObjectName(QStringLiteral("fra日付"));
    label(dateFrame_, QStringLiteral("日付"), twRect(60, 45, 570, 330));
    txt日付 = new DateBox(dateFrame_);
    txt日付->setObjectName(QStringLiteral("txt日付"));

    staffFrame_ = new QWidget(this);
    staffFrame_->setObjectName(QStringLiteral("fra担当"));
    label(staffFrame_, QStringLiteral("担当"), twRect(60, 45, 570, 330));
    cmb担当 = new ComboBox(false, staffFrame_);
    cmb担当->setObjectName(QStringLiteral("cmb担当"));
    cmb担当->setGeometry(twRect(660, 45, 1860, 360));
    applyDateForm();

    auto* hint = new PictureButton(QString(), QStringLiteral("hint"), this);
    hint->setObjectName(QStringLiteral("cmdHint"));
    hint->setFocusPolicy(Qt::ClickFocus);
    hint->setGeometry(twRect(9690, 135, 540, 480));

    auto text = [this](const QString& name, CharClass cls, int max, const QRect& r) {
        auto* t = new TextBox(cls, max, this);
        t->setObjectName(name);
        t->setGeometry(r);
        return t;
    };
    label(this, QStringLiteral("顧客名"), twRect(150, 765, 870, 330));
    cmb顧客名 = new ComboBox(false, this);
    cmb顧客名->setObjectName(QStringLiteral("cmb顧客名"));
    cmb顧客名->setGeometry(twRect(1050, 720, 4800, 360));
    cmb敬称 = new ComboBox(false, this);
    cmb敬称->setObjectName(QStringLiteral("cmb敬称"));
    cmb敬称->setGeometry(twRect(5940, 720, 1620, 360));
    for (ComboBox* c : {cmb担当, cmb顧客名, cmb敬称}) {
        c->setMaxChars(kNameChars);
        c->setSideArrowNavigation(true);
    }
    cmb担当->setEnterTakesFirstItem(true);
    cmb敬称->setEnterTakesFirstItem(true);

    label(this, QStringLiteral("ふりがな"), twRect(150, 1305, 870, 330));
    txtふりがな = text(QStringLiteral("txtふりがな"), CharClass::Any, 30, twRect(1050, 1260, 3600, 360));
    label(this, QStringLiteral("締日"), twRect(4830, 1305, 480, 330));
    txt締日 = new NumberBox(this);
    txt締日->setObjectName(QStringLiteral("txt締日"));
    txt締日->setNegativeAllowed(false);
    txt締日->setGeometry(twRect(5310, 1260, 540, 360));
    label(this, QStringLiteral("クイック読込"), twRect(6000, 1305, 1080, 330));
    cmbQC = new ComboBox(true, this);
    cmbQC->setObjectName(QStringLiteral("cmbQC"));
    cmbQC->setItems(kQuickList);
    cmbQC->setSideArrowNavigation(true);
    cmbQC->setGeometry(twRect(7080, 1260, 1020, 360));

    label(this, QStringLiteral("電話番号"), twRect(150, 1845, 870, 330));
    txt電話番号 = text(QStringLiteral("txt電話番号"), CharClass::HalfWidth, 14, twRect(1050, 1800, 2250, 360));
    label(this, QStringLiteral("郵便番号"), twRect(3435, 1845, 870, 330));
    txt郵便番号 = text(QStringLiteral("txt郵便番号"), CharClass::HalfWidth, 14, twRect(4320, 1800, 1560, 360));
    auto* postal = new PictureButton(QStringLiteral("郵便"), QStringLiteral("postal"), this);
    postal->setObjectName(QStringLiteral("cmd郵便"));
    postal->setGeometry(twRect(6030, 1620, 960, 705));
    auto* kana = new PictureButton(QStringLiteral("顧客50"), QStringLiteral("customer"), this);
    kana->setObjectName(QStringLiteral("Command2"));
    kana->setGeometry(twRect(7020, 1620, 960, 705));
    for (PictureButton* b : {postal, kana}) {
        b->setFocusPolicy(Qt::ClickFocus);
        b->setFont(pGothic(9));
    }
    connect(postal, &PictureButton::clicked, this, [this] { lookUpPostal(); });
    connect(kana, &PictureButton::clicked, this, [this] { lookUpCustomer(true); });

    label(this, QStringLiteral("住所１"), twRect(150, 2385, 870, 330));
    txt住所1 = text(QStringLiteral("txt住所1"), CharClass::Any, 40, twRect(1050, 2340, 4890, 360));
    label(this, QStringLiteral("住所２"), twRect(150, 2910, 870, 330));
    txt住所2 = text(QStringLiteral("txt住所2"), CharClass::Any, 40, twRect(1050, 2865, 4890, 360));

    txt顧客コード = text(QStringLiteral("txt顧客コード"), CharClass::Digits, 10, QRect());
    txt見積番号 = text(QStringLiteral("txt見積番号"), CharClass::Digits, 10, QRect());
    txt顧客コード->hide();
    txt見積番号->hide();

    // What leaving a box does, and the picks from the name list.
    for (QWidget* w : {static_cast<QWidget*>(cmb担当), static_cast<QWidget*>(cmb顧客名),
                       static_cast<QWidget*>(cmb敬称), static_cast<QWidget*>(txt郵便番号)})
        w->installEventFilter(this);
    for (ComboBox* c : {cmb担当, cmb顧客名, cmb敬称})
        if (c->lineEdit()) c->lineEdit()->installEventFilter(this);
    connect(cmb顧客名, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { customerPicked(i); });
    connect(txt締日, &NumberBox::valueChanged, this, [this] { closingDayChanged(); });
    connect(txt日付, &DateBox::dateChanged, this, [this] { dateChanged(); });
    for (TextBox* t : {txtふりがな, txt電話番号, txt郵便番号, txt住所1, txt住所2})
        connect(t, &QLineEdit::textEdited, this, [this] { dirty_ = true; });
    for (ComboBox* c : {cmb担当, cmb顧客名, cmb敬称, cmbQC})
        connect(c, &ComboBox::textChangedByOperator, this, [this] { dirty_ = true; });
}

void SalesSlipScreen::buildTaxAndPayment()
{
    auto* tax = new QFrame(this);
    tax->setObjectName(QStringLiteral("fra税処理"));
    tax->setFrameShape(QFrame::Box);
    tax->setFrameShadow(QFrame::Sunken);
    tax->setGeometry(twRect(8310, 720, 1920, 1335));
    label(tax, QStringLiteral("税処理"), twRect(90, 30, 1500, 270));
    auto choice = [&](const QString& name, const QStringList& items, int y) {
        auto* c = new ComboBox(true, tax);
        c->setObjectName(name);
        c->setItems(items);
        c->setSideArrowNavigation(true);
        c->setGeometry(twRect(120, y, 1680, 330));
        connect(c, &ComboBox::textChangedByOperator, this, [this] {
            dirty_ = true;
            recalcTotals();
        });
        return c;
    };
    cmb税区分 = choice(QStringLiteral("cmb税区分"), kTaxKinds, 300);
    cmb税端数 = choice(QStringLiteral("cmb税端数"), kRoundings, 645);
    cmb税処理 = choice(QStringLiteral("cmb税処理"), kTaxPlaces, 990);

    auto* payment = new QFrame(this);
    payment->setObjectName(QStringLiteral("fra入金"));
    payment->setFrameShape(QFrame::Box);
    payment->setFrameShadow(QFrame::Sunken);
    payment->setGeometry(twRect(8310, 2100, 1920, 1275));
    auto* pay = new PictureButton(QStringLiteral("入 金"), QStringLiteral("payment"), payment);
    pay->setObjectName(QStringLiteral("cmd入金"));
    pay->setFocusPolicy(Qt::ClickFocus);
    pay->setFont(pGothic(9));
    pay->setGeometry(twRect(120, 60, 1680, 660));
    connect(pay, &PictureButton::clicked, this, [this] { paymentFromTotal(); });
    txt入金 = new NumberBox(payment);
    txt入金->setObjectName(QStringLiteral("txt入金"));
    txt入金->setDisplayFormat(QStringLiteral("#,###"));
    txt入金->setRange(Currency::fromInt(-9999999999LL), Currency::fromInt(9999999999LL));
    txt入金->setGeometry(twRect(120, 810, 1680, 360));
    connect(txt入金, &NumberBox::valueChanged, this, [this] { dirty_ = true; });

    auto total = [&](const QString& name, const QString& caption, int x) {
        auto* l = label(this, caption, twRect(x - 750, 6990, 690, 330));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* n = new NumberBox(this);
        n->setObjectName(name);
        n->setDisplayFormat(QStringLiteral("#,##0"));
        n->setReadOnly(true);
        n->setFocusPolicy(Qt::NoFocus);
        n->setAlignment(Qt::AlignRight);
        n->setGeometry(twRect(x, 6945, 1500, 360));
        return n;
    };
    txt税抜計 = total(QStringLiteral("txt税抜計"), QStringLiteral("税抜計"), 2370);
    txt税計 = total(QStringLiteral("txt税計"), QStringLiteral("税"), 5370);
    txt合計 = total(QStringLiteral("txt合計"), QStringLiteral("合計"), 7545);
}

void SalesSlipScreen::setTabChain()
{
    // Enter and Down walk the header in this order; the grid follows the
    // second address line, the tax settings follow the grid.
    const QList<QWidget*> order = {txt伝票番号, txt日付,  cmb担当,  cmb顧客名, cmb敬称,  txtふりがな,
                                   txt締日,     cmbQC,    txt電話番号, txt郵便番号, txt住所1, txt住所2,
                                   Grid明細,    cmb税区分, cmb税端数, cmb税処理, txt入金};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void SalesSlipScreen::applyDateForm()
{
    const bool western = G.g自社年号 == QStringLiteral("西暦");
    if (western) txt日付->setFormats(QStringLiteral("yy/mm/dd"), QStringLiteral("yyyy年 mm月"));
    else txt日付->setFormats(QStringLiteral("ggg ee年mm月dd日"), QStringLiteral("ggg ee年 mm月"));
    dateFrame_->setGeometry(twRect(3900, 135, western ? 2115 : 3075, 450));
    txt日付->setGeometry(twRect(660, 45, western ? 1335 : 2340, 360));
    staffFrame_->setGeometry(twRect(western ? 6070 : 7020, 135, 2580, 450));
}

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
    goBack_.reset();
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
    cmb税区分->setItems(kTaxKinds);
    cmb税区分->setText(G.g自社税区分, false);
    cmb税端数->setItems(kRoundings);
    cmb税端数->setText(G.g自社税端数, false);
    cmb税処理->setItems(kTaxPlaces);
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
        if (const auto code = FindCustomerByName(name)) found = ReadCustomer(*code);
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
    if (!RunRead(QStringLiteral("顧客マスタ"), [&] { found = ReadCustomer(code); })) return;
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
        if (!AutoEntryコードマスタ(kind, t).value_or(false)) return;
        if (box == cmb敬称) Read敬称();
        else Read担当();
        box->setText(t, false);
    });
}

// --- The slip number ---------------------------------------------------------

void SalesSlipScreen::setNewNumber()
{
    txt伝票番号->setText(Exec採番(QStringLiteral("売伝番号"), QStringLiteral("Get")).toString());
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
    const auto v = txt締日->value();
    if (v && (*v < Currency::fromInt(1) || *v > Currency::fromInt(31))) txt締日->setValue(std::nullopt);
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
    txt住所1->setText(Seek住所with郵便番号(zip).value_or(QString()));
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
            slip = ::Read売上伝票(db, *n);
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
    return s;
}
