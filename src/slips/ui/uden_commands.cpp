// The slip screen's commands: the button bar and its function keys, the
// save panel, saving, deleting, clearing, the payment button, the lookups,
// Esc, and what the screen does when it is loaded and activated.
#include "uden.h"

#include "lookups.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "button_row.h"
#include "entry_check.h"
#include "inputs.h"
#include "line_work.h"
#include "messages.h"
#include "navigation.h"
#include "picture_button.h"
#include "shared_state.h"
#include "slip_print.h"
#include "twips.h"
#include "write_guard.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>

namespace {

// The choices of the save panel.
struct SaveChoice {
    const char16_t* caption;
    const char* picture;
};
const SaveChoice kSaveChoices[] = {
    {u"登録＋印刷", "print"},   {u"登録なし印刷", "print"},   {u"印刷なし登録", "save"},
    {u"日付なし印刷", "print"}, {u"印刷プレビュー", "search"}, {u"キャンセル", "close"},
};
constexpr int kSaveAndPrint = 0;
constexpr int kPrintOnly = 1;
constexpr int kSaveOnly = 2;
constexpr int kSaveAndPrintUndated = 3;
constexpr int kPreview = 4;
constexpr int kCancel = 5;

bool sameNumber(const QString& a, const QString& b) { return SameDocumentNumber(a, b, slipNumber); }

}  // namespace

void SalesSlipScreen::buildButtons()
{
    addCommandBar({{u"cmd商品", u"商品", "product", u"F3"}, {u"cmd請求書", u"請求書", "billing", u"F4"},
                   {u"cmd元帳", u"売上一覧", "list", u"F8"}, {u"cmd見積", u"見積", "estimate", u"F10"},
                   {u"cmd顧客参照", u"顧客", "customer", u"F11"}},
                  u"メニュー");
    // The sales list, once it is part of the program.
    button(QStringLiteral("cmd元帳"))->setEnabled(ScreenRegistry::isRegistered(ScreenName::UriageList));

    keys_ = FunctionKeys(this, withEntryKeys({
        {Qt::Key_F3, u"cmd商品", [this] { lookUpProduct(); }},
        {Qt::Key_F4, u"cmd請求書"},  // its panel: uden_invoice.cpp
        {Qt::Key_F8, u"cmd元帳", [this] { openSalesList(); }},
        {Qt::Key_F10, u"cmd見積", [this] { openEstimate(); }},
        {Qt::Key_F11, u"cmd顧客参照", [this] { lookUpCustomer(false); }},
    }));
}

void SalesSlipScreen::buildSavePanel()
{
    SelEnt = new QFrame(this);
    SelEnt->setObjectName(QStringLiteral("SelEnt"));
    SelEnt->setFrameShape(QFrame::Panel);
    SelEnt->setFrameShadow(QFrame::Raised);
    SelEnt->setAutoFillBackground(true);
    SelEnt->setGeometry(twRect(2550, 3750, 2235, 2925));
    for (int i = 0; i < 6; ++i) {
        const SaveChoice& c = kSaveChoices[i];
        auto* b = new PictureButton(QString::fromUtf16(c.caption), QString::fromLatin1(c.picture), SelEnt);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        b->setFont(pGothic(9));
        b->setGeometry(twRect(90, 90 + i * 465, 2055, 420));
        if (i == kPrintOnly) b->setBackColor(QColor(0xFF, 0xE0, 0xC0));
    }
    auto choice = [this](int i, auto run) { connect(button(QStringLiteral("Command1_%1").arg(i)), &PictureButton::clicked, this, run); };
    choice(kSaveAndPrint, [this] { saveAndPrint(true); });
    choice(kPrintOnly, [this] { printWithoutSaving(false); });
    choice(kSaveOnly, [this] { saveWithoutPrinting(); });
    choice(kSaveAndPrintUndated, [this] { saveAndPrint(false); });
    choice(kPreview, [this] { printWithoutSaving(true); });
    connect(button(QStringLiteral("Command1_%1").arg(kCancel)), &PictureButton::clicked, this, [this] {
        hideSavePanel();
        txt伝票番号->setFocus();
    });
    SelEnt->hide();
}

// --- Load and activation ---------------------------------------------------------

void SalesSlipScreen::onLoad()
{
    FormInit();
    setWindowTitle(screenCaption(QStringLiteral("売上伝票  ")));
    // A slip handed over by another screen is read at the activation.
    if (G.gOpen売伝番号.isEmpty() && !G.g見積転記Flag) {
        // The lists and the number: what could not be read is told once.
        ReadStep opening;
        Clear売上伝票(true);
        setNewNumber();
    }
}

