// The billing list's layout: the month buttons, the closing day and the
// period, the button bar with its keys, the list grid with its tick column,
// the print panel, the date form of the company's year setting, and the
// keys of the screen and its fields.
#include "seikyu_list.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "function_keys.h"
#include "inputs.h"
#include "picture_button.h"
#include "screen_kit.h"
#include "shared_state.h"
#include "twips.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>

BillingListScreen::BillingListScreen() : Screen(ScreenName::SeikyuList)
{
    setWindowTitle(QStringLiteral("請求一覧"));
    setSizeTwips(10005, 6030);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(p);
    setAutoFillBackground(true);
    buildTop();
    buildButtons();
    buildGrid();
    buildPrintPanel();
    lblMsg = new BusyPanel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setCentredOver(Grid請求一覧);
    // Enter and the arrows walk the closing day and the period round.
    setTabOrder(txt締日, txt開始);
    setTabOrder(txt開始, txt終了);
    setTabOrder(txt終了, Grid請求一覧);
    connectButtons();
}

void BillingListScreen::buildTop()
{
    PictureButton* before = addPictureButton(this, QStringLiteral("cmdMonBef"), QString(), QStringLiteral("back"), 150, 150, 540, 450);
    before->setToolTip(QStringLiteral("前月"));
    PictureButton* next = addPictureButton(this, QStringLiteral("cmdMonNext"), QString(), QStringLiteral("forward"), 720, 150, 540, 450);
    next->setToolTip(QStringLiteral("次月"));

    addLabel(this, QStringLiteral("締　日"), 1380, 0, 720, 240);
    txt締日 = addTextBox(this, QStringLiteral("txt締日"), CharClass::HalfWidth, 4, 1380, 240, 720, 360);
    txt締日->setAlignment(Qt::AlignRight);
    // The screen moves on from the closing day itself (Enter also reads).
    txt締日->setEnterMovesOn(false);
    txt締日->installEventFilter(this);

    periodFrame_ = new QWidget(this);
    periodFrame_->setObjectName(QStringLiteral("ImFrame3D3"));
    addLabel(periodFrame_, QStringLiteral("期 間"), 120, 45, 840, 330);
    txt開始 = new DateBox(periodFrame_);
    txt開始->setObjectName(QStringLiteral("txt開始"));
    txt開始->setFieldName(QStringLiteral("開始日付"));
    tilde_ = addLabel(periodFrame_, QStringLiteral("～"), 0, 45, 300, 330, QStringLiteral("Label15"));
    txt終了 = new DateBox(periodFrame_);
    txt終了->setObjectName(QStringLiteral("txt終了"));
    txt終了->setFieldName(QStringLiteral("終了日付"));
    for (DateBox* d : {txt開始, txt終了}) d->installEventFilter(this);
    applyDateForm();

    QLabel* title = addLabel(this, QStringLiteral("請求一覧"), 7500, 30, 2250, 390, QStringLiteral("Label1"));
    title->setFont(pGothic(14, true));
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PictureButton* hint = addPictureButton(this, QStringLiteral("cmdHint"), QString(), QStringLiteral("hint"), 9420, 420, 450, 390);
    for (PictureButton* b : {before, next, hint}) b->setFocusPolicy(Qt::ClickFocus);
}

void BillingListScreen::buildButtons()
{
    const QList<PictureButton*> bar = addButtonRow(
        this,
        {{u"cmd_ENT", u"読込", "search"}, {u"cmd戻る", u"戻る", "back", u"F1"}, {u"cmdメニュー", u"メニュー", "menu", u"F2"},
         {u"cmd印刷", u"印刷", "print", u"F7"}, {u"cmd元帳", u"売上一覧", "list", u"F8"},
         {u"cmdクリア", u"クリア", "clear", u"F9"}, {u"cmd全選択", u"全選択", "edit", u"F11"},
         {u"cmd全解除", u"全解除", "edit", u"F12"}, {u"cmd閉じる", u"閉じる", "close", u"ESC"}},
        150, 870, 1000, 780, 1080);
    for (PictureButton* b : bar) {
        b->setFont(pGothic(9.75));
        b->setFocusPolicy(Qt::ClickFocus);
    }
}

void BillingListScreen::buildGrid()
{
    Grid請求一覧 = new BoundGrid(this);
    Grid請求一覧->setObjectName(QStringLiteral("Grid請求一覧"));
    Grid請求一覧->setWriteSubject(QStringLiteral("請求一覧"));
    Grid請求一覧->setGeometry(twRect(150, 1950, 9705, 3930));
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
    Grid請求一覧->installEventFilter(this);
}

