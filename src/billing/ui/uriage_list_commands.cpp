// The sales list's commands: reading and clearing the list and its
// figures, the period and its month buttons, the customer by the name list
// or a lookup, opening a row's slip, the Open売上一覧 hand-over, and the
// print and invoice choices.
#include "uriage_list.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "calc.h"
#include "clock.h"
#include "customer.h"
#include "dates.h"
#include "inputs.h"
#include "list_screen.h"
#include "invoice_report.h"
#include "period_bar.h"
#include "picture_button.h"
#include "print_panel.h"
#include "sales_list_handover.h"
#include "sales_list_report.h"
#include "screen_kit.h"
#include "shared_state.h"

#include <QApplication>
#include <QFrame>

namespace {

const QString kReading = QStringLiteral("読み込み中です･････");
const QString kWhat = QStringLiteral("売上一覧");

// The light grey of the figures that an all-customers list does not have.
const QColor kNoFigure(0xE0, 0xE0, 0xE0);

void setGrey(NumberBox* box, bool grey)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, grey ? kNoFigure : QApplication::palette(box).color(QPalette::Base));
    box->setPalette(p);
}

}  // namespace

void SalesListScreen::connectButtons()
{
    connectNavigation();
    connect(button(QStringLiteral("cmd_ENT")), &PictureButton::clicked, this, [this] { cmd読込(); });
    setListKeys({{Qt::Key_F3, u"cmd顧客参照", [this] { lookUp(false); }},
                 {Qt::Key_F4, u"cmd顧客参照50", [this] { lookUp(true); }},
                 {Qt::Key_F6, u"cmd請求書", [this] { showPrintPanel(Cn請求書印刷, button(QStringLiteral("cmd請求書印刷_0"))); }},
                 {Qt::Key_F7, u"cmd印刷", [this] { showPrintPanel(SelEnt, button(QStringLiteral("Command1_0"))); }},
                 {Qt::Key_F8, u"cmd売上伝票", [this] { cmd売上伝票(); }}},
                cmb顧客名);
}

// --- Load and activation ---------------------------------------------------------

void SalesListScreen::FormInit()
{
    period_->applyDateForm();
    const bool era = G.g自社年号 == QStringLiteral("和暦");
    const QString amounts = G.g自社chk小数点 ? QStringLiteral("#,##0.00") : QStringLiteral("#,###");
    GridColumn date = listColumn(QStringLiteral("日付"), QStringLiteral("日付"), era ? 1260 : 1200);
    date.datePattern = era ? QStringLiteral("gee/mm/dd") : QStringLiteral("yy/mm/dd");
    GridColumn number = listColumn(QStringLiteral("伝票番号"), QStringLiteral("伝票No"), 900);
    number.alignment = Qt::AlignRight | Qt::AlignVCenter;
    Grid売上一覧->bind(G.gWorkFile, DbKind::Work, QStringLiteral("w売上一覧"));
    // 顧客コード, 伝票区分, 担当者 and 入金額 are never filled; 行番号 and
    // 商品コード are kept for the rows but not shown.
    Grid売上一覧->setColumns({listColumn(QStringLiteral("顧客コード"), QStringLiteral("顧客コード"), 900, true), date, number,
                              listColumn(QStringLiteral("伝票区分"), QStringLiteral("伝票区分"), 900, true),
                              listColumn(QStringLiteral("行番号"), QStringLiteral("行番号"), 700, true),
                              listColumn(QStringLiteral("担当者"), QStringLiteral("担当者"), 900, true),
                              listColumn(QStringLiteral("商品コード"), QStringLiteral("商品コード"), 900, true),
                              listColumn(QStringLiteral("商品名"), QStringLiteral("商品名"), 2760),
                              listColumn(QStringLiteral("単位"), QStringLiteral("単位"), 560),
                              amountColumn(QStringLiteral("数量"), QStringLiteral("数  量"), 960, amounts),
                              amountColumn(QStringLiteral("単価"), QStringLiteral("単  価"), 1100, amounts),
                              amountColumn(QStringLiteral("金額"), QStringLiteral("金  額"), 1150, QStringLiteral("#,###")),
                              amountColumn(QStringLiteral("入金額"), QStringLiteral("入金額"), 1100, QStringLiteral("#,###"), true),
                              amountColumn(QStringLiteral("残高"), QStringLiteral("残  高"), 1200, QStringLiteral("#,##0")),
                              listColumn(QStringLiteral("伝票名"), QStringLiteral("伝票名"), 900)});
}