void SalesSlipScreen::onActivate()
{
    ReadStep reading;
    // An estimate transfer first; a slip handed over too is read over it.
    if (G.g見積転記Flag) Read見積転記();
    if (!G.gOpen売伝番号.isEmpty()) {
        txt伝票番号->setText(G.gOpen売伝番号);
        Clear売上伝票(false);
        Read売上伝票();
        G.gOpen売伝番号.clear();
    }
}

// --- Saving, deleting, clearing --------------------------------------------------

void SalesSlipScreen::showSavePanel()
{
    Sel請求書->hide();
    SelEnt->show();
    SelEnt->raise();
    // The first choice that can be taken has the focus.
    for (int i = 0; i < 6; ++i) {
        PictureButton* b = button(QStringLiteral("Command1_%1").arg(i));
        if (b->isEnabled()) {
            b->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
}

// The number box holds the number of the slip on the screen (true), or
// another number: then that number's slip is read instead of saving over it,
// deleting or printing it, after asking when something was typed since the
// screen was cleared or read; No keeps the slip under its own number.
bool SalesSlipScreen::numberIsHeld()
{
    // A box without a slip number goes on to the command's own check, which refuses it.
    if (!slipNumber(txt伝票番号->text()) || sameNumber(txt伝票番号->text(), heldNumber_)) return true;
    Sel請求書->hide();
    hideSavePanel();
    if (dirty_ && !ShowMsg(QStringLiteral("クリア"), QStringLiteral("確認"), QString())) {
        keepHeldNumber();
        return false;
    }
    Read売上伝票();
    txt日付->setFocus();
    return false;
}

std::optional<売上伝票> SalesSlipScreen::checkedSlip()
{
    Grid明細->commitPendingEdit();
    if (!numberIsHeld()) return std::nullopt;
    if (!customerReadForSave(QStringLiteral("売上伝票"))) {
        hideSavePanel();
        return std::nullopt;
    }
    std::optional<売上伝票> slip = gatherSlip();
    if (!slip) {
        hideSavePanel();
        return std::nullopt;
    }
    const SlipField refused = EntryCheck(*slip);
    if (refused != SlipField::None) {
        hideSavePanel();
        focusField(refused);
        return std::nullopt;
    }
    return slip;
}

std::optional<QString> SalesSlipScreen::saveSlip(売上伝票& slip)
{
    SlipResult result;
    // A question (the slip changes its customer's closing day; its customer
    // was deleted since it was read): nothing was written; on Yes the save
    // runs again with the answer, on No nothing is saved.
    for (unsigned confirmed = 0;;) {
        {
            BusyScope busy(*FrmEntryMsg, QStringLiteral("登録中です････"));
            result = Entry売上伝票(bookOf(G), G, slip, confirmed);
        }
        if (!result.needsConfirmation || (confirmed & result.confirms)
            || !AskNo(QStringLiteral("登録の確認"), result.question))
            break;
        confirmed |= result.confirms;
    }
    if (!result.done) {
        focusField(result.focus);
        // A line's number beyond its limit: the cursor on that cell.
        if (result.beyond && result.beyond->line >= 0) lines_->showCell(result.beyond->line, result.beyond->column);
        return std::nullopt;
    }
    return result.nextNumber;
}

void SalesSlipScreen::saveWithoutPrinting()
{
    std::optional<売上伝票> slip = checkedSlip();
    if (!slip) return;
    hideSavePanel();
    if (const auto next = saveSlip(*slip)) showNextNumber(*next);
}

// The delivery note is printed once the slip is saved: every refusal of the
// save comes first, so that no note is printed for a slip that was not saved.
void SalesSlipScreen::saveAndPrint(bool dated)
{
    std::optional<売上伝票> slip = checkedSlip();
    if (!slip) return;
    // Any answer but Yes leaves the panel shown.
    if (!ShowMsg登録(QStringLiteral("確認"), slip->顧客名 + QLatin1Char(' '))) return;
    hideSavePanel();
    DeliveryNote note = deliveryNote(*slip);
    const auto next = saveSlip(*slip);
    if (!next) return;
    // The slip as saved: its customer and new products carry their codes.
    note.slip = *slip;
    Exec納品書印刷(G, bookOf(G), note, dated, false, this);
    showNextNumber(*next);
}

// Prints what the screen shows without saving; only a line whose amount
// would not be saved is refused.
void SalesSlipScreen::printWithoutSaving(bool preview)
{
    Grid明細->commitPendingEdit();
    if (!numberIsHeld()) return;
    hideSavePanel();
    // A customer that could not be read is read first: printed is what was read or typed.
    if (!preview && !customerReadForSave(QStringLiteral("売上伝票"), QStringLiteral("印刷"))) return;
    txt伝票番号->setFocus();
    const std::optional<売上伝票> slip = gatherSlip();
    if (!slip) return;
    if (const SlipField refused = PrintCheck(*slip); refused != SlipField::None) return focusField(refused);
    Exec納品書印刷(G, bookOf(G), deliveryNote(*slip), true, preview, this);
}

DeliveryNote SalesSlipScreen::deliveryNote(const 売上伝票& slip) const
{
    DeliveryNote note;
    note.slip = slip;
    note.dateText = txt日付->text();
    note.税抜計 = txt税抜計->formattedText();
    note.税計 = txt税計->formattedText();
    note.合計 = txt合計->formattedText();
    note.入金 = txt入金->formattedText();
    return note;
}

void SalesSlipScreen::DeleteUden()
{
    Grid明細->commitPendingEdit();
    if (!numberIsHeld()) return;
    const SlipResult result = ::DeleteUden(bookOf(G), G, txt伝票番号->text());
    if (!result.done) return focusField(result.focus);
    showNextNumber(result.nextNumber);
}

// 売上一覧 (Open売上一覧): the sales list on the slip's customer, over the
// billing period of its closing day that holds the slip's date. Without a
// customer nothing is handed over and the list stays as it was.
void SalesSlipScreen::openSalesList()
{
    G.gList顧客コード.clear();
    G.gList顧客名.clear();
    const auto code = txt顧客コード->text().trimmed().toLongLong();
    if (code != 0) {
        G.gList顧客コード = QString::number(code);
        G.gList顧客名 = cmb顧客名->text();
    }
    G.gList基準日 = txt日付->date().value_or(QDate());
    const auto day = txt締日->value();
    if (!day) G.gList締日 = 0;
    else if (*day >= Currency::fromInt(1) && *day <= Currency::fromInt(31)) G.gList締日 = static_cast<std::int16_t>(day->wholePart());
    OpenForm(this, ScreenName::UriageList, false);
}

void SalesSlipScreen::paymentFromTotal()
{
    txt入金->setValue(txt合計->value());
    dirty_ = true;
    txt入金->setFocus();
}

void SalesSlipScreen::focusField(SlipField f)
{
    if (focusEntryField(f, [this] { return gatherSlip(); })) return;
    if (f == SlipField::Payment) txt入金->setFocus();
}

// --- Lookups ----------------------------------------------------------------------
// The customer (顧客), kana (顧客50), memo, product and postal lookups are
// the shared screen kit's. What a pick returns is loaded by the same path as
// a typed value (loadCustomer, placeMemo, placeProduct, placePostal): the
// focus moves made while a modal dialog closes fire no leave handler.

void SalesSlipScreen::lookUpProduct()
{
    if (const auto p = PickProduct()) placeProduct({p->code, p->名称, p->単位, p->単価, p->非課税});
    Grid明細->setFocus();
}

void SalesSlipScreen::lookUpPostal()
{
    // Without a postal database the kit tells the operator and shows no dialog.
    if (const auto chosen = PickPostal()) {
        placePostal(chosen->郵便番号, chosen->住所);
        txt住所1->setFocus();
    } else {
        txt郵便番号->setFocus();
    }
}

// --- Keys ---------------------------------------------------------------------------

bool SalesSlipScreen::previewKey(QKeyEvent* e)
{
    // Esc first closes the invoice panel.
    if (e->key() == Qt::Key_Escape && Sel請求書->isVisible()) {
        hideInvoicePanel();
        return true;
    }
    if (const auto taken = entryKey(e)) return *taken;
    if (!PlainKey(e)) return false;
    QWidget* focus = QApplication::focusWidget();
    const bool enter = EnterKey(e);
    if (focus == txt伝票番号 && (enter || e->key() == Qt::Key_Down)) {
        numberKey();
        return true;
    }
    if (focus == cmb税処理 && (enter || e->key() == Qt::Key_Right)) {
        txt伝票番号->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

bool SalesSlipScreen::eventFilter(QObject* obj, QEvent* e)
{
    entryBoxEvent(obj, e);
    return Screen::eventFilter(obj, e);
}
