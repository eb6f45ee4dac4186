// The payment slip screen's commands: the buttons and their keys, reading,
// saving, deleting and clearing the day, the day steps, leaving the date
// box, the customer lookups into the current row, the hand-overs to the
// payment list and the sales list, and what the screen does when it is
// loaded and activated.
#include "nden.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "clock.h"
#include "code_helpers.h"
#include "customer_table.h"
#include "function_keys.h"
#include "inputs.h"
#include "messages.h"
#include "payment_handover.h"
#include "picture_button.h"
#include "screen_kit.h"
#include "shared_state.h"
#include "write_guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

void PaymentSlipScreen::connectButtons()
{
    auto on = [this](const QString& name, auto f) { connect(button(name), &PictureButton::clicked, this, f); };
    on(QStringLiteral("cmd読込"), [this] { cmd読込(); });
    on(QStringLiteral("cmd戻る"), [this] { BackForm(this); });
    on(QStringLiteral("cmdメニュー"), [this] { ShowMenu(this); });
    on(QStringLiteral("cmd顧客参照"), [this] { lookUpCustomer(false); });
    on(QStringLiteral("cmd顧客参照50"), [this] { lookUpCustomer(true); });
    on(QStringLiteral("cmd登録"), [this] { Entry入金伝票(); });
    on(QStringLiteral("cmd削除"), [this] { Delete入金伝票(); });
    on(QStringLiteral("cmd入金一覧"), [this] { openPaymentList(); });
    on(QStringLiteral("cmd元帳"), [this] { openSalesList(); });
    on(QStringLiteral("cmdクリア"), [this] {
        Clear入金伝票();
        txt日付->setFocus();
    });
    on(QStringLiteral("cmd行削除"), [this] { DeleteLine(); });
    on(QStringLiteral("cmd閉じる"), [this] { CloseForm(this); });
    on(QStringLiteral("cmdMonBef"), [this] { cmdMonBef(); });
    on(QStringLiteral("cmdMonNext"), [this] { cmdMonNext(); });
    on(QStringLiteral("cmdHint"), [this] { ShowHint(this, QStringLiteral("cmdHint")); });
}

// --- Load and activation ---------------------------------------------------------

void PaymentSlipScreen::FormInit()
{
    applyDateForm();
    setGridColumns();
}

void PaymentSlipScreen::onLoad()
{
    FormInit();
    Clear入金伝票();
    setWindowTitle(screenCaption(QStringLiteral("入金伝票  ")));
    // The sales list's hand-over is offered once that list is part of the program.
    button(QStringLiteral("cmd元帳"))->setEnabled(ScreenRegistry::isRegistered(ScreenName::UriageList));
    txt日付->setFocus();
}

void PaymentSlipScreen::onActivate()
{
    // The sales list (its 売上伝票 button) and the payment list (伝票) hand over a day.
    if (const auto day = Take入金日HandOver()) {
        txt日付->setDate(*day);
        cmd読込();
    }
}

// --- Clearing, reading, saving, deleting -----------------------------------------

void PaymentSlipScreen::Clear入金伝票()
{
    FormInit();
    RunWrite(QStringLiteral("入金伝票の明細"), [] {
        Db work = Db::open(G.gWorkFile, DbKind::Work);
        Write入金伝票Work(work, {});
    });
    Grid入金->refresh();
    txt日付->setDate(Clock::today());
    AddCmdin入金伝票();
    Calc入金伝票();
    txt合計->setValue(std::nullopt);
    readDate_.reset();
    unreadDate_.reset();
    edited_ = false;
    goBack_.reset();
}

void PaymentSlipScreen::AddCmdin入金伝票()
{
    // The lists are read from the data file into the work file's scratch
    // tables: lists that cannot be filled stay as they were, and the
    // operator hears of what could not be read.
    RunRead(QStringLiteral("入金伝票の選択リスト"), [] {
        Db work = OpenPaymentWork(bookOf(G));
        ::AddCmdin入金伝票(work);
    });
}

void PaymentSlipScreen::Read入金伝票()
{
    const auto date = txt日付->date();
    if (!date) return;
    // A day that cannot be read leaves the grid as it was; the operator has been told.
    if (!::Read入金伝票(bookOf(G), *date)) {
        if (!readDate_) unreadDate_ = *date;
        return;
    }
    readDate_ = *date;
    unreadDate_.reset();
    edited_ = false;
    goBack_.reset();
    Grid入金->refresh();
    Calc入金伝票();
    Grid入金->setCurrentCell(0, k金種);
    Grid入金->setFocus();
}

void PaymentSlipScreen::cmd読込()
{
    BusyScope busy(*lblMsg, kBusyReading);
    Read入金伝票();
}