bool SalesListScreen::handOverWaiting() const { return !G.gList顧客コード.isEmpty(); }

void SalesListScreen::loaded()
{
    cmb顧客名->setFocus();
}

// Open売上一覧: the customer handed over, loaded by its code (so that the
// list and its invoice name the stored customer, and the month buttons step
// by its closing day, whatever closing day the caller handed over), over
// the period handed over, read. Nothing else waits: the list stays as it
// was left.
void SalesListScreen::onActivate()
{
    clearListLeftByLoading();
    const auto h = Take売上一覧HandOver();
    if (!h) return;
    締日_ = h->締日;
    code_ = h->顧客コード;
    period_->setPeriod(h->開始日, h->終了日);
    QString name = h->顧客名;
    const CustomerCode before = G.g顧客コード;
    G.g顧客コード = h->顧客コード;
    if (!Read顧客情報(QStringLiteral("code"))) {
        G.g顧客コード = before;  // told; the handed name and closing day stand
    } else if (G.g顧客コード == h->顧客コード) {
        name = G.g顧客名称;
        締日_ = G.g顧客締日;
    }
    cmb顧客名->setText(name, false);
    chosen_->choose(h->顧客コード, name);
    Read売上一覧();
}

// --- Clearing and reading --------------------------------------------------------

void SalesListScreen::Clear売上一覧()
{
    Clear売上一覧日付顧客なし();
    period_->clear();
    締日_ = 0;
    AddCmd顧客名to売上一覧();
    cmb顧客名->setText(QString(), false);
    Cn請求書印刷->hide();
    SelEnt->hide();
}

void SalesListScreen::Clear売上一覧日付顧客なし()
{
    FormInit();
    writeWork(kWhat, Clear売上一覧Work);
    showFigures(std::nullopt);
    Grid売上一覧->refresh();
}

void SalesListScreen::AddCmd顧客名to売上一覧()
{
    // The name shown stays; without customers the box keeps what it held.
    const QString shown = cmb顧客名->text();
    if (chosen_->readNames()) cmb顧客名->setText(shown, false);
}

// The figures of the list read (none: all empty). A list of all customers
// has no 繰越 and no balance of its own: both boxes are grey.
void SalesListScreen::showFigures(const std::optional<SalesListFigures>& f)
{
    const bool grey = f && !f->繰越;
    txt繰越->setValue(f ? f->繰越 : std::nullopt);
    txt売上計->setValue(f ? std::optional(f->売上計) : std::nullopt);
    txt税計->setValue(f ? std::optional(f->税計) : std::nullopt);
    txt入金額->setValue(f ? std::optional(f->入金額) : std::nullopt);
    txt入金値引->setValue(f ? std::optional(f->入金値引) : std::nullopt);
    txt残高->setValue(f ? std::optional(f->残高) : std::nullopt);
    txt伝票枚数->setValue(f ? std::optional(Currency::fromInt(f->売伝数)) : std::nullopt);
    setGrey(txt繰越, grey);
    setGrey(txt残高, grey);
    if (!f) listed_.reset();
}

bool SalesListScreen::chk売上一覧()
{
    const QString today = dateText(Clock::today());
    QString from, to;
    const bool calendar = 締日_ == 0 || 締日_ == 31;
    if (!calendar) Get締日期間(today, from, to, 締日_);
    if (!txt開始->date()) txt開始->setDate(dateFromText(calendar ? Get月初日() : from));
    if (!txt終了->date()) txt終了->setDate(dateFromText(calendar ? Get月末日() : to));
    if (!txt開始->date()) {
        ShowMsg(QStringLiteral("入力"), QStringLiteral("必須入力なし"), QStringLiteral("開始日付"));
        txt開始->setFocus();
        return false;
    }
    if (!txt終了->date()) {
        ShowMsg(QStringLiteral("入力"), QStringLiteral("必須入力なし"), QStringLiteral("終了日付"));
        txt終了->setFocus();
        return false;
    }
    return true;
}