void BillingListScreen::buildPrintPanel()
{
    Sel印刷 = addPanel(this, QStringLiteral("Sel印刷"), 3000, 2250, 3900, 2700);
    QLabel* heading = addLabel(Sel印刷, QStringLiteral("印刷選択"), 150, 90, 3600, 360, QStringLiteral("Label2"));
    heading->setFont(pGothic(11, true));
    heading->setAlignment(Qt::AlignCenter);
    const QStringList captions = {QStringLiteral("請求書一括印刷"), QStringLiteral("請求リスト"),
                                  QStringLiteral("請求リストプレビュー")};
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(captions[i], Sel印刷);
        option->setObjectName(QStringLiteral("opt印刷選択_%1").arg(i));
        option->setFont(pGothic(10.5));
        option->setGeometry(twRect(450, 570 + i * 480, 3150, 420));
    }
    PictureButton* start = addPictureButton(Sel印刷, QStringLiteral("cmd印刷開始"), QStringLiteral("印刷開始"),
                                            QStringLiteral("print"), 300, 2040, 1560, 540);
    PictureButton* close = addPictureButton(Sel印刷, QStringLiteral("cmd選択閉じる"), QStringLiteral("閉じる"),
                                            QStringLiteral("close"), 2040, 2040, 1560, 540);
    for (PictureButton* b : {start, close}) b->setFont(pGothic(9.75));
    Sel印刷->hide();
}

PictureButton* BillingListScreen::button(const QString& name) const { return findChild<PictureButton*>(name); }

QRadioButton* BillingListScreen::printOption(int index) const
{
    return Sel印刷->findChild<QRadioButton*>(QStringLiteral("opt印刷選択_%1").arg(index));
}

// The period's form by the company's year setting: era dates take the
// wider boxes.
void BillingListScreen::applyDateForm()
{
    const bool era = G.g自社年号 == QStringLiteral("和暦");
    for (DateBox* d : {txt開始, txt終了}) {
        if (era) d->setFormats(QStringLiteral("ggg ee年mm月dd日"), QStringLiteral("ggg ee年 mm月"));
        else d->setFormats(QStringLiteral("yy/mm/dd"), QStringLiteral("yyyy年 mm月"));
    }
    txt開始->setGeometry(twRect(1080, 45, era ? 2325 : 1335, 360));
    tilde_->setGeometry(twRect(era ? 3465 : 2460, 45, 300, 330));
    txt終了->setGeometry(twRect(era ? 3840 : 2775, 45, era ? 2325 : 1335, 360));
    periodFrame_->setGeometry(twRect(2220, 180, era ? 6345 : 4230, 450));
}

// --- Keys ------------------------------------------------------------------------

bool BillingListScreen::previewKey(QKeyEvent* e)
{
    const FunctionKeys keys(this, {
        {Qt::Key_F1, u"cmd戻る"}, {Qt::Key_F2, u"cmdメニュー"}, {Qt::Key_F7, u"cmd印刷"}, {Qt::Key_F8, u"cmd元帳"},
        {Qt::Key_F9, u"cmdクリア"}, {Qt::Key_F11, u"cmd全選択"}, {Qt::Key_F12, u"cmd全解除"},
    });
    if (const auto taken = keys.press(e)) return *taken;
    switch (e->key()) {
    case Qt::Key_Escape:
        // Esc first closes an open calendar.
        if (txt開始->isCalendarVisible() || txt終了->isCalendarVisible()) return false;
        ScreenRegistry::unload(this);
        return true;
    default:
        return fieldKey(e);
    }
}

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
    if (focus == txt終了 && !txt終了->isCalendarVisible()) {
        switch (e->key()) {
        case Qt::Key_Left:
            txt開始->setFocus(Qt::BacktabFocusReason);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            txt締日->setFocus(Qt::TabFocusReason);
            return true;
        default:
            return false;
        }
    }
    return false;
}

bool BillingListScreen::eventFilter(QObject* obj, QEvent* e)
{
    if ((obj == txt開始 || obj == txt終了) && e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            auto* box = static_cast<DateBox*>(obj);
            // After the box has taken what was typed.
            QMetaObject::invokeMethod(this, [this, box] { dateLeft(box); }, Qt::QueuedConnection);
        }
    }
    if ((obj == Grid請求一覧 || obj == txt締日) && e->type() == QEvent::FocusIn) OnOffIme(static_cast<QWidget*>(obj), false);
    return Screen::eventFilter(obj, e);
}