std::optional<入金伝票> PaymentSlipScreen::gatherSlip()
{
    入金伝票 slip;
    if (const auto d = txt日付->date()) slip.日付 = *d;
    const bool read = RunRead(QStringLiteral("入金伝票の明細"), [&] {
        Db work = Db::open(G.gWorkFile, DbKind::Work);
        slip.明細 = Read入金伝票Work(work);
    });
    if (!read) return std::nullopt;
    return slip;
}

void PaymentSlipScreen::Entry入金伝票()
{
    Grid入金->commitPendingEdit();
    if (!dayIsHeld()) return;
    if (!lookUpUnreadNames()) return;
    const std::optional<入金伝票> slip = gatherSlip();
    if (!slip) return;
    const PaymentResult r = ::Entry入金伝票(bookOf(G), G, *slip);
    if (!r.done) {
        focusResult(r);
        return;
    }
    Clear入金伝票();
    txt日付->setFocus();
}

void PaymentSlipScreen::Delete入金伝票()
{
    Grid入金->commitPendingEdit();
    if (!dayIsHeld()) return;
    const std::optional<入金伝票> slip = gatherSlip();
    if (!slip) return;
    const PaymentResult r = ::Delete入金伝票(bookOf(G), G, *slip);
    if (!r.done) {
        focusResult(r);
        return;
    }
    Clear入金伝票();
    txt日付->setFocus();
}

void PaymentSlipScreen::focusResult(const PaymentResult& r)
{
    switch (r.focus) {
    case PaymentField::None:
        break;
    case PaymentField::Date:
        txt日付->setFocus();
        break;
    case PaymentField::Grid:
        Grid入金->setFocus();
        break;
    case PaymentField::CustomerName:
    case PaymentField::Amount:
        Grid入金->setCurrentCell(std::max(r.row, 0), r.focus == PaymentField::Amount ? k入金額 : k名称);
        Grid入金->setFocus();
        break;
    }
}

// --- The date --------------------------------------------------------------------

// Leaving the date box: an empty box takes today; a date other than the
// one the grid holds is read, and the cursor goes to the grid's name.
void PaymentSlipScreen::dateLeft()
{
    if (!txt日付->date()) txt日付->setDate(Clock::today());
    const QDate d = *txt日付->date();
    if (readDate_ == d) return;
    if (unreadDate_ == d && edited_) {
        readDayKeepingTyped(d);
        return;
    }
    // Typed payments give way to another day only after the question (No
    // puts the day they were typed for back in the box).
    if (edited_ && !ShowMsg読込確認(入金日表示(d, G) + QStringLiteral(" の入金伝票"))) {
        if (readDate_) txt日付->setDate(*readDate_);
        Grid入金->setFocus();
        return;
    }
    readShownDate();
}

// Reads the day the date box shows, the cursor then on the grid's name.
void PaymentSlipScreen::readShownDate()
{
    cmd読込();
    QWidget* now = QApplication::focusWidget();
    if (!now || now == Grid入金 || Grid入金->isAncestorOf(now)) {
        Grid入金->setCurrentCell(0, k名称);
        Grid入金->setFocus();
    }
}

bool PaymentSlipScreen::dayIsHeld()
{
    if (!txt日付->takeInput()) return false;  // text that is no date: the box has beeped
    const auto date = txt日付->date();
    // An empty box: the commands themselves do nothing.
    if (!date || date == readDate_) return true;
    if (date == unreadDate_ && edited_) return readDayKeepingTyped(*date);
    if (edited_ && !ShowMsg読込確認(入金日表示(*date, G) + QStringLiteral(" の入金伝票"))) {
        if (readDate_) txt日付->setDate(*readDate_);
        Grid入金->setFocus();
        return false;
    }
    readShownDate();
    return false;
}

bool PaymentSlipScreen::readDayKeepingTyped(const QDate& day)
{
    std::vector<入金明細> stored, typed;
    bool read = false;
    {
        BusyScope busy(*lblMsg, kBusyReading);
        read = RunRead(QStringLiteral("入金伝票"), [&] {
            Db data = bookOf(G).openData();
            stored = ::Read入金伝票(data, day);
            Db work = Db::open(G.gWorkFile, DbKind::Work);
            typed = Read入金伝票Work(work);
        });
    }
    if (!read) return false;
    if (stored.empty()) {
        readDate_ = day;
        unreadDate_.reset();
        return true;
    }
    // The typed rows first: the first stored row names its customer, so no
    // typed row takes a stored customer for its own.
    std::vector<入金明細> rows = std::move(typed);
    for (入金明細& r : stored) rows.push_back(std::move(r));
    // The day counts as read only once its stored payments are on the
    // screen: a save of a day not shown whole would delete what it lacks.
    const bool shown = RunWrite(QStringLiteral("入金伝票の明細"), [&] {
        Db work = Db::open(G.gWorkFile, DbKind::Work);
        Write入金伝票Work(work, rows);
    });
    if (!shown) return false;
    readDate_ = day;
    unreadDate_.reset();
    Grid入金->refresh();
    Calc入金伝票();
    ShowMsg読込直し(入金日表示(day, G) + QStringLiteral(" の入金伝票"), QStringLiteral("入金伝票"));
    Grid入金->setFocus();
    return false;
}

