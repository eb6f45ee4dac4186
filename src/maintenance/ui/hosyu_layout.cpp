// The maintenance screen's layout: the four tabs, the navigation buttons in
// front of them, where each control stands, and the grids' columns.
#include "hosyu.h"

#include "backup_tab.h"
#include "bound_grid.h"
#include "busy_panel.h"
#include "button_row.h"
#include "form_layout.h"
#include "inputs.h"
#include "ledger.h"
#include "master_form.h"
#include "money_limits.h"
#include "picture_button.h"
#include "shared_state.h"
#include "twips.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

Hosyu::Hosyu() : Screen(ScreenName::Hosyu)
{
    setWindowTitle(QStringLiteral("保守"));
    // The tab widget sits 60 twips in from each edge: 60 + 10260 + 60 = 10380 wide, and 60 + 6780
    // + 60 = 6900 high.
    setSizeTwips(10380, 6900);
    SSTab1 = addTabs(this, twRect(60, 60, 10260, 6780));
    // Pages are added in the order of the enum Tab: opening 0, backup 1, deletion 2, registry 3.
    // previewKey and onLoad rely on kOpeningTab being the first.
    auto page = [this](const QString& name, const QString& caption) { return addTabPage(SSTab1, name, caption); };
    QWidget* opening = page(QStringLiteral("tab売掛期首登録"), QStringLiteral("売掛期首登録"));
    backupPage_ = page(QStringLiteral("tabデータコピー"), QStringLiteral("データコピー"));
    backupTab_ = new BackupTab(backupPage_);
    // With zero margins, the backup tab fills its page.
    auto* backupLayout = new QVBoxLayout(backupPage_);
    backupLayout->setContentsMargins(0, 0, 0, 0);
    backupLayout->addWidget(backupTab_);
    QWidget* deletion = page(QStringLiteral("tabデータの一括削除"), QStringLiteral("データの一括削除"));
    QWidget* registry = page(QStringLiteral("tabデータ保守"), QStringLiteral("データ保守"));
    // applyDateForm is called from buildOpeningTab, so the date frame and box exist before it is
    // called there.
    buildOpeningTab(opening);
    buildDeletionTab(deletion);
    buildRegistryTab(registry);

    // In front of every tab, at the upper right.
    const QList<PictureButton*> nav = addButtonRow(this,
                                                   {{u"cmd戻る", u"戻る", "back", u"F1"},
                                                    {u"cmdメニュー", u"メニュー", "menu", u"F2"},
                                                    {u"cmd閉じる", u"閉じる", "close", u"ESC"}},
                                                   7320, 480, 900, 720, 960);
    // The navigation buttons are children of the screen, not of a tab, so they are raised above
    // the tab widget made before them. ClickFocus keeps them out of the Tab-key order.
    for (PictureButton* b : nav) {
        b->setFont(pGothic(9));
        b->setFocusPolicy(Qt::ClickFocus);
        b->raise();
    }
    // Only labels that are direct children of the screen are raised; the labels on the tabs stay
    // as they are.
    for (QLabel* l : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) l->raise();

    EntryMsg = new BusyPanel(this);
    EntryMsg->setObjectName(QStringLiteral("EntryMsg"));
    // Grid明細 must already exist, which buildOpeningTab ensures.
    EntryMsg->setCentredOver(Grid明細);

    // The recalculation's panel: its title, the customer walked, the name
    // looked up, and how far the walk is.
    Cn残高再計算 = new BusyPanel(this);
    Cn残高再計算->setObjectName(QStringLiteral("Cn残高再計算"));
    Msg残高再計算 = new QLabel(Cn残高再計算);
    Msg残高再計算->setObjectName(QStringLiteral("Msg残高再計算"));
    Msg残高再計算->setAlignment(Qt::AlignCenter);
    lbl残高計算 = new QLabel(Cn残高再計算);
    lbl残高計算->setObjectName(QStringLiteral("lbl残高計算"));
    lbl残高計算->setAlignment(Qt::AlignCenter);
    bar残高再計算 = new QProgressBar(Cn残高再計算);
    bar残高再計算->setObjectName(QStringLiteral("bar残高再計算"));
    // The title, the customer line and the bar are stacked in that order in the panel's layout.
    Cn残高再計算->layout()->addWidget(Msg残高再計算);
    Cn残高再計算->layout()->addWidget(lbl残高計算);
    Cn残高再計算->layout()->addWidget(bar残高再計算);

    // Connected last, because connectCommands looks buttons up by name and uses backupTab_, SSTab1
    // and GridDB, which all exist only from here on.
    connectCommands();
    connectOpeningGrid();
}

