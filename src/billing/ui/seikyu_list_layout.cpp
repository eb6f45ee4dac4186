// The billing list's layout: the closing day and the period bar, the button
// bar with its keys, the list grid with its tick column, the print panel,
// and the keys of the screen and its fields.
#include "seikyu_list.h"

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

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

BillingListScreen::BillingListScreen() : ListScreen(ScreenName::SeikyuList, QStringLiteral("請求一覧"), 10005, 6030)
{
    buildTop();
    addListButtonBar(this,
                     {{u"cmd元帳", u"売上一覧", "list", u"F8"}, {u"cmd全選択", u"全選択", "edit", u"F11"},
                      {u"cmd全解除", u"全解除", "edit", u"F12"}},
                     {.x = 150, .y = 870, .w = 1000, .h = 780, .step = 1080});
    buildGrid();
    printOptions_ = new PrintOptionPanel(
        this, QStringLiteral("Sel印刷"), 3000, 2250,
        {QStringLiteral("請求書一括印刷"), QStringLiteral("請求リスト"), QStringLiteral("請求リストプレビュー")},
        QStringLiteral("opt印刷選択"), [this] { startPrint(); }, [this] { closePrintPanel(); });
    Sel印刷 = printOptions_->frame();
    lblMsg = addReadingPanel(this, Grid請求一覧);
    // Enter and the arrows walk the closing day and the period round.
    setTabOrder(txt締日, txt開始);
    setTabOrder(txt開始, txt終了);
    setTabOrder(txt終了, Grid請求一覧);
    connectButtons();
}

void BillingListScreen::buildTop()
{
    addLabel(this, QStringLiteral("締　日"), 1380, 0, 720, 240);
    txt締日 = addTextBox(this, QStringLiteral("txt締日"), CharClass::HalfWidth, 4, 1380, 240, 720, 360);
    txt締日->setAlignment(Qt::AlignRight);
    // The screen moves on from the closing day itself (Enter also reads).
    txt締日->setEnterMovesOn(false);
    KeepImeOffOnFocus(txt締日);

    const PeriodBarShape period{.x = 2220, .y = 180, .width = {4230, 6345}, .caption = QStringLiteral("期 間"),
        .captionX = 120, .captionWidth = 840, .startX = 1080, .boxWidth = {1335, 2325}, .endX = {2775, 3840},
        .tildeX = {2460, 3465}, .startField = QStringLiteral("開始日付"), .endField = QStringLiteral("終了日付"), .monthY = 150,
        .beforeX = 150, .nextX = 720};
    makePeriod(period);

    QLabel* title = addLabel(this, QStringLiteral("請求一覧"), 7500, 30, 2250, 390, QStringLiteral("Label1"));
    title->setFont(pGothic(14, true));
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PictureButton* hint = addPictureButton(this, QStringLiteral("cmdHint"), QString(), QStringLiteral("hint"), 9420, 420, 450, 390);
    hint->setFocusPolicy(Qt::ClickFocus);
}

void BillingListScreen::buildGrid()
{
    Grid請求一覧 = addListGrid(this, QStringLiteral("Grid請求一覧"), QStringLiteral("請求一覧"), 150, 1950, 9705, 3930, false);
    // Typing changes nothing: the names and amounts are read only, and the
    // tick column takes a click or the space bar, never a typed value.
    Grid請求一覧->keyPress = [](const QString& text) { return text != QStringLiteral(" "); };
    // A tick stores on (1) or off (0), nothing else.
    Grid請求一覧->beforeColUpdate = [](int, int col, QVariant& value) {
        if (col != kPrn) return true;
        if (value.isNull() || (value.toLongLong() != 0 && value.toLongLong() != 1)) {
            value = dbBool(false);
            return false;
        }
        return true;
    };
    connect(Grid請求一覧, &BoundGrid::cellDoubleClicked, this, [this](int, int col) {
        if (col != kPrn) cmd元帳();
    });
}

QRadioButton* BillingListScreen::printOption(int index) const { return printOptions_->option(index); }

// --- Keys ------------------------------------------------------------------------

// The closing day: Enter moves to the start date and reads, Down moves to
// the start date, Up to the end date. The end date: Enter and Down go to
// the closing day (the tab order's round), Left to the start date.
bool BillingListScreen::fieldKey(QKeyEvent* e)
{
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    QWidget* focus = QApplication::focusWidget();
    if (focus == txt締日) {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            txt開始->setFocus(Qt::TabFocusReason);
            cmd読込();
            return true;
        case Qt::Key_Down:
            txt開始->setFocus(Qt::TabFocusReason);
            return true;
        case Qt::Key_Up:
            txt終了->setFocus(Qt::BacktabFocusReason);
            return true;
        default:
            return false;
        }
    }
    return endDateKey(e, txt締日, [this] { txt締日->setFocus(Qt::TabFocusReason); });
}
