// The company screen's record and commands: the record on the controls,
// 登録, 削除, クリア, the navigation buttons and keys, and what leaving a
// box does (the postal address, the indent range, the title frames).
#include "jisya_info.h"

#include "bound_grid.h"
#include "button_row.h"
#include "code_helpers.h"
#include "company.h"
#include "db.h"
#include "focus_chain.h"
#include "inputs.h"
#include "master_form.h"
#include "messages.h"
#include "navigation.h"
#include "paper_view.h"
#include "picture_button.h"
#include "shared_state.h"
#include "write_guard.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

// Page indexes in SSTab1, in the order the constructor adds the pages: 管理情報1, 管理情報2, 伝票設定.
// showTab, focusField and the key steps switch pages by these, so reordering pages means changing
// them here.
constexpr int kIdentityTab = 0;
constexpr int kSettingsTab = 1;
constexpr int kPaperTab = 2;

}  // namespace

CompanyScreen::~CompanyScreen() = default;

// These look controls up by object name with findChild, which searches all descendants, so a
// control inside a frame or the order block is found too; a name that matches nothing, or a
// control of another type, gives nullptr.
PictureButton* CompanyScreen::button(const QString& name) const { return findChild<PictureButton*>(name); }
TextBox* CompanyScreen::box(const QString& name) const { return findChild<TextBox*>(name); }
ComboBox* CompanyScreen::combo(const QString& name) const { return findChild<ComboBox*>(name); }
NumberBox* CompanyScreen::numberBox(const QString& name) const { return findChild<NumberBox*>(name); }
QCheckBox* CompanyScreen::check(const QString& name) const { return findChild<QCheckBox*>(name); }

// --- The record on the controls ------------------------------------------------

void CompanyScreen::bindRecord()
{
    using R = CompanyRecord;
    // Each helper pairs a record member with the control of that name. The member's type and the
    // helper choose the variant alternative, and that alternative picks the Visitor overload that
    // later reads or writes the member.
    auto text = [this](QString R::*m, const char16_t* name) {
        bindings_.emplace_back(std::pair{m, box(QString::fromUtf16(name))});
    };
    auto list = [this](QString R::*m, const char16_t* name) {
        bindings_.emplace_back(std::pair{m, combo(QString::fromUtf16(name))});
    };
    auto tick = [this](bool R::*m, const char16_t* name) {
        bindings_.emplace_back(std::pair{m, check(QString::fromUtf16(name))});
    };
    auto rate = [this](std::optional<Currency> R::*m, const char16_t* name) {
        bindings_.emplace_back(std::pair{m, numberBox(QString::fromUtf16(name))});
    };
    auto whole = [this](std::optional<std::int64_t> R::*m, const char16_t* name) {
        bindings_.emplace_back(std::pair{m, numberBox(QString::fromUtf16(name))});
    };
    // The control names must match the object names the layout sets, since each binding keeps
    // whatever the lookup returns. This runs once, from the constructor after the tabs are built;
    // a second call would append every binding again.
    text(&R::顧客名, u"txt顧客名");
    text(&R::名称2, u"txt名称2");
    text(&R::郵便番号, u"txt郵便番号");
    text(&R::住所1, u"txt住所1");
    text(&R::電話番号, u"txt電話番号");
    text(&R::fax, u"txtFAX");
    text(&R::取引銀行1, u"txt取引銀行1");
    text(&R::取引銀行2, u"txt取引銀行2");
    text(&R::取引銀行3, u"txt取引銀行3");
    tick(&R::売伝顧客名, u"chk売伝顧客名");
    tick(&R::請求書顧客名, u"chk請求書顧客名");
    tick(&R::売伝名称2, u"chk売伝名称2");
    tick(&R::請求書名称2, u"chk請求書名称2");
    tick(&R::売伝郵便番号, u"chk売伝郵便番号");
    tick(&R::請求書郵便番号, u"chk請求書郵便番号");
    tick(&R::売伝住所1, u"chk売伝住所1");
    tick(&R::請求書住所1, u"chk請求書住所1");
    tick(&R::売伝電話番号, u"chk売伝電話番号");
    tick(&R::請求書電話番号, u"chk請求書電話番号");
    tick(&R::売伝FAX, u"chk売伝FAX");
    tick(&R::請求書FAX, u"chk請求書FAX");
    tick(&R::売伝取引銀行1, u"chk売伝取引銀行1");
    tick(&R::請求書取引銀行1, u"chk請求書取引銀行1");
    tick(&R::売伝取引銀行2, u"chk売伝取引銀行2");
    tick(&R::請求書取引銀行2, u"chk請求書取引銀行2");
    tick(&R::売伝取引銀行3, u"chk売伝取引銀行3");
    tick(&R::請求書取引銀行3, u"chk請求書取引銀行3");
    list(&R::税区分, u"cmb税区分");
    list(&R::税端数, u"cmb税端数");
    list(&R::税処理, u"cmb税処理");
    list(&R::クイック読込, u"cmbQC");
    rate(&R::税率, u"txt税率");
    rate(&R::税率2, u"txt税率2");
    list(&R::年号, u"cmb年号");
    tick(&R::顧客登録, u"chk顧客登録");
    tick(&R::担当登録, u"chk担当");
    tick(&R::入金金種, u"chk入金金種");
    tick(&R::商品登録, u"chk商品登録");
    tick(&R::敬称登録, u"chk敬称登録");
    tick(&R::単位登録, u"chk単位登録");
    whole(&R::売上伝票番号MAX, u"txt売上伝票番号MAX");
    whole(&R::見積書番号MAX, u"txt見積番号max");
    tick(&R::YubinLocalEriaSw, u"chkYubinEria");
    text(&R::YubinLocalEria, u"txtYubinEriaName");
    whole(&R::メモインデント数, u"numメモインデント数");
    tick(&R::メモ太字, u"chkメモ太字");
    whole(&R::商品インデント数, u"num商品インデント数");
    tick(&R::単価数量ゼロ表示, u"chkゼロ表示");
    tick(&R::chk小数点, u"chk小数点");
    tick(&R::税計算, u"chk税計算");
    list(&R::売上伝票用紙, u"cmb売上伝票用紙");
    list(&R::請求書用紙, u"cmb請求書用紙");
    text(&R::売伝タイトル1, u"txt売伝タイトル1");
    text(&R::売伝タイトル2, u"txt売伝タイトル2");
    text(&R::売伝タイトル3, u"txt売伝タイトル3");
    whole(&R::売伝LeftMargin, u"txt売伝LeftMargin");
    whole(&R::売伝TopMargin, u"txt売伝TopMargin");
    text(&R::請求書タイトル, u"txt請求書タイトル");
    whole(&R::請求書LeftMargin, u"txt請求書LeftMargin");
    whole(&R::請求書TopMargin, u"txt請求書TopMargin");
}