void Hosyu::buildOpeningTab(QWidget* tab)
{
    frm日付 = new QFrame(tab);
    frm日付->setObjectName(QStringLiteral("frm日付"));
    frm日付->setFrameShape(QFrame::Box);
    frm日付->setFrameShadow(QFrame::Sunken);
    addLabel(frm日付, QStringLiteral("日付"), 90, 90, 600, 360);
    txt日付 = new DateBox(frm日付);
    txt日付->setObjectName(QStringLiteral("txt日付"));
    // Dates are limited to the range the ledger covers.
    txt日付->setRange(firstLedgerDate(), lastLedgerDate());
    txt日付->setFieldName(QStringLiteral("日付"));

    addLabel(tab, QStringLiteral("合計"), 3720, 240, 600, 360);
    txt合計 = new NumberBox(tab);
    txt合計->setObjectName(QStringLiteral("txt合計"));
    txt合計->setDisplayFormat(QStringLiteral("#,###"));
    txt合計->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The total is shown only: it is read-only and never takes focus.
    txt合計->setReadOnly(true);
    txt合計->setFocusPolicy(Qt::NoFocus);
    txt合計->setGeometry(twRect(4320, 240, 2040, 360));

    Grid明細 = new BoundGrid(tab);
    Grid明細->setObjectName(QStringLiteral("Grid明細"));
    Grid明細->setWriteSubject(QStringLiteral("売掛期首の明細"));
    Grid明細->setGeometry(twRect(120, 840, 6900, 5280));
    Grid明細->setAllowAddNew(true);
    Grid明細->setClickTogglesTicks(false);

    // These object names are the ones connectCommands connects and that previewKey presses for F3,
    // F5 and F6.
    const QList<PictureButton*> bar = addButtonRow(tab,
                                                   {{u"cmd顧客参照", u"顧客", "customer", u"F3"},
                                                    {u"cmd登録", u"登録", "save", u"F5"},
                                                    {u"cmd削除", u"行削除", "delete", u"F6"}},
                                                   7260, 1800, 900, 720, 960);
    for (PictureButton* b : bar) {
        b->setFont(pGothic(9));
        b->setFocusPolicy(Qt::ClickFocus);
    }
    addLabel(tab, QStringLiteral("残高再計算"), 7260, 3480, 1800, 300);
    auto* recalc = new PictureButton(QStringLiteral("実行"), QStringLiteral("calc"), tab);
    // connectCommands finds the recalculation button by this name.
    recalc->setObjectName(QStringLiteral("cmd残高再計算"));
    recalc->setFont(pGothic(9));
    recalc->setFocusPolicy(Qt::ClickFocus);
    recalc->setGeometry(twRect(7260, 3840, 900, 720));
    addPageHint(tab, QStringLiteral("cmdHint1"), twRect(9420, 5400, 600, 720));
    // Sets the date box's width and formats on creation; onLoad repeats it.
    applyDateForm();
}

// The date box's width and formats follow the year setting: only "西暦"
// gives Western dates.
void Hosyu::applyDateForm()
{
    const bool western = G.g自社年号 == QStringLiteral("西暦");
    // A Western date needs 900 twips less: the frame is 2520 wide against 3420. The box at x 690
    // is 1740 wide against 2640, so it ends at 2430, inside the frame.
    frm日付->setGeometry(twRect(120, 120, western ? 2520 : 3420, 570));
    txt日付->setGeometry(twRect(690, 105, western ? 1740 : 2640, 360));
    if (western) txt日付->setFormats(QStringLiteral("yyyy/mm/dd"), QStringLiteral("yyyy年 mm月"));
    else txt日付->setFormats(QStringLiteral("ggg ee年mm月dd日"), QStringLiteral("ggg ee年 mm月"));
}

void Hosyu::setOpeningColumns()
{
    GridColumn check = GridColumn::of(QStringLiteral("チェック"), QString(), 420);
    check.tick = true;
    check.alignment = Qt::AlignCenter;
    GridColumn code = GridColumn::of(QStringLiteral("顧客コード"), QStringLiteral("顧客コード"), 1200);
    code.readOnly = true;
    code.alignment = Qt::AlignRight | Qt::AlignVCenter;
    code.japaneseInput = false;
    GridColumn name = GridColumn::of(QStringLiteral("顧客名"), QStringLiteral("顧    客    名"), 3300);
    name.maxChars = 40;
    // The name cell's drop-down lists 名称 from w売上期首名称 in the work file.
    name.dropDown = GridDropDown{G.gWorkFile, DbKind::Work, QStringLiteral("w売上期首名称"), {}, QStringLiteral("名称")};
    GridColumn amount = GridColumn::of(QStringLiteral("残高"), QStringLiteral("残    高"), 1500);
    amount.currency = true;
    // The balance typed is held to the opening-balance money limit.
    amount.limit = MoneyLimits::kOpeningBalance;
    amount.numberFormat = QStringLiteral("#,###");
    amount.alignment = Qt::AlignRight | Qt::AlignVCenter;
    amount.japaneseInput = false;
    // The grid is bound to w売上期首 before its columns are given. The columns are check 0, code 1,
    // name 2, amount 3.
    Grid明細->bind(G.gWorkFile, DbKind::Work, QStringLiteral("w売上期首"));
    Grid明細->setColumns({check, code, name, amount});
}