void SalesListScreen::Read売上一覧()
{
    if (!txt開始->date() || !txt終了->date()) return;
    BusyScope busy(*lblMsg, kReading);
    SalesListQuery q;
    q.開始日 = *txt開始->date();
    q.終了日 = *txt終了->date();
    // No code yet, or 0: every customer's rows.
    if (code_ && *code_ != 0) q.顧客コード = *code_;
    int rows = 0;
    SalesListFigures f;
    const bool read = RunRead(QStringLiteral("顧客元帳"), [&] {
        Db work = OpenSalesListWork(bookOf(G));
        rows = ::Read売上一覧(work, G, q);
        f = Calc売上一覧集計(work, q);
    });
    if (!read) {
        // Told. The list must not go on showing an earlier reading under
        // this period, nor an invoice be made from it.
        showFigures(std::nullopt);
        listReadFailed(Grid売上一覧, Clear売上一覧Work);
        cmb顧客名->setFocus();
        return;
    }
    showFigures(f);
    listed_ = q;
    Grid売上一覧->refresh();
    if (rows > 0) {
        Grid売上一覧->setCurrentCell(0, k日付);
        Grid売上一覧->setFocus();
    } else {
        cmb顧客名->setFocus();
    }
}

void SalesListScreen::cmd読込()
{
    if (code_ && *code_ != 0) {
        const CustomerCode before = G.g顧客コード;
        G.g顧客コード = *code_;
        if (!Read顧客情報(QStringLiteral("code"))) {
            G.g顧客コード = before;
            return;  // told
        }
        締日_ = G.g顧客締日;
    }
    if (!chk売上一覧()) return;
    Read売上一覧();
}

// Leaving the name box: the chosen customer's code, or 0 (all customers)
// for an empty name or one no choice stands behind.
void SalesListScreen::nameLeft()
{
    code_ = chosen_->shownCode().value_or(0);
}

// Enter in the end date: on to the name box, and the list read when a
// customer is named and both dates are set.
void SalesListScreen::endEntered()
{
    cmb顧客名->setFocus(Qt::TabFocusReason);  // the box takes what was typed
    if (!txt終了->date()) txt終了->setDate(dateFromText(Get月末日()));
    if (!cmb顧客名->text().isEmpty() && txt開始->date() && txt終了->date()) Read売上一覧();
}

// 前月 and 次月: the billing period before the start or after the end when
// the period shown is one, else the calendar month before or after the
// start's; read for the current customer code.
void SalesListScreen::stepMonth(int n)
{
    if (!period_->step(n, 締日_)) return;
    Clear売上一覧日付顧客なし();
    Read売上一覧();
}

// --- Opening a row's slip, lookups --------------------------------------------

void SalesListScreen::cmd売上伝票()
{
    const int row = Grid売上一覧->row();
    if (row < 0 || row >= Grid売上一覧->rowCount()) return;
    const QString kind = Grid売上一覧->value(row, QStringLiteral("伝票名")).toString();
    if (kind.isEmpty()) return;
    if (kind == QString::fromUtf16(売上一覧伝票名::売上伝票)) {
        // The number shows on a slip's first row only: on the others the
        // slip screen opens without a slip.
        const QVariant number = Grid売上一覧->value(row, QStringLiteral("伝票番号"));
        G.gOpen売伝番号 = number.isNull() ? QString() : QString::number(number.toLongLong());
        OpenForm(this, ScreenName::Uden, false);
        return;
    }
    // A payment row that does not show its date opens nothing.
    const auto day = dateFromText(Grid売上一覧->value(row, QStringLiteral("日付")).toString());
    if (!day) return;
    G.gOpen売伝番号.clear();
    G.gOpen入金日 = *day;
    OpenForm(this, ScreenName::Nden);
}

// 顧客: the picked customer with its code and closing day at once, on to
// the period. 顧客50: the picked name in the box, standing for its code
// when the box is left.
void SalesListScreen::lookUp(bool byKana)
{
    const std::optional<CustomerCode> picked = byKana ? PickCustomerByKana() : PickCustomer();
    // The pick has loaded its customer (G.g顧客…).
    if (picked && G.g顧客コード == *picked) {
        cmb顧客名->setText(G.g顧客名称, false);
        chosen_->choose(*picked, G.g顧客名称);
        if (!byKana) {
            code_ = *picked;
            締日_ = G.g顧客締日;
            txt開始->setFocus();
            return;
        }
    }
    cmb顧客名->setFocus();
}