CompanyRecord CompanyScreen::gatherRecord() const
{
    // Starts from a default CompanyRecord, so members with no binding and no line below keep its
    // defaults.
    CompanyRecord r;
    struct Visitor {
        CompanyRecord& r;
        void operator()(const std::pair<QString CompanyRecord::*, TextBox*>& b) const { r.*b.first = b.second->text(); }
        void operator()(const std::pair<QString CompanyRecord::*, ComboBox*>& b) const { r.*b.first = b.second->text(); }
        void operator()(const std::pair<bool CompanyRecord::*, QCheckBox*>& b) const { r.*b.first = b.second->isChecked(); }
        void operator()(const std::pair<std::optional<Currency> CompanyRecord::*, NumberBox*>& b) const
        {
            r.*b.first = b.second->value();
        }
        void operator()(const std::pair<std::optional<std::int64_t> CompanyRecord::*, NumberBox*>& b) const
        {
            const auto v = b.second->value();
            // A whole-number field keeps the wholePart() of the box's Currency; an empty box gives
            // nullopt, not zero.
            r.*b.first = v ? std::optional<std::int64_t>(v->wholePart()) : std::nullopt;
        }
    };
    for (const Binding& b : bindings_) std::visit(Visitor{r}, b);
    r.税実施 = txt税実施->date();
    return r;
}

