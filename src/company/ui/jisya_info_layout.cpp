// The company screen's layout: the three tabs, where each control stands,
// and the order Enter walks them in.
#include "jisya_info.h"

#include "bound_grid.h"
#include "button_row.h"
#include "form_layout.h"
#include "inputs.h"
#include "master_form.h"
#include "picture_button.h"
#include "shared_state.h"
#include "twips.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// A label of another alignment than addLabel's.
QLabel* alignedLabel(QWidget* parent, const QString& text, const QRect& r, Qt::Alignment a)
{
    // Places a label at r with the given alignment; it gets no object name, so nothing looks it up
    // later.
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(a);
    return l;
}

// The object name is what box(), the bindings and focusField find the control by; cls and maxChars
// go to the TextBox as given.
TextBox* textBox(QWidget* parent, const QString& name, CharClass cls, int maxChars, const QRect& r)
{
    auto* t = new TextBox(cls, maxChars, parent);
    t->setObjectName(name);
    t->setGeometry(r);
    return t;
}

// Builds a list with its fixed items; gatherRecord reads the list's text, and showRecord sets it.
ComboBox* listBox(QWidget* parent, const QString& name, const QStringList& items, const QRect& r)
{
    auto* c = new ComboBox(true, parent);
    c->setObjectName(name);
    c->setItems(items);
    c->setGeometry(r);
    return c;
}

// Negative input is allowed only when min is below zero. The indent boxes (-99 to 99) and the
// margins (±kMarginLimit) accept a minus sign; the rates and counters do not.
NumberBox* makeNumberBox(QWidget* parent, const QString& name, const QString& format, std::int64_t min, std::int64_t max,
                     const QRect& r)
{
    auto* n = new NumberBox(parent);
    n->setObjectName(name);
    n->setDisplayFormat(format);
    n->setRange(Currency::fromInt(min), Currency::fromInt(max));
    n->setNegativeAllowed(min < 0);
    n->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    n->setGeometry(r);
    return n;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& text, const QRect& r)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    c->setGeometry(r);
    return c;
}

// Frames group controls; the two title frames are shown or hidden as a whole.
QFrame* sunkenFrame(QWidget* parent, const QString& name, const QRect& r)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Box);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(r);
    return f;
}

