// The sales list's layout: the customer name box, the period bar, the seven
// figures, the button bar with its keys, the list grid, the invoice and
// print choice panels, and the keys of the screen and its fields.
#include "uriage_list.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "function_keys.h"
#include "inputs.h"
#include "left_box.h"
#include "list_screen.h"
#include "period_bar.h"
#include "picture_button.h"
#include "print_panel.h"
#include "screen_kit.h"
#include "shared_state.h"
#include "twips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

SalesListScreen::SalesListScreen() : ListScreen(ScreenName::UriageList, QStringLiteral("売上一覧"), 11550, 7800)
{
    buildTop();
    buildFigures();
    addListButtonBar(this,
                     {{u"cmd顧客参照", u"顧客", "customer", u"F3"}, {u"cmd顧客参照50", u"顧客50", "customer", u"F4"},
                      {u"cmd請求書", u"請求書", "billing", u"F6"}, {u"cmd売上伝票", u"伝票", "slip", u"F8"}},
                     {.x = 150, .y = 1650, .w = 1050, .h = 780, .step = 1110, .menuCaption = u"ﾒﾆｭｰ"});
    Grid売上一覧 = addListGrid(this, QStringLiteral("Grid売上一覧"), QStringLiteral("売上一覧"), 150, 2790, 11250, 4860, true);
    connect(Grid売上一覧, &BoundGrid::cellDoubleClicked, this, [this](int, int) { cmd売上伝票(); });
    // The invoice and the print choices, one over the other.
    const PrintChoiceShape choice{.x = 4425, .y = 3900};
    Cn請求書印刷 = addPrintChoicePanel(this, QStringLiteral("Cn請求書印刷"), QStringLiteral("cmd請求書印刷"), choice,
                                       [this](int i) { cmd請求書印刷(i); });
    SelEnt = addPrintChoicePanel(this, QStringLiteral("SelEnt"), QStringLiteral("Command1"), choice, [this](int i) { printChoice(i); });
    lblMsg = addReadingPanel(this, Grid売上一覧);
    // Enter walks the name, the start and the end.
    setTabOrder(cmb顧客名, txt開始);
    setTabOrder(txt開始, txt終了);
    setTabOrder(txt終了, Grid売上一覧);
    connectButtons();
}

void SalesListScreen::buildTop()
{
    addLabel(this, QStringLiteral("顧客名"), 150, 150, 720, 330, QStringLiteral("Label8"));
    cmb顧客名 = addComboBox(this, QStringLiteral("cmb顧客名"), true, 900, 135, 3300, 360);
    // The screen moves the focus from the name box itself.
    cmb顧客名->setEnterMovesOn(false);
    OnBoxLeft(cmb顧客名, [this] { nameLeft(); });
    chosen_ = new ListCustomerChoice(cmb顧客名);

    const PeriodBarShape period{.x = 5490, .y = 90, .width = {4185, 5880}, .caption = QStringLiteral("期間"),
        .captionName = QStringLiteral("Label9"), .startX = 660, .boxWidth = {1305, 2370}, .endX = {2340, 3405},
        .tildeX = {2010, 3075}, .startField = QStringLiteral("開始日付"), .endField = QStringLiteral("終了日付"), .monthY = 90,
        .beforeX = 4290, .nextX = 4860};
    makePeriod(period);

    PictureButton* hint = addPictureButton(this, QStringLiteral("cmdHint"), QString(), QStringLiteral("hint"), 10860, 660, 540, 480);
    hint->setFocusPolicy(Qt::ClickFocus);
}

void SalesListScreen::buildFigures()
{
    const struct {
        const char16_t* caption;
        const char16_t* name;
        NumberBox** box;
        int x, y;
    } figures[] = {
        {u"  繰越額", u"txt繰越", &txt繰越, 150, 690},       {u"  売上計  ", u"txt売上計", &txt売上計, 2850, 690},
        {u"税  計  ", u"txt税計", &txt税計, 5550, 690},      {u"  入金額", u"txt入金額", &txt入金額, 150, 1140},
        {u"  入金値引", u"txt入金値引", &txt入金値引, 2850, 1140}, {u"  残  高 ", u"txt残高", &txt残高, 5550, 1140},
        {u"  売伝数 ", u"txt伝票枚数", &txt伝票枚数, 8250, 1140},
    };
    for (const auto& f : figures) {
        addLabel(this, QString::fromUtf16(f.caption), f.x, f.y + 15, 900, 330);
        auto* box = new NumberBox(this);
        box->setObjectName(QString::fromUtf16(f.name));
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setAlignment(Qt::AlignRight);
        box->setDisplayFormat(QStringLiteral("#,##0"));
        box->setGeometry(twRect(f.x + 930, f.y, 1680, 360));
        *f.box = box;
    }
}

NumberBox* SalesListScreen::figureBox(const QString& name) const { return findChild<NumberBox*>(name); }

// --- Keys ------------------------------------------------------------------------

bool SalesListScreen::escapeKey()
{
    return escape({Cn請求書印刷, SelEnt}, cmb顧客名);
}

// The name box: Enter moves to the start date, Delete does nothing. The end
// date: Enter reads the list (endEntered), Down goes to the name box, Left
// back to the start.
bool SalesListScreen::fieldKey(QKeyEvent* e)
{
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    QWidget* focus = QApplication::focusWidget();
    if (focus == cmb顧客名) {
        // An open drop-down list takes its keys itself.
        if (cmb顧客名->view()->isVisible()) return false;
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            txt開始->setFocus(Qt::TabFocusReason);
            return true;
        case Qt::Key_Delete:
            return true;
        default:
            return false;
        }
    }
    return endDateKey(e, cmb顧客名, [this] { endEntered(); });
}
