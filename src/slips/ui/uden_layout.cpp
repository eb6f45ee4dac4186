// The slip screen's layout: the header, the customer block, the tax and
// payment frames, the totals, and the order Enter walks the boxes in.
#include "uden.h"

#include "bound_grid.h"
#include "inputs.h"
#include "ledger.h"
#include "money_limits.h"
#include "picture_button.h"
#include "twips.h"
#include "uden_words.h"

#include <QFrame>
#include <QLabel>

namespace {

// Creates a label as a child of parent, which owns it under Qt's parent rule, placed at r.
QLabel* label(QWidget* parent, const QString& text, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    return l;
}

}  // namespace

// The order matters: the two build steps before makeCustomer create the boxes it is handed,
// setTabChain runs after every builder because it links each box in its list, and
// buildInvoicePanel enables and connects the cmd請求書 button that buildButtons creates.
SalesSlipScreen::SalesSlipScreen() : EntryScreen(ScreenName::Uden)
{
    setWindowTitle(QStringLiteral("売上伝票"));
    buildHeader();
    buildTaxAndPayment();
    // A typed name is the current customer's name while it is looked up.
    makeCustomer(txt顧客コード, cmb顧客名, uden::kNameChars, true,
                 {txtふりがな, txt電話番号, txt郵便番号, txt住所1, txt住所2, cmb敬称, cmb税区分, cmb税端数, cmb税処理, cmbQC,
                  txt締日});
    buildGrid();
    buildButtons();
    buildSavePanel();
    buildInvoicePanel();
    setTabChain();
    addBusyPanel();
}

void SalesSlipScreen::buildHeader()
{
    // The two step buttons move the number down or up through cmdMonBef and cmdMonNext.
    addStepButtons([this] { cmdMonBef(); }, [this] { cmdMonNext(); });

    label(this, QStringLiteral("伝票番号"), twRect(1425, 180, 870, 330));
    // The number box takes digits, up to 9 of them; cmdMonBef and cmdMonNext still check that its
    // text parses.
    txt伝票番号 = new TextBox(CharClass::Digits, 9, this);
    txt伝票番号->setObjectName(QStringLiteral("txt伝票番号"));
    txt伝票番号->setGeometry(twRect(2310, 180, 1350, 360));

    const DateFrame date = AddDateFrame(this, QStringLiteral("fra日付"));
    dateFrame_ = date.frame;
    txt日付 = date.box;
    txt日付->setRange(firstLedgerDate(), lastLedgerDate());  // the ledger's dates

    staffFrame_ = new QWidget(this);
    staffFrame_->setObjectName(QStringLiteral("fra担当"));
    label(staffFrame_, QStringLiteral("担当"), twRect(60, 45, 570, 330));
    cmb担当 = new ComboBox(false, staffFrame_);
    cmb担当->setObjectName(QStringLiteral("cmb担当"));
    cmb担当->setGeometry(twRect(660, 45, 1860, 360));
    // Runs only once dateFrame_ and staffFrame_ both exist, since it places both; FormInit runs it
    // again at every clear so a changed date form is followed.
    applyDateForm();

    addHintButton();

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
        c->setMaxChars(uden::kNameChars);
        c->setSideArrowNavigation(true);
    }
    // Enter takes the first listed item for the staff and honorific combos, not for the customer
    // name.
    cmb担当->setEnterTakesFirstItem(true);
    cmb敬称->setEnterTakesFirstItem(true);

    label(this, QStringLiteral("ふりがな"), twRect(150, 1305, 870, 330));
    txtふりがな = text(QStringLiteral("txtふりがな"), CharClass::Any, 30, twRect(1050, 1260, 3600, 360));
    label(this, QStringLiteral("締日"), twRect(4830, 1305, 480, 330));
    txt締日 = new NumberBox(this);
    txt締日->setObjectName(QStringLiteral("txt締日"));
    // Negatives are refused here; values below 1 are emptied by closingDayChanged.
    txt締日->setNegativeAllowed(false);
    // A closing day above 31 is refused with the range message.
    txt締日->setMaximum(Currency::fromInt(31));
    txt締日->setFieldName(QStringLiteral("締日"));
    txt締日->setGeometry(twRect(5310, 1260, 540, 360));
    label(this, QStringLiteral("クイック読込"), twRect(6000, 1305, 1080, 330));
    cmbQC = new ComboBox(true, this);
    cmbQC->setObjectName(QStringLiteral("cmbQC"));
    // The quick-list combo offers the customer block's choices; clearing the customer sets it to
    // the company default in G.
    cmbQC->setItems(CustomerBlock::quickListChoices());
    cmbQC->setSideArrowNavigation(true);
    cmbQC->setGeometry(twRect(7080, 1260, 1020, 360));

    label(this, QStringLiteral("電話番号"), twRect(150, 1845, 870, 330));
    // The phone and postal boxes take half-width characters, up to 14 each.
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
        // Click focus only: Tab does not stop on the two lookup buttons, which act when clicked.
        b->setFocusPolicy(Qt::ClickFocus);
        b->setFont(pGothic(9));
    }
    connect(postal, &PictureButton::clicked, this, [this] { lookUpPostal(); });
    // true asks for the kana lookup; F11 calls the same lookup with false.
    connect(kana, &PictureButton::clicked, this, [this] { lookUpCustomer(true); });

    label(this, QStringLiteral("住所１"), twRect(150, 2385, 870, 330));
    txt住所1 = text(QStringLiteral("txt住所1"), CharClass::Any, 40, twRect(1050, 2340, 4890, 360));
    label(this, QStringLiteral("住所２"), twRect(150, 2910, 870, 330));
    txt住所2 = text(QStringLiteral("txt住所2"), CharClass::Any, 40, twRect(1050, 2865, 4890, 360));

    // Hidden boxes with no geometry: the customer code, handed to makeCustomer and read by
    // openSalesList, and the estimate number, which showSlip fills and gatherSlip reads back.
    txt顧客コード = text(QStringLiteral("txt顧客コード"), CharClass::Digits, 10, QRect());
    txt見積番号 = text(QStringLiteral("txt見積番号"), CharClass::Digits, 10, QRect());
    txt顧客コード->hide();
    txt見積番号->hide();

    // What leaving a box does, and the picks from the name list.
    watchCustomerBoxes();
    connect(txt締日, &NumberBox::valueChanged, this, [this] { closingDayChanged(); });
    connect(txt日付, &DateBox::dateChanged, this, [this] { dateChanged(); });
}

