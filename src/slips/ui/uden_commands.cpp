// The slip screen's commands: the button bar and its function keys, the
// save panel, saving, deleting, clearing, the payment button, the lookups,
// Esc, and what the screen does when it is loaded and activated.
#include "uden.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "button_row.h"
#include "inputs.h"
#include "messages.h"
#include "navigation.h"
#include "picture_button.h"
#include "shared_state.h"
#include "twips.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>

namespace {

// The choices of the save panel; those that print stay disabled until the
// delivery note can be printed.
struct SaveChoice {
    const char16_t* caption;
    const char* picture;
    bool enabled;
};
const SaveChoice kSaveChoices[] = {
    {u"登録＋印刷", "print", false},   {u"登録なし印刷", "print", false}, {u"印刷なし登録", "save", true},
    {u"日付なし印刷", "print", false}, {u"印刷プレビュー", "search", false}, {u"キャンセル", "close", true},
};
constexpr int kSaveOnly = 2;
constexpr int kCancel = 5;

bool sameNumber(const QString& a, const QString& b)
{
    const auto na = slipNumber(a), nb = slipNumber(b);
    if (na && nb) return *na == *nb;
    return a.trimmed() == b.trimmed();
}

}  // namespace

void SalesSlipScreen::buildButtons()
{
    const QList<PictureButton*> bar = addButtonRow(
        this,
        {{u"cmd戻る", u"戻る", "back", u"F1"}, {u"cmdメニュー", u"メニュー", "menu", u"F2"},
         {u"cmd商品", u"商品", "product", u"F3"}, {u"cmd請求書", u"請求書", "billing", u"F4"},
         {u"cmd登録", u"登録", "save", u"F5"}, {u"cmd削除", u"削除", "delete", u"F6"},
         {u"cmdメモ", u"メモ", "memo", u"F7"}, {u"cmd元帳", u"売上一覧", "list", u"F8"},
         {u"cmdクリア", u"クリア", "clear", u"F9"}, {u"cmd見積", u"見積", "estimate", u"F10"},
         {u"cmd顧客参照", u"顧客", "customer", u"F11"}, {u"cmd行削除", u"行削除", "delete", u"F12"},
         {u"cmd閉じる", u"閉じる", "close", u"ESC"}},
        150, 3450, 765, 780, 780);
    for (PictureButton* b : bar) {
        b->setFont(pGothic(9));
        // The keys run the buttons; Enter walks the boxes, not the bar.
        b->setFocusPolicy(Qt::ClickFocus);
    }
    // Invoices and the sales list come with their own screens.
    for (const char16_t* n : {u"cmd請求書", u"cmd元帳"}) button(QString::fromUtf16(n))->setEnabled(false);

    connect(button(QStringLiteral("cmd戻る")), &PictureButton::clicked, this, [this] { BackForm(this); });
    connect(button(QStringLiteral("cmdメニュー")), &PictureButton::clicked, this, [this] { ShowMenu(this); });
    connect(button(QStringLiteral("cmd商品")), &PictureButton::clicked, this, [this] { lookUpProduct(); });
    connect(button(QStringLiteral("cmd登録")), &PictureButton::clicked, this, [this] { showSavePanel(); });
    connect(button(QStringLiteral("cmd削除")), &PictureButton::clicked, this, [this] { DeleteUden(); });
    connect(button(QStringLiteral("cmdメモ")), &PictureButton::clicked, this, [this] { lookUpMemo(); });
    connect(button(QStringLiteral("cmdクリア")), &PictureButton::clicked, this, [this] { clearToNewSlip(); });
    connect(button(QStringLiteral("cmd見積")), &PictureButton::clicked, this, [this] { openEstimate(); });
    connect(button(QStringLiteral("cmd顧客参照")), &PictureButton::clicked, this, [this] { lookUpCustomer(false); });
    connect(button(QStringLiteral("cmd行削除")), &PictureButton::clicked, this, [this] { DeleteLine(); });
    connect(button(QStringLiteral("cmd閉じる")), &PictureButton::clicked, this, [this] { CloseForm(this); });
    connect(button(QStringLiteral("cmdHint")), &PictureButton::clicked, this, [this] { ShowHint(this, QStringLiteral("cmdHint")); });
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
        b->setEnabled(c.enabled);
        if (i == 1) b->setBackColor(QColor(0xFF, 0xE0, 0xC0));
    }
    connect(button(QStringLiteral("Command1_%1").arg(kSaveOnly)), &PictureButton::clicked, this,
            [this] { saveWithoutPrinting(); });
    connect(button(QStringLiteral("Command1_%1").arg(kCancel)), &PictureButton::clicked, this, [this] {
        hideSavePanel();
        txt伝票番号->setFocus();
    });
    SelEnt->hide();
}