// --- Printing ----------------------------------------------------------------------

// 印刷開始 (0) prints, 印刷プレビュー (1) previews, キャンセル (2) does
// neither; the panel goes in every case.
void SalesListScreen::printChoice(int index)
{
    if (index == PrintChoice::kPrint || index == PrintChoice::kPreview) Prn売上一覧(index == PrintChoice::kPreview);
    SelEnt->hide();
    cmb顧客名->setFocus();
}

// The list as the last reading left it, under the customer, period and
// figures the screen shows now.
void SalesListScreen::Prn売上一覧(bool preview)
{
    ListPrintHeader& h = printedList_;
    h.顧客名 = cmb顧客名->text();
    h.開始日 = txt開始->date() ? dateText(*txt開始->date()) : QString();
    h.終了日 = txt終了->date() ? dateText(*txt終了->date()) : QString();
    h.繰越 = txt繰越->formattedText();
    h.合計 = txt売上計->formattedText();
    h.税計 = txt税計->formattedText();
    h.入金額 = txt入金額->formattedText();
    h.残高 = txt残高->formattedText();
    h.伝票枚数 = txt伝票枚数->formattedText();
    Print売上一覧(G, bookOf(G), h, preview, this);
    SelEnt->hide();
}

// The invoice of the customer and period the list was read for, with the
// figures its boxes hold and its rows as lines, on the company's paper.
void SalesListScreen::cmd請求書印刷(int index)
{
    Cn請求書印刷->hide();
    cmb顧客名->setFocus();
    if (cmb顧客名->text().isEmpty() || (index != 0 && index != 1)) return;
    if (listed_ && !listed_->顧客コード) {
        ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"),
                QStringLiteral("全顧客の一覧から請求書は作れません。顧客を選んで読込してください。"));
        return;
    }
    // Every figure must be a number: a list not read (or whose reading
    // failed) has none, and no invoice is made from it.
    const struct {
        const char16_t* label;
        NumberBox* box;
    } boxes[] = {{u"繰越額", txt繰越}, {u"売上計", txt売上計}, {u"税計", txt税計},
                 {u"入金額", txt入金額}, {u"入金値引", txt入金値引}, {u"残高", txt残高}};
    for (const auto& b : boxes) {
        if (b.box->value() && listed_) continue;
        ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"),
                QString::fromUtf16(b.label) + QStringLiteral(" が数値ではないため、請求書を印刷できません。読込してから印刷してください。"));
        return;
    }
    if (index == 0 && !ShowMsg(QStringLiteral("印刷"), QStringLiteral("確認"), QStringLiteral("請求書"))) return;

    // The invoice names the customer the list was read for, loaded by code.
    const CustomerCode code = *listed_->顧客コード;
    const CustomerCode before = G.g顧客コード;
    G.g顧客コード = code;
    if (!Read顧客情報(QStringLiteral("code"))) {
        G.g顧客コード = before;
        return;  // told
    }
    if (G.g顧客コード != code) {
        ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"),
                QStringLiteral("顧客コード %1 の顧客が登録されていないため、請求書を印刷できません。").arg(code));
        return;
    }
    SalesListFigures f;
    f.繰越 = txt繰越->value();
    f.売上計 = *txt売上計->value();
    f.税計 = *txt税計->value();
    f.入金額 = *txt入金額->value();
    f.入金値引 = *txt入金値引->value();
    f.残高 = *txt残高->value();
    const InvoicePaper paper = CurrentInvoicePaper(G);
    const SalesListQuery period = *listed_;
    const InvoiceAddressee to{G.g顧客名称, G.g顧客敬称, G.g顧客郵便番号, G.g顧客住所1, G.g顧客住所2};
    const Book book = bookOf(G);
    if (!RunWrite(QStringLiteral("請求書"), [&] {
            Db work = OpenSalesListWork(book);
            printedInvoice_ = paper == InvoicePaper::A4 ? SetPrnData請求書A4_売上一覧(work, to, period, f)
                                                        : SetPrnData請求書専用伝票_売上一覧(work, G, to, period, f);
        }))
        return;
    Print請求書(paper, G, book, printedInvoice_, index == 1, this);
}
