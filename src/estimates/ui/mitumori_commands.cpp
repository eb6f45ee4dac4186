// The estimate screen's commands: the button bar and its function keys, the
// save-and-print panel, saving, printing, deleting, clearing, the
// conditions panel, the lookups, the transfer into a sales slip, the
// hand-overs to the sales slip and the estimate list, Esc, and what the
// screen does when it is loaded and activated.
#include "mitumori.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "button_row.h"
#include "customer_table.h"
#include "estimate_report.h"
#include "estimate_handover.h"
#include "estimate_work.h"
#include "form_layout.h"
#include "inputs.h"
#include "left_box.h"
#include "line_grid.h"
#include "line_work.h"
#include "lookups.h"
#include "messages.h"
#include "navigation.h"
#include "picture_button.h"
#include "shared_state.h"
#include "twips.h"
#include "write_guard.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>

namespace {

// The choices of the save-and-print panel, by index.
enum SaveChoice { kSavePrint = 0, kPrintOnly = 1, kSaveOnly = 2, kPreview = 3, kCancel = 4 };
struct SaveChoiceDef {
    const char16_t* caption;
    const char* picture;
};
const SaveChoiceDef kSaveChoices[] = {
    {u"登録＋印刷", "print"}, {u"登録なし印刷", "print"}, {u"印刷なし登録", "save"}, {u"印刷プレビュー", "search"}, {u"キャンセル", "close"},
};

}  // namespace

void EstimateScreen::buildButtons()
{
    addCommandBar({{u"cmd顧客参照", u"顧客", "customer", u"F3"}, {u"cmd転記", u"転記", "slip", u"F4"},
                   {u"cmd売上伝票", u"売上伝票", "slip", u"F8"}, {u"cmd一覧", u"一覧", "list", u"F10"}},
                  u"ﾒﾆｭｰ");
    keys_ = FunctionKeys(this, withEntryKeys({
        {Qt::Key_F3, u"cmd顧客参照", [this] { lookUpCustomer(false); }},
        {Qt::Key_F4, u"cmd転記", [this] { Trans売上伝票(); }},
        {Qt::Key_F8, u"cmd売上伝票", [this] { openSlip(); }},
        {Qt::Key_F10, u"cmd一覧", [this] { openList(); }},
        {Qt::Key_F11, u"cmd郵便番号"},  // beside the address: mitumori_layout.cpp
    }));
}

void EstimateScreen::buildSavePanel()
{
    SelEnt = addPanel(this, QStringLiteral("SelEnt"), 2550, 3750, 2235, 2460);
    for (int i = 0; i < 5; ++i) {
        const SaveChoiceDef& c = kSaveChoices[i];
        PictureButton* b = addPictureButton(SelEnt, QStringLiteral("Command1_%1").arg(i), QString::fromUtf16(c.caption),
                                            QString::fromLatin1(c.picture), 90, 90 + i * 465, 2055, 420);
        b->setFont(pGothic(9));
        if (i == kPrintOnly) b->setBackColor(QColor(0xFF, 0xE0, 0xC0));
        connect(b, &PictureButton::clicked, this, [this, i] { saveChoice(i); });
    }
    SelEnt->hide();
}

// --- Load and activation ---------------------------------------------------------

void EstimateScreen::onLoad()
{
    // An estimate handed over is read at the activation, with the lists, so
    // that what could not be read is told once.
    if (G.gOpen見積書番号.isEmpty()) {
        Clear見積書(true);
        setNewNumber();
    } else {
        FormInit();
    }
    setWindowTitle(screenCaption(QStringLiteral("見積書  ")));
}

void EstimateScreen::onActivate()
{
    if (G.gOpen見積書番号.isEmpty()) return;
    // The lists and the estimate, over a cleared screen.
    Clear見積書(true);
    txt伝票番号->setText(G.gOpen見積書番号);
    G.gOpen見積書番号.clear();
    Read見積書();
    txt伝票番号->setFocus();
}

// --- The save-and-print panel ------------------------------------------------------