PictureButton* SalesSlipScreen::button(const QString& name) const { return findChild<PictureButton*>(name); }
TextBox* SalesSlipScreen::box(const QString& name) const { return findChild<TextBox*>(name); }
ComboBox* SalesSlipScreen::combo(const QString& name) const { return findChild<ComboBox*>(name); }
NumberBox* SalesSlipScreen::numberBoxNamed(const QString& name) const { return findChild<NumberBox*>(name); }

// --- Load and activation ---------------------------------------------------------

void SalesSlipScreen::onLoad()
{
    FormInit();
    setWindowTitle(screenCaption(QStringLiteral("売上伝票  ")));
    // A slip handed over by another screen is read at the activation.
    if (G.gOpen売伝番号.isEmpty() && !G.g見積転記Flag) {
        Clear売上伝票(true);
        setNewNumber();
    }
}

void SalesSlipScreen::onActivate()
{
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

void SalesSlipScreen::hideSavePanel()
{
    SelEnt->hide();
    repaint();
}

// The number box holds the number of the slip on the screen (true), or
// another number: then that number's slip is read instead of saving over it,
// after asking when something was typed since the screen was cleared or read.
bool SalesSlipScreen::numberIsHeld()
{
    // A box without a slip number goes on to the input check, which refuses it.
    if (!slipNumber(txt伝票番号->text()) || sameNumber(txt伝票番号->text(), heldNumber_)) return true;
    hideSavePanel();
    if (dirty_ && !ShowMsg(QStringLiteral("クリア"), QStringLiteral("確認"), QString())) {
        txt伝票番号->setFocus();
        return false;
    }
    Read売上伝票();
    txt日付->setFocus();
    return false;
}

void SalesSlipScreen::saveWithoutPrinting()
{
    Grid明細->commitPendingEdit();
    if (!numberIsHeld()) return;
    std::optional<売上伝票> slip = gatherSlip();
    if (!slip) {
        hideSavePanel();
        return;
    }
    const SlipField refused = EntryCheck(*slip);
    hideSavePanel();
    if (refused != SlipField::None) {
        focusField(refused);
        return;
    }
    SlipResult result;
    {
        BusyScope busy(*FrmEntryMsg, QStringLiteral("登録中です････"));
        result = Entry売上伝票(*slip);
    }
    if (!result.done) {
        focusField(result.focus);
        return;
    }
    Clear売上伝票(true);
    txt伝票番号->setText(result.nextNumber);
    heldNumber_ = result.nextNumber;
    txt伝票番号->setFocus();
}

void SalesSlipScreen::DeleteUden()
{
    Grid明細->commitPendingEdit();
    const SlipResult result = ::DeleteUden(txt伝票番号->text());
    if (!result.done) {
        focusField(result.focus);
        return;
    }
    Clear売上伝票(true);
    txt伝票番号->setText(result.nextNumber);
    heldNumber_ = result.nextNumber;
    txt伝票番号->setFocus();
}

void SalesSlipScreen::clearToNewSlip()
{
    Clear売上伝票(true);
    setNewNumber();
    txt伝票番号->setFocus();
}

void SalesSlipScreen::paymentFromTotal()
{
    txt入金->setValue(txt合計->value());
    dirty_ = true;
    txt入金->setFocus();
}

void SalesSlipScreen::focusField(SlipField f)
{
    switch (f) {
    case SlipField::None: break;
    case SlipField::Number: txt伝票番号->setFocus(); break;
    case SlipField::Date: txt日付->setFocus(); break;
    case SlipField::CustomerName: cmb顧客名->setFocus(); break;
    case SlipField::Lines:
        Grid明細->setCurrentCell(0, 2);
        Grid明細->scrollToTop();
        Grid明細->setFocus();
        break;
    }
}

// --- Lookups ----------------------------------------------------------------------
// The customer (顧客), kana (顧客50), memo, product and postal lookups are
// the shared screen kit's. Until the screen is wired to it, each pick below
// is a stub that returns no choice; what a pick returns is loaded by the same
// path as a typed value (loadCustomer, placeMemo, placeProduct, placePostal).

std::optional<std::int32_t> SalesSlipScreen::pickCustomer()
{
    return std::nullopt;  // STUB: the kit's customer reference
}

std::optional<std::int32_t> SalesSlipScreen::pickCustomerByKana()
{
    return std::nullopt;  // STUB: the kit's kana lookup
}

std::optional<QString> SalesSlipScreen::pickMemo()
{
    return std::nullopt;  // STUB: the kit's memo picker
}

std::optional<SalesSlipScreen::PickedProduct> SalesSlipScreen::pickProduct()
{
    return std::nullopt;  // STUB: the kit's product picker
}

std::optional<std::pair<QString, QString>> SalesSlipScreen::pickPostal()
{
    return std::nullopt;  // STUB: the kit's postal lookup
}

void SalesSlipScreen::lookUpCustomer(bool byKana)
{
    if (const auto code = byKana ? pickCustomerByKana() : pickCustomer()) loadCustomer(*code);
    cmb顧客名->setFocus();
}

void SalesSlipScreen::lookUpMemo()
{
    if (const auto text = pickMemo()) placeMemo(*text);
    Grid明細->setFocus();
}

void SalesSlipScreen::lookUpProduct()
{
    if (const auto p = pickProduct()) placeProduct(*p);
    Grid明細->setFocus();
}

void SalesSlipScreen::lookUpPostal()
{
    if (!QFileInfo::exists(G.gYubinFile)) {
        ShowMsg(QStringLiteral("その他"), QStringLiteral("ファイルなし"), QStringLiteral("郵便番号辞書"));
        return;
    }
    if (const auto chosen = pickPostal()) {
        placePostal(chosen->first, chosen->second);
        txt住所1->setFocus();
    } else {
        txt郵便番号->setFocus();
    }
}

// --- Keys ---------------------------------------------------------------------------

bool SalesSlipScreen::previewKey(QKeyEvent* e)
{
    auto click = [this](const char16_t* name) { return pressButton(this, QString::fromUtf16(name)); };
    QWidget* focus = QApplication::focusWidget();
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    switch (e->key()) {
    case Qt::Key_F1: return click(u"cmd戻る");
    case Qt::Key_F2: return click(u"cmdメニュー");
    case Qt::Key_F3: return click(u"cmd商品");
    case Qt::Key_F4: return click(u"cmd請求書");
    case Qt::Key_F5: return click(u"cmd登録");
    case Qt::Key_F6: return click(u"cmd削除");
    case Qt::Key_F7: return click(u"cmdメモ");
    case Qt::Key_F8: return click(u"cmd元帳");
    case Qt::Key_F9: return click(u"cmdクリア");
    case Qt::Key_F10: return click(u"cmd見積");
    case Qt::Key_F11: return click(u"cmd顧客参照");
    case Qt::Key_F12: return click(u"cmd行削除");
    case Qt::Key_Escape:
        if (SelEnt->isVisible()) {
            hideSavePanel();
            txt伝票番号->setFocus();
            return true;
        }
        if (Grid明細->isEditing()) return false;  // Esc first leaves the cell being edited
        ScreenRegistry::unload(this);
        return true;
    default: break;
    }
    if (!plain) return false;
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
    if (e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // A drop-down list or another window taking the focus for a while is
        // not leaving the box.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            QWidget* now = QApplication::focusWidget();
            auto left = [&](QWidget* box) {
                const bool mine = obj == box || (qobject_cast<ComboBox*>(box) && obj == static_cast<ComboBox*>(box)->lineEdit());
                return mine && !(now && (now == box || box->isAncestorOf(now)));
            };
            if (left(cmb顧客名)) customerNameLeft();
            else if (left(cmb敬称)) codeListLeft(cmb敬称, QStringLiteral("敬称"));
            else if (left(cmb担当)) codeListLeft(cmb担当, QStringLiteral("担当"));
            else if (left(txt郵便番号)) postalBoxLeft();
        }
    }
    if (obj == Grid明細 && e->type() == QEvent::FocusIn) {
        const int col = Grid明細->col();
        OnOffIme(Grid明細, col == 2 || col == 4);
    }
    return Screen::eventFilter(obj, e);
}
