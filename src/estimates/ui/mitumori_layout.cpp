// The estimate screen's layout: the header, the customer block, the tax
// frame, rank and totals, the conditions panel, and the order Enter walks
// the boxes in.
#include "mitumori.h"

#include "bound_grid.h"
#include "form_layout.h"
#include "inputs.h"
#include "picture_button.h"
#include "twips.h"

#include <QFrame>
#include <QLabel>

// Order matters: buildHeader and buildTaxAndTotals create the boxes makeCustomer is handed,
// buildGrid must run before setTabChain puts Grid明細 in the chain, and applyDateForm needs the
// date, staff and delivery frames that buildHeader and buildConditions create.
EstimateScreen::EstimateScreen() : EntryScreen(ScreenName::Mitumori)
{
    setWindowTitle(QStringLiteral("見積書"));
    buildHeader();
    buildTaxAndTotals();
    // Runs after both builders because it takes the header's customer boxes and the tax frame's
    // two combos; the entries from txtふりがな through cmbQC and the two nullptr slots are positional,
    // so the order of this list must not change.
    makeCustomer(txt顧客コード, cmb顧客名, kNameChars, false,
                 {txtふりがな, txt電話番号, txt郵便番号, txt住所1, txt住所2, cmb敬称, cmb税区分, cmb税端数, nullptr, cmbQC,
                  nullptr});
    buildGrid();
    buildButtons();
    buildConditions();
    buildSavePanel();
    // Positions the date, staff and delivery frames; FormInit calls it again, so each clear of the
    // screen re-applies the current date form.
    applyDateForm();
    setTabChain();
    addBusyPanel();
}

void EstimateScreen::buildHeader()
{
    addStepButtons([this] { cmdMonBef(); }, [this] { cmdMonNext(); });

    addLabel(this, QStringLiteral("見積番号"), 1425, 180, 870, 330);
    // Digits only, up to nine characters; eventFilter watches this box so that leaving it runs
    // numberLeft.
    txt伝票番号 = addTextBox(this, QStringLiteral("txt伝票番号"), CharClass::Digits, 9, 2310, 180, 1350, 360);

    const DateFrame date = AddDateFrame(this, QStringLiteral("ImFrame3D3"));
    dateFrame_ = date.frame;
    txt日付 = date.box;

    staffFrame_ = new QWidget(this);
    staffFrame_->setObjectName(QStringLiteral("ImFrame3D4"));
    addLabel(staffFrame_, QStringLiteral("担当"), 60, 45, 570, 330);
    cmb担当 = addComboBox(staffFrame_, QStringLiteral("cmb担当"), false, 660, 45, 1860, 360);

    addHintButton();

    addLabel(this, QStringLiteral("顧客名"), 150, 765, 870, 330);
    cmb顧客名 = addComboBox(this, QStringLiteral("cmb顧客名"), false, 1050, 720, 4800, 360);
    cmb敬称 = addComboBox(this, QStringLiteral("cmb敬称"), false, 5940, 720, 1620, 360);
    for (ComboBox* c : {cmb担当, cmb顧客名, cmb敬称}) c->setMaxChars(kNameChars);
    // Set only on the staff and honorific combos, not on the customer name.
    cmb担当->setEnterTakesFirstItem(true);
    cmb敬称->setEnterTakesFirstItem(true);

    addLabel(this, QStringLiteral("ふりがな"), 150, 1305, 870, 330);
    txtふりがな = addTextBox(this, QStringLiteral("txtふりがな"), CharClass::Any, 30, 1050, 1260, 3600, 360);
    addLabel(this, QStringLiteral("クイック読込"), 4830, 1305, 1080, 330);
    cmbQC = addComboBox(this, QStringLiteral("cmbQC"), true, 5910, 1260, 1020, 360);
    cmbQC->setItems(CustomerBlock::quickListChoices());

    addLabel(this, QStringLiteral("電話番号"), 150, 1845, 870, 330);
    txt電話番号 = addTextBox(this, QStringLiteral("txt電話番号"), CharClass::HalfWidth, 14, 1050, 1800, 2250, 360);
    addLabel(this, QStringLiteral("郵便番号"), 3435, 1845, 870, 330);
    txt郵便番号 = addTextBox(this, QStringLiteral("txt郵便番号"), CharClass::HalfWidth, 14, 4320, 1800, 1560, 360);
    PictureButton* postal = addPictureButton(this, QStringLiteral("cmd郵便番号"), QStringLiteral("郵便"), QStringLiteral("postal"), 6030, 1620, 960, 705);
    PictureButton* kana = addPictureButton(this, QStringLiteral("cmd顧客参照50"), QStringLiteral("顧客50"), QStringLiteral("customer"), 7020, 1620, 960, 705);
    for (PictureButton* b : {postal, kana}) {
        // ClickFocus keeps the postal and kana lookups out of the Tab and Enter walk; they are
        // reached only by mouse (postal also by F11).
        b->setFocusPolicy(Qt::ClickFocus);
        b->setFont(pGothic(9));
    }
    connect(postal, &PictureButton::clicked, this, [this] { lookUpPostal(); });
    connect(kana, &PictureButton::clicked, this, [this] { lookUpCustomer(true); });

    addLabel(this, QStringLiteral("住所１"), 150, 2385, 870, 330);
    txt住所1 = addTextBox(this, QStringLiteral("txt住所1"), CharClass::Any, 40, 1050, 2340, 4890, 360);
    addLabel(this, QStringLiteral("住所２"), 150, 2910, 870, 330);
    txt住所2 = addTextBox(this, QStringLiteral("txt住所2"), CharClass::Any, 40, 1050, 2865, 4890, 360);

    addLabel(this, QStringLiteral("ランク"), 6030, 2910, 720, 330);
    cmbランク = addComboBox(this, QStringLiteral("cmbランク"), true, 6750, 2865, 1440, 360);

    // Both boxes are zero-sized and hidden: the customer code is set only through the customer
    // fill and cleared with the name, and the sales-slip number is read back by gatherEstimate and
    // openSlip.
    txt顧客コード = addTextBox(this, QStringLiteral("txt顧客コード"), CharClass::Digits, 10, 0, 0, 0, 0);
    txt売上伝票番号 = addTextBox(this, QStringLiteral("txt売上伝票番号"), CharClass::Digits, 10, 0, 0, 0, 0);
    txt顧客コード->hide();
    txt売上伝票番号->hide();

    for (ComboBox* c : {cmb担当, cmb顧客名, cmb敬称, cmbQC, cmbランク}) c->setSideArrowNavigation(true);

    // What leaving a box does, and the picks from the name list; what the
    // operator types or chooses, which reading another estimate would drop.
    txt伝票番号->installEventFilter(this);
    watchCustomerBoxes();
    // dirty_ makes mayReplaceEstimate and numberIsHeld ask before another estimate is read over
    // the typed rank; Clear見積書 and Read見積書 reset it.
    connect(cmbランク, &ComboBox::textChangedByOperator, this, [this] { dirty_ = true; });
    // dateChanged also marks the screen dirty, puts today back into an emptied date and
    // recalculates the totals, since the tax rate follows the date.
    connect(txt日付, &DateBox::dateChanged, this, [this] { dateChanged(); });
}