void EstimateScreen::showSavePanel()
{
    // 登録 acts on the estimate the screen holds: a number typed and not yet
    // read is read first (the panel would take the focus from the box and
    // read it without asking).
    if (!sameNumber(txt伝票番号->text(), heldNumber_) && !numberIsHeld()) return;
    SelEnt->show();
    SelEnt->raise();
    button(QStringLiteral("Command1_0"))->setFocus(Qt::OtherFocusReason);
}

void EstimateScreen::saveChoice(int index)
{
    Grid明細->commitPendingEdit();
    // Every choice but キャンセル prints or saves the estimate the screen holds.
    if (index != kCancel && !numberIsHeld()) return;
    switch (index) {
    case kSavePrint: {
        if (!customerReadForSave(QStringLiteral("見積書"))) return hideSavePanel();
        std::optional<見積書> e = gatherEstimate();
        if (!e) return hideSavePanel();
        // Everything the save would refuse is refused before the printout.
        if (const EstimateCheck check = 見積書EntryCheck(*e, G); !check.passed()) {
            hideSavePanel();
            refuse(check.focus, check.beyond);
            return;
        }
        // No: the panel stays open, nothing printed or saved.
        if (!ShowMsg登録(QStringLiteral("確認"), QStringLiteral(" ") + e->顧客名)) return;
        hideSavePanel();
        print(false);
        save();
        return;
    }
    case kPrintOnly:
        hideSavePanel();
        // A customer that could not be read is read first: printed is what was read or typed.
        if (!customerReadForSave(QStringLiteral("見積書"), QStringLiteral("印刷"))) return;
        print(false);
        return;
    case kSaveOnly: {
        if (!customerReadForSave(QStringLiteral("見積書"))) return hideSavePanel();
        std::optional<見積書> e = gatherEstimate();
        if (!e) return hideSavePanel();
        const EstimateCheck check = 見積書EntryCheck(*e, G);
        hideSavePanel();
        if (!check.passed()) {
            refuse(check.focus, check.beyond);
            return;
        }
        save();
        return;
    }
    case kPreview:
        hideSavePanel();
        print(true);
        return;
    default:
        hideSavePanel();
        txt伝票番号->setFocus();
        return;
    }
}

// A command acts only on the estimate the screen holds. A number box
// holding another number, or the number of an estimate that could not be
// read (saving would write over it unseen), is read instead, after asking
// when what it would clear was typed since.
bool EstimateScreen::numberIsHeld()
{
    // A box without an estimate number goes on to the command's own check, which refuses it.
    if (!estimateNumber(txt伝票番号->text()) || (sameNumber(txt伝票番号->text(), heldNumber_) && !unread_)) return true;
    hideSavePanel();
    if ((dirty_ || unread_) && !ShowMsg(QStringLiteral("クリア"), QStringLiteral("確認"), QString())) {
        keepHeldNumber();
        return false;
    }
    Read見積書();
    txt日付->setFocus();
    return false;
}

// Saves the estimate on the screen; then the screen is cleared to the next
// number.
bool EstimateScreen::save()
{
    if (!numberIsHeld()) return false;
    std::optional<見積書> e = gatherEstimate();
    if (!e) return false;
    EstimateResult result;
    {
        BusyScope busy(*FrmEntryMsg, QStringLiteral("登録中です････"));
        result = Entry見積書(bookOf(G), G, *e);
    }
    // Its customer was deleted since it was read: nothing was written; on
    // Yes the save runs again, on No nothing is saved.
    if (result.needsConfirmation && AskNo(QStringLiteral("登録の確認"), result.question)) {
        BusyScope busy(*FrmEntryMsg, QStringLiteral("登録中です････"));
        result = Entry見積書(bookOf(G), G, *e, true);
    }
    if (!result.done) {
        refuse(result.focus, result.beyond);
        return false;
    }
    showNextNumber(result.nextNumber);
    return true;
}

// Prints what the screen shows; only a line whose amount would not be saved
// is refused.
void EstimateScreen::print(bool preview)
{
    std::optional<見積書> e = gatherEstimate();
    if (!e) return;
    if (const EstimateField f = 見積書PrintCheck(*e); f != EstimateField::None) return focusField(f);
    int lines = 0;
    if (!RunRead(QStringLiteral("見積書の明細"), [&] { lines = GetLineNum見積明細(bookOf(G)); })) return;
    Exec見積印刷(G, bookOf(G), SetPrn見積書(G, *e, lines), preview, this);
}

