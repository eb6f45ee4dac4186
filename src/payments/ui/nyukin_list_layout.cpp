// The payment list's layout: the period bar and the total beside it, the
// customer and order choices, the button bar with its keys, the list grid,
// the print choice panel, and the keys of the screen and its fields.
#include "nyukin_list.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "function_keys.h"
#include "inputs.h"
#include "list_screen.h"
#include "period_bar.h"
#include "picture_button.h"
#include "print_panel.h"
#include "screen_kit.h"
#include "shared_state.h"
#include "twips.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QAbstractItemView>
#include <QLabel>

PaymentListScreen::PaymentListScreen() : ListScreen(ScreenName::NyukinList, QStringLiteral("入金一覧"), 12000, 8640)
{
    buildTop();
    addListButtonBar(this,
                     {{u"cmd顧客参照", u"顧客", "customer", u"F3"}, {u"Command2", u"顧客50", "customer", u"F4"},
                      {u"cmd伝票", u"伝票", "slip", u"F8"}},
                     {.x = 150, .y = 1200, .w = 1080, .h = 780, .step = 1110});
    Grid明細 = addListGrid(this, QStringLiteral("Grid明細"), QStringLiteral("入金一覧"), 150, 2340, 11700, 6120, true);
    connect(Grid明細, &BoundGrid::cellDoubleClicked, this, [this](int, int) { cmd伝票(); });
    const PrintChoiceShape choice{.x = 4650, .y = 3600};
    SelEnt = addPrintChoicePanel(this, QStringLiteral("SelEnt"), QStringLiteral("Command1"), choice, [this](int i) { printChoice(i); });
    lblMsg = addReadingPanel(this, Grid明細);
    // Enter walks the period, the order and the customer round.
    setTabOrder(txt開始, txt終了);
    setTabOrder(txt終了, cmb表示順);
    setTabOrder(cmb表示順, cmb顧客名);
    setTabOrder(cmb顧客名, Grid明細);
    connectButtons();
}

void PaymentListScreen::buildTop()
{
    const PeriodBarShape period{.x = 1455, .y = 135, .width = {3930, 5880}, .caption = QStringLiteral("期間"), .startX = 660,
        .boxWidth = {1320, 2370}, .endX = {2505, 3420}, .tildeX = {2160, 3150}, .monthY = 135, .beforeX = 150, .nextX = 765,
        .monthWidth = 600};
    makePeriod(period);

    totalFrame_ = new QWidget(this);
    totalFrame_->setObjectName(QStringLiteral("ImFrame3D2"));
    addLabel(totalFrame_, QStringLiteral("入金合計"), 60, 45, 900, 330);
    txt合計 = new NumberBox(totalFrame_);
    txt合計->setObjectName(QStringLiteral("txt合計"));
    txt合計->setReadOnly(true);
    txt合計->setFocusPolicy(Qt::NoFocus);
    txt合計->setAlignment(Qt::AlignRight);
    txt合計->setGeometry(twRect(960, 45, 1920, 360));
    applyDateForm();

    PictureButton* hint = addPictureButton(this, QStringLiteral("cmdHint"), QString(), QStringLiteral("hint"), 11310, 135, 540, 480);
    hint->setFocusPolicy(Qt::ClickFocus);

    addLabel(this, QStringLiteral("顧客名"), 150, 735, 870, 330);
    cmb顧客名 = addComboBox(this, QStringLiteral("cmb顧客名"), false, 1050, 690, 4800, 360);
    cmb顧客名->setMaxChars(40);
    chosen_ = new ListCustomerChoice(cmb顧客名);
    addLabel(this, QStringLiteral("表示順"), 6150, 735, 800, 330);
    cmb表示順 = addComboBox(this, QStringLiteral("cmb表示順"), true, 6960, 690, 1500, 360);
    // The screen moves the focus from these two itself.
    for (ComboBox* c : {cmb顧客名, cmb表示順}) c->setEnterMovesOn(false);
}

// The period's date form; the total stands right of the period.
void PaymentListScreen::applyDateForm()
{
    period_->applyDateForm();
    totalFrame_->setGeometry(twRect(PeriodBar::eraDates() ? 7400 : 5445, 135, 3000, 450));
}

// --- Keys ------------------------------------------------------------------------

bool PaymentListScreen::escapeKey()
{
    return escape({SelEnt}, cmb顧客名);
}

// The customer and order boxes: Enter and Right move on (customer → start
// date, order → customer), Left in the order box goes back to the end date,
// Delete does nothing in either.
bool PaymentListScreen::fieldKey(QKeyEvent* e)
{
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    QWidget* focus = QApplication::focusWidget();
    const bool inCustomer = focus && (focus == cmb顧客名 || cmb顧客名->isAncestorOf(focus));
    const bool inOrder = focus == cmb表示順;
    if (!inCustomer && !inOrder) return false;
    // An open drop-down list takes its keys itself.
    if ((inCustomer ? cmb顧客名 : cmb表示順)->view()->isVisible()) return false;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Right:
        (inCustomer ? static_cast<QWidget*>(txt開始) : static_cast<QWidget*>(cmb顧客名))->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Left:
        if (inOrder) {
            txt終了->setFocus(Qt::BacktabFocusReason);
            return true;
        }
        return false;
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}