void Hosyu::buildDeletionTab(QWidget* tab)
{
    // Each deletion row is a 900×480 button, with its label starting 1020 twips to the right of
    // the button's left edge. That leaves a 120-twip gap, e.g. a button at x 240 has its label at
    // x 1260.
    auto row = [tab](QPushButton*& b, const char* name, const QString& text, int x, int y) {
        b = new QPushButton(QStringLiteral("実行"), tab);
        b->setObjectName(QString::fromUtf8(name));
        b->setGeometry(twRect(x, y, 900, 480));
        addLabel(tab, text, x + 1020, y, 4200, 480);
    };
    // The customer deletion comes first, with the customer list under its label at x 1260.
    row(Command10, "Command10", QStringLiteral("指定された顧客情報と売上伝票、見積書を削除する"), 240, 600);
    cmb顧客 = new ComboBox(true, tab);
    cmb顧客->setObjectName(QStringLiteral("cmb顧客"));
    cmb顧客->setGeometry(twRect(1260, 1140, 3900, 360));
    // The other six rows stand in two columns, at x 240 and x 5160, on the rows y 2160, 3000 and
    // 3840.
    row(Command2, "Command2", QStringLiteral("すべての売上伝票を削除する"), 240, 2160);
    row(Command3, "Command3", QStringLiteral("すべての見積書を削除する"), 240, 3000);
    row(Command4, "Command4", QStringLiteral("すべての商品情報を削除する"), 240, 3840);
    row(Command5, "Command5", QStringLiteral("コード表を削除する"), 5160, 2160);
    row(Command6, "Command6", QStringLiteral("すべての顧客情報と売上伝票、見積書を削除する"), 5160, 3000);
    row(Command1, "Command1", QStringLiteral("すべてのデータを削除し初期状態に戻す"), 5160, 3840);
    addPageHint(tab, QStringLiteral("cmdHint3"), twRect(9420, 5400, 600, 720));
}

void Hosyu::buildRegistryTab(QWidget* tab)
{
    GridDB = new BoundGrid(tab);
    GridDB->setObjectName(QStringLiteral("GridDB"));
    GridDB->setWriteSubject(QStringLiteral("データ名称"));
    GridDB->setGeometry(twRect(120, 240, 6900, 5880));
    // connectCommands connects these names to AddNewDb, EntryDbName and DeleteLine.
    const QList<PictureButton*> bar = addButtonRow(tab,
                                                   {{u"Command14", u"新規作成", "edit", u"F3"},
                                                    {u"Command12", u"登録", "save", u"F5"},
                                                    {u"Command13", u"行削除", "delete", u"F6"}},
                                                   7260, 1800, 900, 720, 960);
    for (PictureButton* b : bar) {
        b->setFont(pGothic(9));
        b->setFocusPolicy(Qt::ClickFocus);
    }
    addPageHint(tab, QStringLiteral("cmdHint4"), twRect(9420, 5400, 600, 720));
}

void Hosyu::setRegistryColumns()
{
    GridColumn no = GridColumn::of(QStringLiteral("fno"), QStringLiteral("No."), 600);
    no.readOnly = true;
    no.alignment = Qt::AlignRight | Qt::AlignVCenter;
    GridColumn check = GridColumn::of(QStringLiteral("check"), QString(), 420);
    check.tick = true;
    check.alignment = Qt::AlignCenter;
    GridColumn title = GridColumn::of(QStringLiteral("Title"), QStringLiteral("タイトル"), 3300);
    title.maxChars = 40;
    GridColumn file = GridColumn::of(QStringLiteral("MDBName"), QStringLiteral("MDBName"), 2100);
    // The file name is the registry's own: never typed.
    file.readOnly = true;
    file.japaneseInput = false;
    // wDbName in the main file is the table that readGridSlots reads back after commitPendingEdit.
    // Column 2, Title, is the one given the IME and the cursor.
    GridDB->bind(G.gMainFile, DbKind::Main, QStringLiteral("wDbName"));
    GridDB->setColumns({no, check, title, file});
}