void PaymentSlipScreen::cmdMonBef() { stepDay(-1); }
void PaymentSlipScreen::cmdMonNext() { stepDay(1); }

// The slip of the day before or after, whether or not it has payments;
// edits not saved are given up, as a read of another day does.
void PaymentSlipScreen::stepDay(int days)
{
    const auto date = txt日付->date();
    if (!date) return;
    const QDate d = date->addDays(days);
    if (d < txt日付->minimum() || d > txt日付->maximum()) return;
    BusyScope busy(*lblMsg, kBusyReading);
    txt日付->setDate(d);
    txt合計->setValue(std::nullopt);
    Read入金伝票();
}

// --- Lookups and hand-overs ------------------------------------------------------

void PaymentSlipScreen::lookUpCustomer(bool byKana)
{
    Grid入金->commitPendingEdit();
    const std::optional<CustomerCode> pick = byKana ? PickCustomerByKana() : PickCustomer();
    // A payment takes codes up to 最大コード: a longer one is told and not taken.
    const std::optional<CustomerCode> picked = pick ? DocumentCustomerCode(*pick) : std::nullopt;
    std::optional<CustomerRecord> customer;
    // The picked code is loaded here as a typed name is: its customer's name.
    if (picked) RunRead(QStringLiteral("顧客マスタ"), [&] { customer = ReadCustomer(bookOf(G), *picked); });
    if (customer) placeCustomer(*picked, customer->名称);
    else Grid入金->setCurrentCell(std::max(Grid入金->row(), 0), k名称);
    Grid入金->setFocus();
}

std::optional<std::pair<CustomerCode, QString>> PaymentSlipScreen::rowCustomer()
{
    const int row = Grid入金->row();
    if (row < 0) return std::nullopt;
    for (int r = std::min(row, Grid入金->rowCount() - 1); r >= 0; --r) {
        const QVariant code = Grid入金->value(r, QStringLiteral("顧客コード"));
        if (!code.isNull())
            return std::make_pair(CustomerCode(code.toLongLong()),
                                  Grid入金->value(r, QStringLiteral("名称")).toString());
    }
    return std::nullopt;
}

// 入金一覧: the payment list on the row's customer and the billing period
// around the day; without a customer the list keeps what it shows.
void PaymentSlipScreen::openPaymentList()
{
    Grid入金->commitPendingEdit();
    const auto customer = rowCustomer();
    const QDate day = txt日付->date().value_or(QDate());
    if (!SetListHandOver(customer ? std::optional(customer->first) : std::nullopt, customer ? customer->second : QString(), day))
        return;
    OpenForm(this, ScreenName::NyukinList, false);
}

// 売上一覧: the sales list on the row's customer and the billing period
// around the day; nothing without a customer or a date.
void PaymentSlipScreen::openSalesList()
{
    Grid入金->commitPendingEdit();
    const auto customer = rowCustomer();
    const auto day = txt日付->date();
    if (!customer || !day) return;
    if (!SetListHandOver(customer->first, customer->second, *day)) return;
    OpenForm(this, ScreenName::UriageList, false);
}

// --- Keys ------------------------------------------------------------------------

bool PaymentSlipScreen::previewKey(QKeyEvent* e)
{
    const FunctionKeys keys(this, {
        {Qt::Key_F1, u"cmd戻る"}, {Qt::Key_F2, u"cmdメニュー"}, {Qt::Key_F3, u"cmd顧客参照"}, {Qt::Key_F4, u"cmd顧客参照50"},
        {Qt::Key_F5, u"cmd登録"}, {Qt::Key_F6, u"cmd削除"}, {Qt::Key_F7, u"cmd入金一覧"}, {Qt::Key_F8, u"cmd元帳"},
        {Qt::Key_F9, u"cmdクリア"}, {Qt::Key_F12, u"cmd行削除"},
    });
    if (const auto taken = keys.press(e)) return *taken;
    switch (e->key()) {
    case Qt::Key_Escape:
        if (Grid入金->isEditing() || txt日付->isCalendarVisible()) return false;  // Esc first leaves the cell or the calendar
        ScreenRegistry::unload(this);
        return true;
    default:
        return false;
    }
}

bool PaymentSlipScreen::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == txt日付 && e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // The calendar or another window taking the focus for a while is not leaving the box.
        // The box takes what was typed when it sees the focus go; the leave
        // rule runs after that.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            QTimer::singleShot(0, this, [this] { dateLeft(); });
    }
    if (obj == Grid入金 && e->type() == QEvent::FocusIn) {
        const int col = Grid入金->col();
        OnOffIme(Grid入金, col == k名称 || col == k金種);
    }
    return Screen::eventFilter(obj, e);
}