void EstimateScreen::Delete見積書()
{
    Grid明細->commitPendingEdit();
    if (!numberIsHeld()) return;
    const EstimateResult result = ::Delete見積書(bookOf(G), G, txt伝票番号->text());
    if (!result.done) return focusField(result.focus);
    showNextNumber(result.nextNumber);
}

void EstimateScreen::focusField(EstimateField f)
{
    focusEntryField(f, [this] { return gatherEstimate(); });
}

void EstimateScreen::refuse(EstimateField f, const std::optional<LimitBreach>& beyond)
{
    focusField(f);
    // A line's number beyond its limit: the cursor on that cell.
    if (beyond && beyond->line >= 0) lines_->showCell(beyond->line, beyond->column);
}

void EstimateScreen::showConditions()
{
    Frm見積条件->show();
    Frm見積条件->raise();
    txt納期->setFocus();
}

void EstimateScreen::hideConditions()
{
    Frm見積条件->hide();
    txt日付->setFocus();
}

// --- The transfer and the hand-overs ------------------------------------------------

void EstimateScreen::Trans売上伝票()
{
    if (!ScreenRegistry::isRegistered(ScreenName::Uden)) return;
    Grid明細->commitPendingEdit();
    if (!numberIsHeld()) return;
    // A customer that could not be read is read first, as a save does: the
    // slip takes only what was read or typed for its customer.
    if (!customerReadForSave(QStringLiteral("見積書"), QStringLiteral("転記"))) return;
    std::optional<見積書> e = gatherEstimate();
    if (!e) return;
    const TransferResult result = ::Trans売上伝票(*e, block_->origins());
    if (!result.done) {
        refuse(result.focus, result.beyond);
        return;
    }
    // Shown as it is: this screen is not pushed on the stack and stays
    // loaded behind it with the estimate unchanged.
    ScreenRegistry::show(ScreenName::Uden);
}

void EstimateScreen::openSlip()
{
    if (!ScreenRegistry::isRegistered(ScreenName::Uden)) return;
    // An empty number opens the sales-slip screen without reading a slip.
    G.gOpen売伝番号 = txt売上伝票番号->text();
    OpenForm(this, ScreenName::Uden);
}

void EstimateScreen::openList()
{
    if (!ScreenRegistry::isRegistered(ScreenName::MitumoriList)) return;
    if (!txt顧客コード->text().isEmpty()) {
        G.gList顧客コード = txt顧客コード->text();
        G.gList顧客名 = cmb顧客名->text();
    }
    if (const auto d = txt日付->date()) G.gList基準日 = *d;
    OpenForm(this, ScreenName::MitumoriList);
}

// --- Lookups ----------------------------------------------------------------------
// After a pick the screen loads the picked value itself, as it loads a typed
// value when its box is left.

void EstimateScreen::lookUpPostal()
{
    if (PickPostalInto(txt郵便番号, txt住所1)) {
        block_->typedByOperator(CustomerField::郵便番号 | CustomerField::住所1);
        txt住所1->setFocus();
    } else {
        txt郵便番号->setFocus();
    }
}

// --- Keys ---------------------------------------------------------------------------

bool EstimateScreen::previewKey(QKeyEvent* e)
{
    if (const auto taken = entryKey(e, {txt日付, txt納期})) return *taken;
    if (!PlainKey(e)) return false;
    QWidget* focus = QApplication::focusWidget();
    const bool forward = EnterKey(e) || e->key() == Qt::Key_Right;
    // The rounding hands back to the tax kind; the conditions walk round.
    if (focus == cmb税端数 && forward) {
        cmb税区分->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (focus == cmb受渡場所 && forward) {
        txt納期->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (focus == txt納期 && e->key() == Qt::Key_Up) {
        cmb受渡場所->setFocus(Qt::BacktabFocusReason);
        return true;
    }
    if (focus == cmbランク && forward) {
        Grid明細->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

bool EstimateScreen::eventFilter(QObject* obj, QEvent* e)
{
    if (LeftBox(obj, e, {txt伝票番号})) numberLeft();
    entryBoxEvent(obj, e);
    return Screen::eventFilter(obj, e);
}