void SalesSlipScreen::buildTaxAndPayment()
{
    auto* tax = new QFrame(this);
    tax->setObjectName(QStringLiteral("fra税処理"));
    tax->setFrameShape(QFrame::Box);
    tax->setFrameShadow(QFrame::Sunken);
    tax->setGeometry(twRect(8310, 720, 1920, 1335));
    label(tax, QStringLiteral("税処理"), twRect(90, 30, 1500, 270));
    // Each tax combo marks the slip typed and recomputes the totals when the operator changes it;
    // the three rows stand 345 twips apart, at 300, 645 and 990.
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
    cmb税区分 = choice(QStringLiteral("cmb税区分"), CustomerBlock::taxKinds(), 300);
    cmb税端数 = choice(QStringLiteral("cmb税端数"), CustomerBlock::taxRoundings(), 645);
    cmb税処理 = choice(QStringLiteral("cmb税処理"), CustomerBlock::taxPlaces(), 990);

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
    // Unlike the closing day, the payment allows negatives, down to minus the same limit.
    txt入金->setRange(-MoneyLimits::kSlipPayment, MoneyLimits::kSlipPayment);
    txt入金->setFieldName(QStringLiteral("入金"));
    txt入金->setGeometry(twRect(120, 810, 1680, 360));
    // A payment change only marks the slip typed; it does not recompute the totals.
    connect(txt入金, &NumberBox::valueChanged, this, [this] { dirty_ = true; });

    auto total = [&](const QString& name, const QString& caption, int x) {
        // Each caption ends 60 twips left of its box and is right-aligned; for the tax-exclusive
        // total, x 2370 puts the caption from 1620 to 2310.
        auto* l = label(this, caption, twRect(x - 750, 6990, 690, 330));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return addTotalBox(this, name, twRect(x, 6945, 1500, 360));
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
    // Links each widget to the next: 17 widgets give 16 links, one of them from txt住所2 to the
    // grid; Enter or Right on cmb税処理 goes back to the number box through previewKey instead of on
    // to txt入金.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void SalesSlipScreen::applyDateForm()
{
    const bool western = WesternDates();
    PlaceDateFrame({dateFrame_, txt日付}, western, 3900, {2115, 3075}, {1335, 2340});
    // Example: western dates put the staff frame at 6070 twips, the other form at 7020, 950
    // further right.
    staffFrame_->setGeometry(twRect(western ? 6070 : 7020, 135, 2580, 450));
}
