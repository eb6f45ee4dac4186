// The payment slip screen's layout: the day-step buttons, the date and the
// totals at the top, the banner, the button bar with its keys, the grid,
// and the date form of the company's year setting.
#include "nden.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "inputs.h"
#include "ledger.h"
#include "picture_button.h"
#include "screen_kit.h"
#include "entry_screen.h"
#include "twips.h"

#include <QLabel>

// The parts are built in order: top, buttons, grid. The tab order and the busy panel need both
// txt日付 and Grid入金, so they come after buildGrid. Buttons are connected last, once they all exist.
PaymentSlipScreen::PaymentSlipScreen() : Screen(ScreenName::Nden)
{
    setWindowTitle(QStringLiteral("入金伝票"));
    // The size is given in twips: 10380 × 7620.
    setSizeTwips(10380, 7620);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(p);
    setAutoFillBackground(true);
    buildTop();
    buildButtons();
    buildGrid();
    setTabOrder(txt日付, Grid入金);
    lblMsg = new BusyPanel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setCentredOver(Grid入金);
    connectButtons();
}

void PaymentSlipScreen::buildTop()
{
    // The two day-step buttons are 600 twips wide. They sit at x 150 and 765, which leaves a
    // 15-twip gap between them.
    PictureButton* before = addPictureButton(this, QStringLiteral("cmdMonBef"), QString(), QStringLiteral("back"), 150, 135, 600, 450);
    before->setToolTip(QStringLiteral("前伝票"));
    PictureButton* next = addPictureButton(this, QStringLiteral("cmdMonNext"), QString(), QStringLiteral("forward"), 765, 135, 600, 450);
    next->setToolTip(QStringLiteral("次伝票"));

    const DateFrame date = AddDateFrame(this, QStringLiteral("fra日付"));
    dateFrame_ = date.frame;
    txt日付 = date.box;
    // A payment is a ledger row: its date lies within the ledger's dates.
    txt日付->setRange(firstLedgerDate(), lastLedgerDate());
    // The screen's own eventFilter sees the date box's events before the box does.
    txt日付->installEventFilter(this);

    totalFrame_ = new QWidget(this);
    totalFrame_->setObjectName(QStringLiteral("fra合計"));
    addLabel(totalFrame_, QStringLiteral("入金合計"), 60, 45, 900, 330);
    // Builds a read-only, right-aligned number box inside the total frame. It takes no focus, sits
    // at y 45 and is 360 high. Only the x position and width vary: 960/1500 for the total,
    // 3480/660 for the count.
    auto number = [this](const QString& name, const QString& format, int x, int w) {
        auto* n = new NumberBox(totalFrame_);
        n->setObjectName(name);
        n->setDisplayFormat(format);
        n->setReadOnly(true);
        n->setFocusPolicy(Qt::NoFocus);
        n->setAlignment(Qt::AlignRight);
        n->setGeometry(twRect(x, 45, w, 360));
        return n;
    };
    txt合計 = number(QStringLiteral("txt合計"), QStringLiteral("#,##0"), 960, 1500);
    addLabel(totalFrame_, QStringLiteral("入金件数"), 2580, 45, 900, 330);
    num入金件数 = number(QStringLiteral("num入金件数"), QStringLiteral("#,##0"), 3480, 660);
    // applyDateForm positions both dateFrame_ and totalFrame_, so it can run only after both are
    // created.
    applyDateForm();

    PictureButton* hint = addPictureButton(this, QStringLiteral("cmdHint"), QString(), QStringLiteral("hint"), 9690, 135, 540, 480);
    // With ClickFocus, these buttons react to the mouse, but Tab and Enter skip them.
    for (PictureButton* b : {before, next, hint}) b->setFocusPolicy(Qt::ClickFocus);

    Label3 = addLabel(this, QStringLiteral("入金伝票"), 150, 690, 3000, 480, QStringLiteral("Label3"));
    Label3->setFont(pGothic(16, true));
}

void PaymentSlipScreen::buildButtons()
{
    const QList<PictureButton*> bar = addButtonRow(
        this,
        {{u"cmd読込", u"読込", "search"}, {u"cmd戻る", u"戻る", "back", u"F1"}, {u"cmdメニュー", u"ﾒﾆｭｰ", "menu", u"F2"},
         {u"cmd顧客参照", u"顧客", "customer", u"F3"}, {u"cmd顧客参照50", u"顧客50", "customer", u"F4"},
         {u"cmd登録", u"登録", "save", u"F5"}, {u"cmd削除", u"削除", "delete", u"F6"},
         {u"cmd入金一覧", u"入金一覧", "list", u"F7"}, {u"cmd元帳", u"売上一覧", "list", u"F8"},
         {u"cmdクリア", u"クリア", "clear", u"F9"}, {u"cmd行削除", u"行削除", "delete", u"F12"},
         {u"cmd閉じる", u"閉じる", "close", u"ESC"}},
        150, 1260, 810, 780, 840);
    for (PictureButton* b : bar) {
        b->setFont(pGothic(9));
        // The keys run the buttons; Enter walks the date and the grid.
        b->setFocusPolicy(Qt::ClickFocus);
    }
}

// Finds a child button by its object name, searching the screen's whole widget tree. It returns
// nullptr when no such name exists.
PictureButton* PaymentSlipScreen::button(const QString& name) const { return findChild<PictureButton*>(name); }

// Lays out for the company's date form. The western form is narrower, so the total frame starts at
// x 3570 instead of 4605.
void PaymentSlipScreen::applyDateForm()
{
    const bool western = WesternDates();
    PlaceDateFrame({dateFrame_, txt日付}, western, 1455, {2050, 3105}, {1320, 2340});
    totalFrame_->setGeometry(twRect(western ? 3570 : 4605, 135, 4200, 450));
}