// Links each control to the next in Tab order. Example: {a, b, c} sets a→b and b→c; a list of
// fewer than two entries does nothing.
void chain(const QList<QWidget*>& order)
{
    for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace

// The order matters: the tabs build every control first, and then bindRecord and connectCommands
// look the controls up by name.
CompanyScreen::CompanyScreen() : Screen(QString::fromUtf16(kJisyaInfoName))
{
    setWindowTitle(QStringLiteral("自社情報"));
    setSizeTwips(10320, 8520);
    // SSTab1 is created before the pages, and the pages are added in the order the tab index
    // constants assume.
    SSTab1 = addTabs(this, twRect(120, 120, 10080, 8280));
    QWidget* tab1 = addTabPage(SSTab1, QStringLiteral("tab管理情報1"), QStringLiteral("管理情報1"));
    QWidget* tab2 = addTabPage(SSTab1, QStringLiteral("tab管理情報2"), QStringLiteral("管理情報2"));
    QWidget* tab3 = addTabPage(SSTab1, QStringLiteral("tab伝票設定"), QStringLiteral("伝票設定"));
    buildIdentityTab(tab1);
    buildSettingsTab(tab2);
    buildPaperTab(tab3);
    bindRecord();
    connectCommands();
}

void CompanyScreen::buildIdentityTab(QWidget* tab)
{
    // lx is the label column, bx the box column and bw the width of the long boxes; c1 and c2 are
    // the x positions of the 伝票 and 請求書 check-box columns, with their headings just above.
    const int lx = 240, bx = 1560, bw = 5400, c1 = 7230, c2 = 8130;
    alignedLabel(tab, QStringLiteral("伝票"), twRect(c1 - 150, 150, 660, 300), Qt::AlignCenter);
    alignedLabel(tab, QStringLiteral("請求書"), twRect(c2 - 150, 150, 660, 300), Qt::AlignCenter);
    struct Row {
        const char16_t* caption;
        const char16_t* box;
        const char16_t* slip;
        const char16_t* invoice;
        CharClass cls;
        int maxChars;
        int width;
    };
    // Each row yields a caption, a box and its two print switches. The boxes run down from y 480
    // in steps of 450, so the ninth sits at 4080 and y leaves the loop at 4530.
    const Row rows[] = {
        {u"名　称", u"txt顧客名", u"chk売伝顧客名", u"chk請求書顧客名", CharClass::Any, 40, bw},
        {u"名称２", u"txt名称2", u"chk売伝名称2", u"chk請求書名称2", CharClass::Any, 40, bw},
        {u"郵便番号", u"txt郵便番号", u"chk売伝郵便番号", u"chk請求書郵便番号", CharClass::HalfWidth, 10, 1500},
        {u"住　所", u"txt住所1", u"chk売伝住所1", u"chk請求書住所1", CharClass::Any, 60, bw},
        {u"電話番号", u"txt電話番号", u"chk売伝電話番号", u"chk請求書電話番号", CharClass::HalfWidth, 20, 2400},
        {u"ＦＡＸ", u"txtFAX", u"chk売伝FAX", u"chk請求書FAX", CharClass::HalfWidth, 20, 2400},
        {u"取引銀行１", u"txt取引銀行1", u"chk売伝取引銀行1", u"chk請求書取引銀行1", CharClass::Any, 50, bw},
        {u"取引銀行２", u"txt取引銀行2", u"chk売伝取引銀行2", u"chk請求書取引銀行2", CharClass::Any, 50, bw},
        {u"取引銀行３", u"txt取引銀行3", u"chk売伝取引銀行3", u"chk請求書取引銀行3", CharClass::Any, 50, bw},
    };
    // Only the text boxes go into the Tab chain; the print-switch check boxes are left out of it.
    QList<QWidget*> order;
    int y = 480;
    for (const Row& r : rows) {
        addLabel(tab, QString::fromUtf16(r.caption), lx, y, 1260, 360);
        order << textBox(tab, QString::fromUtf16(r.box), r.cls, r.maxChars, twRect(bx, y, r.width, 360));
        checkBox(tab, QString::fromUtf16(r.slip), QString(), twRect(c1 + 90, y, 300, 360));
        checkBox(tab, QString::fromUtf16(r.invoice), QString(), twRect(c2 + 90, y, 300, 360));
        y += 450;
    }
    // The member pointers are fetched back by name because the loop keeps only the order list.
    txt顧客名 = box(QStringLiteral("txt顧客名"));
    txt名称2 = box(QStringLiteral("txt名称2"));
    txt郵便番号 = box(QStringLiteral("txt郵便番号"));
    txt住所1 = box(QStringLiteral("txt住所1"));
    txt電話番号 = box(QStringLiteral("txt電話番号"));
    txtFAX = box(QStringLiteral("txtFAX"));
    txt取引銀行1 = box(QStringLiteral("txt取引銀行1"));
    txt取引銀行2 = box(QStringLiteral("txt取引銀行2"));
    txt取引銀行3 = box(QStringLiteral("txt取引銀行3"));

    // An extra 90 of gap puts the tax row at 4620 and the quick-read row at 5070.
    y += 90;
    addLabel(tab, QStringLiteral("税処理"), lx, y, 1260, 360);
    cmb税区分 = listBox(tab, QStringLiteral("cmb税区分"), company::taxKinds(), twRect(bx, y, 1380, 360));
    cmb税端数 = listBox(tab, QStringLiteral("cmb税端数"), company::taxRoundings(), twRect(bx + 1500, y, 1560, 360));
    cmb税処理 = listBox(tab, QStringLiteral("cmb税処理"), company::taxPlaces(), twRect(bx + 3180, y, 1380, 360));
    y += 450;
    addLabel(tab, QStringLiteral("クイック読込"), lx, y, 1260, 360);
    cmbQC = listBox(tab, QStringLiteral("cmbQC"), company::quickListChoices(), twRect(bx, y, 1380, 360));
    // The chain runs through the nine boxes and then the four lists; Enter and the arrow keys on
    // the tax lists are steered by taxListKey instead.
    order << cmb税区分 << cmb税端数 << cmb税処理 << cmbQC;
    chain(order);

    // The command buttons, with the keys that press them under them.
    const QList<PictureButton*> bar = addButtonRow(tab,
                                                   {{u"cmd戻る", u"戻る", "back"},
                                                    {u"cmdメニュー", u"メニュー", "menu", u"F2"},
                                                    {u"cmd登録", u"登録", "save", u"F5"},
                                                    {u"cmd削除", u"削除", "delete", u"F6"},
                                                    {u"cmdクリア", u"クリア", "clear", u"F9"},
                                                    {u"cmd閉じる", u"閉じる", "close", u"ESC"}},
                                                   lx, 6300, 960, 840, 1020);
    // Click focus only keeps the buttons out of the Tab order while they still take clicks.
    for (PictureButton* b : bar) {
        b->setFont(pGothic(9));
        b->setFocusPolicy(Qt::ClickFocus);
    }
    addPageHint(tab, QStringLiteral("cmdHint1"), twRect(9180, 6300, 600, 840));
}

void CompanyScreen::buildSettingsTab(QWidget* tab)
{
    const int lx = 240;
    // The rates around the change date; the date box's width follows the
    // year setting, and the second rate moves with it (applyDateForm).
    rateRow_ = new QWidget(tab);
    // rateRow_ holds the rate, the date and the second rate; applyDateForm later moves its
    // children, so they are created inside it.
    rateRow_->setObjectName(QStringLiteral("fra税率"));
    addLabel(rateRow_, QStringLiteral("税　率"), 0, 0, 780, 360);
    txt税率 = makeNumberBox(rateRow_, QStringLiteral("txt税率"), QStringLiteral("#,##0.##"), 0, company::kRateMaxPercent,
                      twRect(780, 0, 780, 360));
    // Rates keep two decimal places, matching the #,##0.## format.
    txt税率->setDecimals(2);
    addLabel(rateRow_, QStringLiteral("%   <"), 1620, 0, 600, 360);
    addLabel(rateRow_, QStringLiteral("実施日付"), 2220, 0, 870, 360);
    txt税実施 = new DateBox(rateRow_);
    txt税実施->setObjectName(QStringLiteral("txt税実施"));
    txt税実施->setRange(company::firstTaxDate(), company::lastTaxDate());
    txt税実施->setFieldName(QStringLiteral("実施日付"));
    // The second rate's label, box and unit start with empty geometry. applyDateForm finds the
    // labels by these object names and places all three, so it must run after they exist, as it
    // does at the end of this block.
    addLabel(rateRow_, QStringLiteral("<=   税率"), 0, 0, 0, 0, QStringLiteral("lbl税率2"));
    txt税率2 = makeNumberBox(rateRow_, QStringLiteral("txt税率2"), QStringLiteral("#,##0.##"), 0, company::kRateMaxPercent, QRect());
    txt税率2->setDecimals(2);
    addLabel(rateRow_, QStringLiteral("%"), 0, 0, 0, 0, QStringLiteral("lbl税率2単位"));
    applyDateForm();

    addLabel(tab, QStringLiteral("年   号"), lx, 900, 780, 360);
    cmb年号 = listBox(tab, QStringLiteral("cmb年号"), company::yearStyles(), twRect(lx + 780, 900, 1200, 360));

    // The six auto-registration switches stand in two columns of three inside one frame; the ones
    // not kept as members are still reached through the bindings by name.
    auto* auto_ = sunkenFrame(tab, QStringLiteral("fra自動登録"), twRect(lx, 1440, 6000, 1410));
    chk顧客登録 = checkBox(auto_, QStringLiteral("chk顧客登録"), QStringLiteral("顧客の自動登録"), twRect(180, 90, 2700, 360));
    auto* chk担当 = checkBox(auto_, QStringLiteral("chk担当"), QStringLiteral("担当の自動登録"), twRect(180, 510, 2700, 360));
    auto* chk入金金種 =
        checkBox(auto_, QStringLiteral("chk入金金種"), QStringLiteral("入金金種自動登録"), twRect(180, 930, 2700, 360));
    auto* chk商品登録 = checkBox(auto_, QStringLiteral("chk商品登録"), QStringLiteral("商品の自動登録"), twRect(3120, 90, 2700, 360));
    chk敬称登録 = checkBox(auto_, QStringLiteral("chk敬称登録"), QStringLiteral("敬称の自動登録"), twRect(3120, 510, 2700, 360));
    chk単位登録 = checkBox(auto_, QStringLiteral("chk単位登録"), QStringLiteral("単位の自動登録"), twRect(3120, 930, 2700, 360));

    // Counter limits come from company constants; the ###0 format shows them without grouping.
    addLabel(tab, QStringLiteral("売上伝票最大番号"), lx, 3060, 1860, 360);
    txt売上伝票番号MAX = makeNumberBox(tab, QStringLiteral("txt売上伝票番号MAX"), QStringLiteral("###0"), 0, company::kSlipCounterMax,
                                 twRect(lx + 1860, 3060, 1500, 360));
    addLabel(tab, QStringLiteral("見積書最大番号"), lx, 3510, 1860, 360);
    txt見積番号max = makeNumberBox(tab, QStringLiteral("txt見積番号max"), QStringLiteral("###0"), 0, company::kEstimateCounterMax,
                             twRect(lx + 1860, 3510, 1500, 360));

    auto* chkYubinEria =
        checkBox(tab, QStringLiteral("chkYubinEria"), QStringLiteral("郵便番号辞書エリア"), twRect(lx, 4080, 2280, 360));
    addLabel(tab, QStringLiteral(" エリア名"), lx + 2340, 4080, 900, 360);
    auto* area = textBox(tab, QStringLiteral("txtYubinEriaName"), CharClass::Any, 30, twRect(lx + 3240, 4080, 3600, 360));

    addLabel(tab, QStringLiteral("メモのインデント文字数 (0～6)"), lx, 4650, 3000, 360);
    // The indent boxes accept -99 to 99, wider than the 0 to 6 in their caption; previewKey and
    // indentLeft reset values outside 0 to kIndentMax rather than the box refusing them.
    numメモインデント数 = makeNumberBox(tab, QStringLiteral("numメモインデント数"), QStringLiteral("#,##0"), -99, 99,
                                twRect(lx + 3000, 4650, 600, 360));
    auto* chkメモ太字 = checkBox(tab, QStringLiteral("chkメモ太字"), QStringLiteral("太字"), twRect(lx + 3780, 4650, 1000, 360));
    addLabel(tab, QStringLiteral("商品のインデント文字数 (0～6)"), lx, 5100, 3000, 360);
    num商品インデント数 = makeNumberBox(tab, QStringLiteral("num商品インデント数"), QStringLiteral("#,##0"), -99, 99,
                                twRect(lx + 3000, 5100, 600, 360));

    chkゼロ表示 = checkBox(tab, QStringLiteral("chkゼロ表示"), QStringLiteral("単価、数量のゼロ表示"), twRect(lx, 5670, 3000, 360));
    auto* chk小数点 = checkBox(tab, QStringLiteral("chk小数点"), QStringLiteral("小数点を使用する"), twRect(lx, 6090, 3000, 360));
    auto* chk税計算 = checkBox(tab, QStringLiteral("chk税計算"), QStringLiteral("税の計算をする"), twRect(lx, 6510, 3000, 360));

    addPageHint(tab, QStringLiteral("cmdHint2"), twRect(9180, 6300, 600, 840));

    // The settings Tab chain. Enter on cmb年号 and chkゼロ表示 is steered by taxListKey, which can leave
    // this page.
    chain({txt税率, txt税実施, txt税率2, cmb年号, chk顧客登録, chk担当, chk入金金種, chk商品登録, chk敬称登録, chk単位登録,
           txt売上伝票番号MAX, txt見積番号max, chkYubinEria, area, numメモインデント数, chkメモ太字, num商品インデント数,
           chkゼロ表示, chk小数点, chk税計算});
}

void CompanyScreen::buildPaperTab(QWidget* tab)
{
    const int lx = 240;
    addLabel(tab, QStringLiteral("売上伝票用紙"), lx, 240, 1320, 360);
    cmb売上伝票用紙 = listBox(tab, QStringLiteral("cmb売上伝票用紙"), company::slipPapers(), twRect(lx + 1320, 240, 1560, 360));
    addLabel(tab, QStringLiteral(" 請求書用紙"), lx + 3240, 240, 1200, 360);
    cmb請求書用紙 = listBox(tab, QStringLiteral("cmb請求書用紙"), company::invoicePapers(), twRect(lx + 4440, 240, 1560, 360));

    // Each margin box takes -kMarginLimit to kMarginLimit, the same bound focusField uses to find
    // a failing margin.
    auto margin = [](QWidget* parent, const QString& name, const QRect& r) {
        return makeNumberBox(parent, name, QStringLiteral("#,##0"), -company::kMarginLimit, company::kMarginLimit, r);
    };
    Frm伝票タイトル指定 = sunkenFrame(tab, QStringLiteral("Frm伝票タイトル指定"), twRect(lx, 720, 4620, 2160));
    QList<QWidget*> order = {cmb売上伝票用紙, cmb請求書用紙};
    // Pointers to the three title members let the loop fill txt売伝タイトル1 to 3 in turn.
    TextBox** titles[] = {&txt売伝タイトル1, &txt売伝タイトル2, &txt売伝タイトル3};
    for (int i = 0; i < 3; ++i) {
        // QChar(0xFF11 + i) gives the full-width digits １ to ３ for the captions; the rows sit at y
        // 120, 570 and 1020, and the margins below them at 1530.
        addLabel(Frm伝票タイトル指定, QStringLiteral("売上伝票タイトル　%1").arg(QChar(0xFF11 + i)), 120, 120 + i * 450, 1920, 360);
        *titles[i] = textBox(Frm伝票タイトル指定, QStringLiteral("txt売伝タイトル%1").arg(i + 1), CharClass::Any, 20,
                             twRect(2040, 120 + i * 450, 2400, 360));
        order << *titles[i];
    }
    addLabel(Frm伝票タイトル指定, QStringLiteral("レフトマージン"), 120, 1530, 1440, 360);
    order << margin(Frm伝票タイトル指定, QStringLiteral("txt売伝LeftMargin"), twRect(1560, 1530, 780, 360));
    addLabel(Frm伝票タイトル指定, QStringLiteral("トップマージン"), 2460, 1530, 1320, 360);
    order << margin(Frm伝票タイトル指定, QStringLiteral("txt売伝TopMargin"), twRect(3780, 1530, 720, 360));

    // The invoice frame stands to the right of the slip frame, 4800 further across.
    Frm請求書タイトル = sunkenFrame(tab, QStringLiteral("Frm請求書タイトル"), twRect(lx + 4800, 720, 4740, 2160));
    addLabel(Frm請求書タイトル, QStringLiteral("請求書タイトル"), 120, 120, 1560, 360);
    txt請求書タイトル = textBox(Frm請求書タイトル, QStringLiteral("txt請求書タイトル"), CharClass::Any, 20, twRect(1680, 120, 2880, 360));
    addLabel(Frm請求書タイトル, QStringLiteral("マージン"), 120, 1080, 1560, 360);
    addLabel(Frm請求書タイトル, QStringLiteral("レフト"), 1680, 660, 900, 360);
    addLabel(Frm請求書タイトル, QStringLiteral("トップ"), 2880, 660, 900, 360);
    order << txt請求書タイトル;
    order << margin(Frm請求書タイトル, QStringLiteral("txt請求書LeftMargin"), twRect(1680, 1080, 1020, 360));
    order << margin(Frm請求書タイトル, QStringLiteral("txt請求書TopMargin"), twRect(2880, 1080, 1020, 360));

    // The order block is built last so that its grid can close the page's Tab chain.
    buildOrderBlock(tab);
    order << Grid明細;
    chain(order);
}

void CompanyScreen::buildOrderBlock(QWidget* tab)
{
    // Everything for the slip paper order sits in this group box: the grid, the total, the print
    // button and the note.
    auto* block = new QGroupBox(QStringLiteral("専用伝票発注書"), tab);
    block->setObjectName(QStringLiteral("fra発注"));
    block->setGeometry(twRect(240, 3000, 9540, 4800));

    Grid明細 = new BoundGrid(block);
    Grid明細->setObjectName(QStringLiteral("Grid明細"));
    Grid明細->setWriteSubject(QStringLiteral("専用伝票発注書"));
    Grid明細->setGeometry(twRect(120, 300, 9300, 2400));

    alignedLabel(block, QStringLiteral(" 合計金額"), twRect(4920, 2940, 1080, 360), Qt::AlignRight | Qt::AlignVCenter);
    // The total is read-only and takes no focus, so it is filled by code and never typed.
    txt合計 = new NumberBox(block);
    txt合計->setObjectName(QStringLiteral("txt合計"));
    txt合計->setDisplayFormat(QStringLiteral("#,##0"));
    txt合計->setReadOnly(true);
    txt合計->setFocusPolicy(Qt::NoFocus);
    txt合計->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txt合計->setGeometry(twRect(6060, 2940, 1800, 360));
    // Named cmd印刷 so that connectCommands finds it through button() and ties it to
    // printOrderSheet.
    auto* print = new PictureButton(QStringLiteral("印刷"), QStringLiteral("print"), block);
    print->setObjectName(QStringLiteral("cmd印刷"));
    print->setFont(pGothic(9));
    print->setFocusPolicy(Qt::ClickFocus);
    print->setGeometry(twRect(8220, 2760, 1200, 780));

    // The note box is read-only and takes no focus; showNotes fills it.
    LDen = new QPlainTextEdit(block);
    LDen->setObjectName(QStringLiteral("LDen"));
    LDen->setReadOnly(true);
    LDen->setFocusPolicy(Qt::NoFocus);
    LDen->setGeometry(twRect(120, 3600, 9300, 1110));
    LDen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its base colour is set to the screen's window colour, so the text stands on the page
    // background like a label.
    QPalette p = LDen->palette();
    p.setColor(QPalette::Base, palette().color(QPalette::Window));
    LDen->setPalette(p);
}

void CompanyScreen::applyDateForm()
{
    // By the loaded setting, not by the year list on the screen.
    const bool western = G.g自社年号 == QString::fromUtf16(company::kWestern);
    // Each branch gives the box a pair of formats, the second showing only the year and month.
    if (western) txt税実施->setFormats(QStringLiteral("yyyy/mm/dd"), QStringLiteral("yyyy年 mm月"));
    else txt税実施->setFormats(QStringLiteral("ggg ee年mm月dd日"), QStringLiteral("ggg ee年 mm月"));
    // Example: western, with width 1305, makes the box 1545 wide, ending at 4635, and x = 3090 +
    // 1305 + 360 = 4755; the era form, with width 2355, gives x = 5805.
    const int width = western ? 1305 : 2355;
    txt税実施->setGeometry(twRect(3090, 0, width + 240, 360));
    const int x = 3090 + width + 360;
    // The label, the second rate at x + 900 and the unit at x + 1740 keep the same gaps whatever
    // width the date box has.
    rateRow_->findChild<QLabel*>(QStringLiteral("lbl税率2"))->setGeometry(twRect(x, 0, 900, 360));
    txt税率2->setGeometry(twRect(x + 900, 0, 780, 360));
    rateRow_->findChild<QLabel*>(QStringLiteral("lbl税率2単位"))->setGeometry(twRect(x + 1740, 0, 300, 360));
    // The row is made x + 2100 wide, ending just past the unit: 6855 for western and 7905
    // otherwise.
    rateRow_->setGeometry(twRect(240, 300, x + 2100, 360));
}