void EstimateScreen::buildTaxAndTotals()
{
    auto* tax = new QFrame(this);
    Cn税処理 = tax;
    tax->setObjectName(QStringLiteral("Cn税処理"));
    tax->setFrameShape(QFrame::Box);
    tax->setFrameShadow(QFrame::Sunken);
    tax->setGeometry(twRect(8310, 720, 1920, 1020));
    addLabel(tax, QStringLiteral("税処理"), 90, 30, 1500, 270);
    cmb税区分 = addComboBox(tax, QStringLiteral("cmb税区分"), true, 120, 300, 1680, 330);
    cmb税端数 = addComboBox(tax, QStringLiteral("cmb税端数"), true, 120, 645, 1680, 330);
    for (ComboBox* c : {cmb税区分, cmb税端数}) {
        c->setSideArrowNavigation(true);
        // A change of tax kind or rounding regathers the estimate and reruns Calc明細 through
        // recalcTotals, so the three total boxes follow at once.
        connect(c, &ComboBox::textChangedByOperator, this, [this] {
            dirty_ = true;
            recalcTotals();
        });
    }

    PictureButton* conditions =
        addPictureButton(this, QStringLiteral("cmd支払条件"), QStringLiteral("支払条件"), QStringLiteral("edit"), 8310, 1860, 1920, 705);
    conditions->setFocusPolicy(Qt::ClickFocus);
    conditions->setFont(pGothic(9));
    connect(conditions, &PictureButton::clicked, this, [this] { showConditions(); });

    // Builds a right-aligned caption plus a 1500-wide total box inside one frame that starts at
    // frameX; for 税抜計, x 2370 and frameX 1620 give a frame 750 + 1500 = 2250 wide, a caption 690
    // wide and the box at offset 750.
    auto total = [&](QWidget* parent, const QString& name, const QString& caption, int x, int frameX) {
        auto* frame = new QWidget(parent);
        frame->setGeometry(twRect(frameX, 6945, x - frameX + 1500, 360));
        QLabel* l = addLabel(frame, caption, 0, 15, x - frameX - 60, 330);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return std::make_pair(frame, addTotalBox(frame, name, twRect(x - frameX, 0, 1500, 360)));
    };
    auto [netFrame, net] = total(this, QStringLiteral("txt税抜計"), QStringLiteral("税抜計"), 2370, 1620);
    auto [taxFrame, taxBox] = total(this, QStringLiteral("txt税計"), QStringLiteral("税"), 5370, 4620);
    auto [sumFrame, sum] = total(this, QStringLiteral("txt合計"), QStringLiteral("合計"), 7545, 6795);
    // These names and members are what FormInit shows or hides together with Cn税処理 according to
    // G.g自社税計算; the 合計 frame has no such member and stays visible.
    netFrame->setObjectName(QStringLiteral("Cn税抜計"));
    taxFrame->setObjectName(QStringLiteral("Cn税"));
    Cn税抜計 = netFrame;
    Cn税 = taxFrame;
    txt税抜計 = net;
    txt税計 = taxBox;
    txt合計 = sum;
}

