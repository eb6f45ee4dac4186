// The payment list's layout: the month buttons, the period, the total, the
// customer and order choices, the button bar with its keys, the list grid,
// the print choice panel, the date form of the company's year setting, and
// the keys of the screen and its fields.
#include "nyukin_list.h"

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
#include <QAbstractItemView>
#include <QLabel>

PaymentListScreen::PaymentListScreen() : Screen(ScreenName::NyukinList)
{
    setWindowTitle(QStringLiteral("入金一覧"));
    setSizeTwips(12000, 8640);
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
    lblMsg->setCentredOver(Grid明細);
    // Enter walks the period, the order and the customer round.
    setTabOrder(txt開始, txt終了);
    setTabOrder(txt終了, cmb表示順);
    setTabOrder(cmb表示順, cmb顧客名);
    setTabOrder(cmb顧客名, Grid明細);
    connectButtons();
}

void PaymentListScreen::buildTop()
{
    PictureButton* before = addPictureButton(this, QStringLiteral("cmdMonBef"), QString(), QStringLiteral("back"), 150, 135, 600, 450);
    before->setToolTip(QStringLiteral("前月"));
    PictureButton* next = addPictureButton(this, QStringLiteral("cmdMonNext"), QString(), QStringLiteral("forward"), 765, 135, 600, 450);
    next->setToolTip(QStringLiteral("次月"));

    periodFrame_ = new QWidget(this);
    periodFrame_->setObjectName(QStringLiteral("ImFrame3D3"));
    addLabel(periodFrame_, QStringLiteral("期間"), 60, 45, 570, 330);
    txt開始 = new DateBox(periodFrame_);
    txt開始->setObjectName(QStringLiteral("txt開始"));
    tilde_ = addLabel(periodFrame_, QStringLiteral("～"), 0, 45, 300, 330, QStringLiteral("Label15"));
    txt終了 = new DateBox(periodFrame_);
    txt終了->setObjectName(QStringLiteral("txt終了"));
    for (DateBox* d : {txt開始, txt終了}) d->installEventFilter(this);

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
    for (PictureButton* b : {before, next, hint}) b->setFocusPolicy(Qt::ClickFocus);

    addLabel(this, QStringLiteral("顧客名"), 150, 735, 870, 330);
    cmb顧客名 = addComboBox(this, QStringLiteral("cmb顧客名"), false, 1050, 690, 4800, 360);
    cmb顧客名->setMaxChars(40);
    addLabel(this, QStringLiteral("表示順"), 6150, 735, 800, 330);
    cmb表示順 = addComboBox(this, QStringLiteral("cmb表示順"), true, 6960, 690, 1500, 360);
    // The screen moves the focus from these two itself.
    for (ComboBox* c : {cmb顧客名, cmb表示順}) c->setEnterMovesOn(false);
}

void PaymentListScreen::buildButtons()
{
    const QList<PictureButton*> bar = addButtonRow(
        this,
        {{u"cmd_ENT", u"読込", "search"}, {u"cmd戻る", u"戻る", "back", u"F1"}, {u"cmdメニュー", u"メニュー", "menu", u"F2"},
         {u"cmd顧客参照", u"顧客", "customer", u"F3"}, {u"Command2", u"顧客50", "customer", u"F4"},
         {u"cmd印刷", u"印刷", "print", u"F7"}, {u"cmd伝票", u"伝票", "slip", u"F8"},
         {u"cmdクリア", u"クリア", "clear", u"F9"}, {u"cmd閉じる", u"閉じる", "close", u"ESC"}},
        150, 1200, 1080, 780, 1110);
    for (PictureButton* b : bar) {
        b->setFont(pGothic(9.75));
        b->setFocusPolicy(Qt::ClickFocus);
    }
}