void CompanyScreen::showRecord(const CompanyRecord& r)
{
    struct Visitor {
        const CompanyRecord& r;
        void operator()(const std::pair<QString CompanyRecord::*, TextBox*>& b) const { b.second->setText(r.*b.first); }
        void operator()(const std::pair<QString CompanyRecord::*, ComboBox*>& b) const { b.second->setText(r.*b.first, false); }
        void operator()(const std::pair<bool CompanyRecord::*, QCheckBox*>& b) const { b.second->setChecked(r.*b.first); }
        void operator()(const std::pair<std::optional<Currency> CompanyRecord::*, NumberBox*>& b) const
        {
            b.second->setValue(r.*b.first);
        }
        void operator()(const std::pair<std::optional<std::int64_t> CompanyRecord::*, NumberBox*>& b) const
        {
            const auto v = r.*b.first;
            // The reverse of gatherRecord: a stored whole number goes back as Currency::fromInt,
            // and nullopt is passed on as nullopt.
            b.second->setValue(v ? std::optional<Currency>(Currency::fromInt(*v)) : std::nullopt);
        }
    };
    for (const Binding& b : bindings_) std::visit(Visitor{r}, b);
    txt税実施->setDate(r.税実施);
    // The title frames depend on the two paper lists just set, so they are recomputed after the
    // loop, not before it.
    showTitleFrames();
}

// --- Commands -----------------------------------------------------------------

void CompanyScreen::connectCommands()
{
    // Connects the clicked signal of the button with that object name; the layout code builds the
    // buttons before this runs.
    auto on = [this](const char* name, auto f) {
        connect(button(QString::fromUtf8(name)), &PictureButton::clicked, this, f);
    };
    on("cmd戻る", [this] { BackForm(this); });
    on("cmdメニュー", [this] { ShowMenu(this); });
    on("cmd登録", [this] { Entry自社情報(); });
    on("cmd削除", [this] { Delete自社情報(); });
    on("cmdクリア", [this] {
        Clear自社情報();
        showTab(kIdentityTab, txt顧客名);
    });
    on("cmd閉じる", [this] { CloseForm(this); });
    on("cmdHint1", [this] { ShowHint(this, QStringLiteral("cmdHint1")); });
    on("cmdHint2", [this] { ShowHint(this, QStringLiteral("cmdHint2")); });
    on("cmd印刷", [this] { printOrderSheet(); });
    connect(SSTab1->tabBar(), &QTabBar::tabBarDoubleClicked, this, [this] { ShowHint(this, QStringLiteral("SSTab1")); });

    // An operator's paper choice shows or hides the title frames at once; the filter installed
    // here also lets eventFilter see focus leaving the list.
    for (ComboBox* c : {cmb売上伝票用紙, cmb請求書用紙}) {
        connect(c, &ComboBox::textChangedByOperator, this, [this] { showTitleFrames(); });
        c->installEventFilter(this);
    }
    // These three boxes are watched for FocusOut: leaving the postal box fills the address, and
    // leaving an indent box checks its range.
    for (QWidget* w : {static_cast<QWidget*>(txt郵便番号), static_cast<QWidget*>(numメモインデント数),
                       static_cast<QWidget*>(num商品インデント数)})
        w->installEventFilter(this);
}

void CompanyScreen::onLoad()
{
    // Clearing first puts the defaults on screen, so if the read fails or finds no record the
    // controls show defaults rather than leftovers.
    Clear自社情報();
    Read自社情報();
    Read価格表();
    setWindowTitle(screenCaption(QStringLiteral("自社情報  ")));
    showNotes();
    SSTab1->setCurrentIndex(kIdentityTab);
    txt顧客名->setFocus();
}

void CompanyScreen::Clear自社情報()
{
    // The four title texts are saved before showRecord overwrites them with the defaults' titles,
    // and they are restored right after.
    const QString titles[] = {txt売伝タイトル1->text(), txt売伝タイトル2->text(), txt売伝タイトル3->text(), txt請求書タイトル->text()};
    showRecord(CompanyDefaults());
    // The title boxes keep what they show.
    txt売伝タイトル1->setText(titles[0]);
    txt売伝タイトル2->setText(titles[1]);
    txt売伝タイトル3->setText(titles[2]);
    txt請求書タイトル->setText(titles[3]);
    // Both frames are hidden here even though showRecord has just set their visibility from the
    // default paper choices.
    Frm伝票タイトル指定->hide();
    Frm請求書タイトル->hide();
    applyDateForm();
}

void CompanyScreen::Read自社情報()
{
    std::optional<CompanyRecord> r;
    // A failed read sets recordUnread_, which makes Entry自社情報 refuse to save. When no record comes
    // back, the controls keep what they show.
    recordUnread_ = !RunRead(QStringLiteral("自社情報"), [&] {
        Db db = Db::open(G.gDataFile, DbKind::Data);
        r = ::Read自社情報(db);
    });
    if (r) showRecord(*r);
}