void EstimateScreen::buildConditions()
{
    // Starts hidden and is opened only by the 支払条件 button; Clear見積書 hides it again.
    Frm見積条件 = addPanel(this, QStringLiteral("Frm見積条件"), 2250, 3300, 6000, 2760);
    addLabel(Frm見積条件, QStringLiteral("見積条件"), 180, 90, 3000, 330)->setFont(pGothic(11.25, true));
    addLabel(Frm見積条件, QStringLiteral("納　期"), 180, 615, 900, 330);
    deliveryFrame_ = new QWidget(Frm見積条件);
    deliveryFrame_->setObjectName(QStringLiteral("ImFrame3D23"));
    txt納期 = new DateBox(deliveryFrame_);
    txt納期->setObjectName(QStringLiteral("txt納期"));
    txt納期->setFieldName(QStringLiteral("納期"));
    // Each condition combo sits 45 below its label's top, 1140 in, and takes its list later from
    // Read支払条件.
    auto choice = [&](const QString& name, const QString& caption, int y) {
        addLabel(Frm見積条件, caption, 180, y + 45, 900, 330);
        ComboBox* c = addComboBox(Frm見積条件, name, true, 1140, y, 4500, 360);
        c->setSideArrowNavigation(true);
        return c;
    };
    cmb有効期限 = choice(QStringLiteral("cmb有効期限"), QStringLiteral("有効期限"), 1110);
    cmb支払条件 = choice(QStringLiteral("cmb支払条件"), QStringLiteral("支払条件"), 1590);
    cmb受渡場所 = choice(QStringLiteral("cmb受渡場所"), QStringLiteral("受渡場所"), 2070);
    for (ComboBox* c : {cmb有効期限, cmb支払条件, cmb受渡場所})
        connect(c, &ComboBox::textChangedByOperator, this, [this] { dirty_ = true; });
    // Unlike the header date, the delivery date only marks the screen dirty; it does not
    // recalculate the totals.
    connect(txt納期, &DateBox::dateChanged, this, [this] { dirty_ = true; });
    PictureButton* ok = addPictureButton(Frm見積条件, QStringLiteral("Command2"), QStringLiteral("確定"), QStringLiteral("save"), 4560, 60, 1260, 480);
    ok->setFont(pGothic(9));
    ok->setFocusPolicy(Qt::ClickFocus);
    // Closing goes through hideConditions, which puts the focus back on the header date.
    connect(ok, &PictureButton::clicked, this, [this] { hideConditions(); });
    Frm見積条件->hide();
}

void EstimateScreen::setTabChain()
{
    // Enter and Down walk the header in this order; the grid follows the
    // rank, the tax settings follow the grid; the conditions panel walks its
    // own four boxes round.
    const QList<QWidget*> order = {txt伝票番号, txt日付,  cmb担当,    cmb顧客名, cmb敬称,   cmbQC,
                                   txtふりがな, txt電話番号, txt郵便番号, txt住所1,  txt住所2,  cmbランク,
                                   Grid明細,    cmb税区分, cmb税端数,  txt納期,   cmb有効期限, cmb支払条件,
                                   cmb受渡場所};
    // Links each widget to the next; previewKey overrides some steps, sending the rounding back to
    // the tax kind, the last condition back to the delivery date and the rank into the grid.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// Western dates need a narrower box: 1335 against 2340 for the delivery date, with the staff frame
// at 6135 rather than 7080 and the delivery frame 2625 rather than 3590 wide.
void EstimateScreen::applyDateForm()
{
    const bool western = WesternDates();
    PlaceDateFrame({dateFrame_, txt日付}, western, 3900, {2115, 3075}, {1335, 2340});
    SetDocumentDateForm(txt納期, western);
    const int box = western ? 1335 : 2340;
    staffFrame_->setGeometry(twRect(western ? 6135 : 7080, 135, 2580, 450));
    deliveryFrame_->setGeometry(twRect(1080, 525, western ? 2625 : 3590, 450));
    txt納期->setGeometry(twRect(60, 45, box, 360));
}