void PaymentListScreen::buildGrid()
{
    Grid明細 = new BoundGrid(this);
    Grid明細->setObjectName(QStringLiteral("Grid明細"));
    Grid明細->setWriteSubject(QStringLiteral("入金一覧"));
    Grid明細->setGeometry(twRect(150, 2340, 11700, 6120));
    Grid明細->setReadOnlyGrid(true);
    Grid明細->keyPress = [](const QString&) { return true; };  // typing changes nothing
    connect(Grid明細, &BoundGrid::cellDoubleClicked, this, [this](int, int) { cmd伝票(); });
    Grid明細->installEventFilter(this);
}

void PaymentListScreen::buildPrintPanel()
{
    SelEnt = addPanel(this, QStringLiteral("SelEnt"), 4650, 3600, 2700, 1830);
    const QStringList captions = {QStringLiteral("印刷開始"), QStringLiteral("印刷プレビュー"), QStringLiteral("キャンセル")};
    const QStringList pictures = {QStringLiteral("print"), QStringLiteral("search"), QStringLiteral("close")};
    for (int i = 0; i < 3; ++i) {
        PictureButton* b = addPictureButton(SelEnt, QStringLiteral("Command1_%1").arg(i), captions[i], pictures[i], 90,
                                            90 + i * 570, 2520, 510);
        b->setFont(pGothic(9.75));
        connect(b, &PictureButton::clicked, this, [this, i] { printChoice(i); });
    }
    SelEnt->hide();
}

PictureButton* PaymentListScreen::button(const QString& name) const { return findChild<PictureButton*>(name); }

void PaymentListScreen::applyDateForm()
{
    const bool era = G.g自社年号 == QStringLiteral("和暦");
    for (DateBox* d : {txt開始, txt終了}) {
        if (era) d->setFormats(QStringLiteral("ggg ee年mm月dd日"), QStringLiteral("ggg ee年 mm月"));
        else d->setFormats(QStringLiteral("yy/mm/dd"), QStringLiteral("yyyy年 mm月"));
    }
    const int width = era ? 2370 : 1320;
    txt開始->setGeometry(twRect(660, 45, width, 360));
    tilde_->setGeometry(twRect(era ? 3150 : 2160, 45, 300, 330));
    txt終了->setGeometry(twRect(era ? 3420 : 2505, 45, width, 360));
    periodFrame_->setGeometry(twRect(1455, 135, era ? 5880 : 3930, 450));
    totalFrame_->setGeometry(twRect(era ? 7400 : 5445, 135, 3000, 450));
}

// --- Keys ------------------------------------------------------------------------

bool PaymentListScreen::previewKey(QKeyEvent* e)
{
    const FunctionKeys keys(this, {
        {Qt::Key_F1, u"cmd戻る"}, {Qt::Key_F2, u"cmdメニュー"}, {Qt::Key_F3, u"cmd顧客参照"}, {Qt::Key_F4, u"Command2"},
        {Qt::Key_F7, u"cmd印刷"}, {Qt::Key_F8, u"cmd伝票"}, {Qt::Key_F9, u"cmdクリア"},
    });
    if (const auto taken = keys.press(e)) return *taken;
    switch (e->key()) {
    case Qt::Key_Escape:
        if (txt開始->isCalendarVisible() || txt終了->isCalendarVisible()) return false;
        // As on the program's other screens, Esc first closes the print choice.
        if (SelEnt->isVisible()) {
            SelEnt->hide();
            cmb顧客名->setFocus();
            return true;
        }
        ScreenRegistry::unload(this);
        return true;
    default:
        return fieldKey(e);
    }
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

bool PaymentListScreen::eventFilter(QObject* obj, QEvent* e)
{
    if ((obj == txt開始 || obj == txt終了) && e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            auto* box = static_cast<DateBox*>(obj);
            // After the box has taken what was typed.
            QMetaObject::invokeMethod(this, [this, box] { dateLeft(box); }, Qt::QueuedConnection);
        }
    }
    if (obj == Grid明細 && e->type() == QEvent::FocusIn) OnOffIme(Grid明細, false);
    return Screen::eventFilter(obj, e);
}