void CompanyScreen::Entry自社情報()
{
    Grid明細->commitPendingEdit();
    if (recordUnread_) {
        ShowMsg読込失敗保存不可(QStringLiteral("自社情報"));
        return;
    }
    // The domain call gets the whole gathered record; on failure, result.focus names the field to
    // bring forward.
    const CompanyResult result = ::Entry自社情報(bookOf(G), gatherRecord());
    if (result.done) {
        // Every screen works with the new settings from here on.
        Load自社情報();
        // applyDateForm runs after Load自社情報 so the date box follows a year style just saved; in
        // the reverse order it would use the old setting.
        applyDateForm();
        showTab(kIdentityTab, txt顧客名);
    } else {
        focusField(result.focus);
    }
}

void CompanyScreen::Delete自社情報()
{
    Grid明細->commitPendingEdit();
    // Nothing changes unless the deletion reports done.
    if (!::Delete自社情報(bookOf(G), G).done) return;
    // With the stored record gone there is nothing to save over, so 登録 is allowed again.
    recordUnread_ = false;
    Clear自社情報();
}

void CompanyScreen::showTab(int index, QWidget* focus)
{
    SSTab1->setCurrentIndex(index);
    if (focus) focus->setFocus(Qt::TabFocusReason);
}

void CompanyScreen::focusField(CompanyField f)
{
    switch (f) {
    case CompanyField::None: break;
    case CompanyField::TaxDate: showTab(kSettingsTab, txt税実施); break;
    case CompanyField::Rate: showTab(kSettingsTab, txt税率); break;
    case CompanyField::Rate2: showTab(kSettingsTab, txt税率2); break;
    case CompanyField::SlipCounter: showTab(kSettingsTab, txt売上伝票番号MAX); break;
    case CompanyField::EstimateCounter: showTab(kSettingsTab, txt見積番号max); break;
    case CompanyField::MemoIndent: showTab(kSettingsTab, numメモインデント数); break;
    case CompanyField::ProductIndent: showTab(kSettingsTab, num商品インデント数); break;
    // For a margin error the paper page is shown and the frames are refreshed. The four margins
    // are then checked in order against ±kMarginLimit; the first one outside has its frame shown,
    // in case the paper choice hid it, and takes the focus. If none is outside, only the page
    // changes.
    case CompanyField::Margin:
        SSTab1->setCurrentIndex(kPaperTab);
        showTitleFrames();
        for (const char16_t* n : {u"txt売伝LeftMargin", u"txt売伝TopMargin", u"txt請求書LeftMargin", u"txt請求書TopMargin"}) {
            NumberBox* m = numberBox(QString::fromUtf16(n));
            const auto v = m->value();
            if (v && (*v < Currency::fromInt(-company::kMarginLimit) || *v > Currency::fromInt(company::kMarginLimit))) {
                m->parentWidget()->show();
                m->setFocus(Qt::TabFocusReason);
                break;
            }
        }
        break;
    }
}

// --- What leaving a box does -----------------------------------------------------

void CompanyScreen::postalBoxLeft()
{
    const QString zip = txt郵便番号->text();
    // An address already typed is never replaced.
    if (zip.isEmpty() || !txt住所1->text().isEmpty()) return;
    // The lookup code is what CutStr returns for "-" and 1, or the whole postal text when it
    // returns nothing.
    const QString code = CutStr(zip, QStringLiteral("-"), 1).value_or(zip);
    // With no match in G.gYubinFile the address box stays empty.
    if (const std::optional<QString> address = Seek住所with郵便番号(G.gYubinFile, code)) txt住所1->setText(*address);
}

// An indent outside 0 to 6: by the box's value, or by the text being typed
// (before the box has taken it).
bool CompanyScreen::indentOutOfRange(NumberBox* box, bool fromText) const
{
    // Unreadable text or an empty box gives nullopt and counts as in range. Example: typed "-1"
    // parses below zero, so the result is true; typed "abc" gives false.
    const std::optional<Currency> v = fromText ? Currency::parse(box->text().trimmed()) : box->value();
    return v && (*v < Currency() || *v > Currency::fromInt(company::kIndentMax));
}

