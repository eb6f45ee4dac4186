// The sales list's layout: the customer name box, the month buttons, the
// period, the seven figures, the button bar with its keys, the list grid,
// the invoice and print choice panels, the date form of the company's year
// setting, and the keys of the screen and its fields.
#include "uriage_list.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "function_keys.h"
#include "inputs.h"
#include "picture_button.h"
#include "screen_kit.h"
#include "shared_state.h"
#include "twips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

SalesListScreen::SalesListScreen() : Screen(ScreenName::UriageList)
{
    setWindowTitle(QStringLiteral("売上一覧"));
    setSizeTwips(11550, 7800);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(p);
    setAutoFillBackground(true);
    buildTop();
    buildFigures();
    buildButtons();
    buildGrid();
    Cn請求書印刷 = buildChoicePanel(QStringLiteral("Cn請求書印刷"), QStringLiteral("cmd請求書印刷"));
    SelEnt = buildChoicePanel(QStringLiteral("SelEnt"), QStringLiteral("Command1"));
    lblMsg = new BusyPanel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setCentredOver(Grid売上一覧);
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
    cmb顧客名->installEventFilter(this);

    PictureButton* before = addPictureButton(this, QStringLiteral("cmdMonBef"), QString(), QStringLiteral("back"), 4290, 90, 540, 450);
    before->setToolTip(QStringLiteral("前月"));
    PictureButton* next = addPictureButton(this, QStringLiteral("cmdMonNext"), QString(), QStringLiteral("forward"), 4860, 90, 540, 450);
    next->setToolTip(QStringLiteral("次月"));

    periodFrame_ = new QWidget(this);
    periodFrame_->setObjectName(QStringLiteral("ImFrame3D3"));
    addLabel(periodFrame_, QStringLiteral("期間"), 60, 45, 570, 330, QStringLiteral("Label9"));
    txt開始 = new DateBox(periodFrame_);
    txt開始->setObjectName(QStringLiteral("txt開始"));
    txt開始->setFieldName(QStringLiteral("開始日付"));
    tilde_ = addLabel(periodFrame_, QStringLiteral("～"), 0, 45, 300, 330, QStringLiteral("Label15"));
    txt終了 = new DateBox(periodFrame_);
    txt終了->setObjectName(QStringLiteral("txt終了"));
    txt終了->setFieldName(QStringLiteral("終了日付"));
    for (DateBox* d : {txt開始, txt終了}) d->installEventFilter(this);
    applyDateForm();

    PictureButton* hint = addPictureButton(this, QStringLiteral("cmdHint"), QString(), QStringLiteral("hint"), 10860, 660, 540, 480);
    for (PictureButton* b : {before, next, hint}) b->setFocusPolicy(Qt::ClickFocus);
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

void SalesListScreen::buildButtons()
{
    const QList<PictureButton*> bar = addButtonRow(
        this,
        {{u"cmd_ENT", u"読込", "search"}, {u"cmd戻る", u"戻る", "back", u"F1"}, {u"cmdメニュー", u"ﾒﾆｭｰ", "menu", u"F2"},
         {u"cmd顧客参照", u"顧客", "customer", u"F3"}, {u"cmd顧客参照50", u"顧客50", "customer", u"F4"},
         {u"cmd請求書", u"請求書", "billing", u"F6"}, {u"cmd印刷", u"印刷", "print", u"F7"},
         {u"cmd売上伝票", u"伝票", "slip", u"F8"}, {u"cmdクリア", u"クリア", "clear", u"F9"},
         {u"cmd閉じる", u"閉じる", "close", u"ESC"}},
        150, 1650, 1050, 780, 1110);
    for (PictureButton* b : bar) {
        b->setFont(pGothic(9.75));
        b->setFocusPolicy(Qt::ClickFocus);
    }
}

void SalesListScreen::buildGrid()
{
    Grid売上一覧 = new BoundGrid(this);
    Grid売上一覧->setObjectName(QStringLiteral("Grid売上一覧"));
    Grid売上一覧->setWriteSubject(QStringLiteral("売上一覧"));
    Grid売上一覧->setGeometry(twRect(150, 2790, 11250, 4860));
    Grid売上一覧->setReadOnlyGrid(true);
    Grid売上一覧->keyPress = [](const QString&) { return true; };  // typing changes nothing
    connect(Grid売上一覧, &BoundGrid::cellDoubleClicked, this, [this](int, int) { cmd売上伝票(); });
    Grid売上一覧->installEventFilter(this);
}

// The invoice and the print choices: 印刷開始, 印刷プレビュー, キャンセル.
QFrame* SalesListScreen::buildChoicePanel(const QString& name, const QString& buttonName)
{
    QFrame* panel = addPanel(this, name, 4425, 3900, 2700, 1830);
    const QStringList captions = {QStringLiteral("印刷開始"), QStringLiteral("印刷プレビュー"), QStringLiteral("キャンセル")};
    const QStringList pictures = {QStringLiteral("print"), QStringLiteral("search"), QStringLiteral("close")};
    for (int i = 0; i < 3; ++i) {
        PictureButton* b = addPictureButton(panel, QStringLiteral("%1_%2").arg(buttonName).arg(i), captions[i], pictures[i], 90,
                                            90 + i * 570, 2520, 510);
        b->setFont(pGothic(9.75));
        connect(b, &PictureButton::clicked, this, [this, panel, i] {
            if (panel == Cn請求書印刷) cmd請求書印刷(i);
            else printChoice(i);
        });
    }
    panel->hide();
    return panel;
}

PictureButton* SalesListScreen::button(const QString& name) const { return findChild<PictureButton*>(name); }

NumberBox* SalesListScreen::figureBox(const QString& name) const { return findChild<NumberBox*>(name); }

// Western dates: narrow boxes "yy/mm/dd"; era dates: "ggg ee年mm月dd日".
void SalesListScreen::applyDateForm()
{
    const bool era = G.g自社年号 == QStringLiteral("和暦");
    for (DateBox* d : {txt開始, txt終了}) {
        if (era) d->setFormats(QStringLiteral("ggg ee年mm月dd日"), QStringLiteral("ggg ee年 mm月"));
        else d->setFormats(QStringLiteral("yy/mm/dd"), QStringLiteral("yyyy年 mm月"));
    }
    const int width = era ? 2370 : 1305;
    txt開始->setGeometry(twRect(660, 45, width, 360));
    tilde_->setGeometry(twRect(era ? 3075 : 2010, 45, 300, 330));
    txt終了->setGeometry(twRect(era ? 3405 : 2340, 45, width, 360));
    periodFrame_->setGeometry(twRect(5490, 90, era ? 5880 : 4185, 450));
}

// --- Keys ------------------------------------------------------------------------

bool SalesListScreen::previewKey(QKeyEvent* e)
{
    const FunctionKeys keys(this, {
        {Qt::Key_F1, u"cmd戻る"}, {Qt::Key_F2, u"cmdメニュー"}, {Qt::Key_F3, u"cmd顧客参照"}, {Qt::Key_F4, u"cmd顧客参照50"},
        {Qt::Key_F6, u"cmd請求書"}, {Qt::Key_F7, u"cmd印刷"}, {Qt::Key_F8, u"cmd売上伝票"}, {Qt::Key_F9, u"cmdクリア"},
    });
    if (const auto taken = keys.press(e)) return *taken;
    switch (e->key()) {
    case Qt::Key_Escape:
        if (txt開始->isCalendarVisible() || txt終了->isCalendarVisible()) return false;
        // As on the program's other screens, Esc first closes an open choice.
        for (QFrame* panel : {Cn請求書印刷, SelEnt}) {
            if (panel->isVisible()) {
                panel->hide();
                cmb顧客名->setFocus();
                return true;
            }
        }
        ScreenRegistry::unload(this);
        return true;
    default:
        return fieldKey(e);
    }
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
    if (focus == txt終了 && !txt終了->isCalendarVisible()) {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            endEntered();
            return true;
        case Qt::Key_Down:
            cmb顧客名->setFocus(Qt::TabFocusReason);
            return true;
        case Qt::Key_Left:
            txt開始->setFocus(Qt::BacktabFocusReason);
            return true;
        default:
            return false;
        }
    }
    return false;
}

bool SalesListScreen::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // A drop-down list or another window taking the focus is no leaving.
        const bool left = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
        if (left && (obj == txt開始 || obj == txt終了)) {
            auto* box = static_cast<DateBox*>(obj);
            // After the box has taken what was typed.
            QMetaObject::invokeMethod(this, [this, box] { dateLeft(box); }, Qt::QueuedConnection);
        }
        if (left && obj == cmb顧客名) nameLeft();
    }
    if (obj == Grid売上一覧 && e->type() == QEvent::FocusIn) OnOffIme(Grid売上一覧, false);
    return Screen::eventFilter(obj, e);
}