void CompanyScreen::indentLeft(NumberBox* box)
{
    // Runs from the timer that eventFilter starts, after the focus has moved. An out-of-range
    // value becomes 0, and the focus is pulled back with all text selected, so the next typing
    // replaces it.
    if (!indentOutOfRange(box, false)) return;
    box->setValue(Currency());
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void CompanyScreen::showTitleFrames()
{
    Frm伝票タイトル指定->setVisible(company::slipTitlesShown(cmb売上伝票用紙->text()));
    Frm請求書タイトル->setVisible(company::invoiceTitlesShown(cmb請求書用紙->text()));
}

// --- Keys -----------------------------------------------------------------------------

// The key chain of the tax lists and the era list, and of the two check
// boxes that lead to another tab. True when the key was taken.
bool CompanyScreen::taxListKey(QKeyEvent* e, QWidget* focus)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool down = enter || e->key() == Qt::Key_Down;
    const bool up = e->key() == Qt::Key_Up;
    struct Step {
        QWidget* from;
        int downTab;
        QWidget* downTo;
        QWidget* upTo;
        bool list;  // a list: Delete and typed characters change nothing
    };
    // Each Up target lies on the same page as its from control, so Up only sets the focus, while
    // Down may cross pages. Example: Enter on cmb税処理 opens the settings page at txt税率, and Enter
    // on chkゼロ表示 opens the paper page at cmb売上伝票用紙.
    const Step steps[] = {
        {cmb税区分, kIdentityTab, cmb税端数, txt取引銀行3, true},
        {cmb税端数, kIdentityTab, cmb税処理, cmb税区分, true},
        {cmb税処理, kSettingsTab, txt税率, cmb税端数, true},
        {cmb年号, kSettingsTab, chk顧客登録, txt税率2, true},
        {chk単位登録, kIdentityTab, txt顧客名, chk敬称登録, false},
        {chkゼロ表示, kPaperTab, cmb売上伝票用紙, cmb年号, false},
    };
    for (const Step& s : steps) {
        if (focus != s.from) continue;
        if (down) {
            showTab(s.downTab, s.downTo);
            return true;
        }
        if (up) {
            s.upTo->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        const QString typed = e->text();
        // On the lists, Delete and any printable character are swallowed, so typing cannot change
        // the choice; on the check boxes, other keys pass through.
        if (s.list && (e->key() == Qt::Key_Delete || (!typed.isEmpty() && typed.at(0).isPrint()))) return true;
        return false;
    }
    return false;
}

bool CompanyScreen::previewKey(QKeyEvent* e)
{
    // masterKeys gets the first say; when it answers, its answer stands, whether the key was taken
    // or not.
    if (const auto taken = masterKeys(this, Grid明細).press(e)) return *taken;
    // Only unmodified keys go on, with the keypad flag ignored, so keypad Enter counts. Shift+Tab
    // is not plain, so an indent box left that way is checked through the focus-out path instead.
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!plain) return false;
    QWidget* focus = QApplication::focusWidget();
    if (taxListKey(e, focus)) return true;
    // An indent out of range is set to 0 and keeps the focus.
    const bool moves = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Down
                       || e->key() == Qt::Key_Up || e->key() == Qt::Key_Tab;
    // The check uses the typed text, not value(). Example: typing 9 and pressing Enter resets the
    // box to 0, selects it and keeps the focus.
    for (NumberBox* n : {numメモインデント数, num商品インデント数})
        if (focus == n && moves && indentOutOfRange(n, true)) {
            n->setValue(Currency());
            n->selectAll();
            return true;
        }
    return false;
}

bool CompanyScreen::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // A drop-down list or another window taking the focus for a while is
        // not leaving the box.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (obj == txt郵便番号) {
                postalBoxLeft();
            } else if (obj == cmb売上伝票用紙 || obj == cmb請求書用紙) {
                showTitleFrames();
            } else if (obj == numメモインデント数 || obj == num商品インデント数) {
                // The box takes its typed value as the focus leaves: look after that.
                auto* n = static_cast<NumberBox*>(obj);
                // singleShot(0) defers indentLeft to the event loop, after this focus change
                // completes, so its setFocus comes after the move has finished.
                QTimer::singleShot(0, this, [this, n] { indentLeft(n); });
            }
        }
    }
    // Every event, filtered or not, goes on to Screen::eventFilter; nothing is consumed here.
    return Screen::eventFilter(obj, e);
}
