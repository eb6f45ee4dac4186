// The maintenance screen's load, keys and navigation, the bulk deletions of
// the tab "データの一括削除" and the registry of the tab "データ保守".
#include "hosyu.h"

#include "backup_tab.h"
#include "bound_grid.h"
#include "busy_panel.h"
#include "button_row.h"
#include "data_files.h"
#include "data_folder.h"
#include "db.h"
#include "function_keys.h"
#include "inputs.h"
#include "main_menu.h"
#include "maintenance_work.h"
#include "messages.h"
#include "navigation.h"
#include "picture_button.h"
#include "shared_state.h"
#include "write_guard.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

Hosyu::~Hosyu() = default;

// findChild searches every descendant, so the navigation buttons on the screen and the buttons on
// each tab are found by the object names given in hosyu_layout.cpp; a name that no child has gives
// null.
PictureButton* Hosyu::button(const QString& name) const { return findChild<PictureButton*>(name); }

QPushButton* Hosyu::deletionButton(BulkDeletion what) const
{
    // Each bulk deletion has its own button on the deletion tab. 全データ goes to Command1 even though
    // its kind is listed last.
    switch (what) {
    case BulkDeletion::売上伝票: return Command2;
    case BulkDeletion::見積書: return Command3;
    case BulkDeletion::商品: return Command4;
    case BulkDeletion::コード表: return Command5;
    case BulkDeletion::顧客: return Command6;
    case BulkDeletion::全データ: return Command1;
    }
    // Reached only for a value outside the six listed kinds.
    return nullptr;
}

void Hosyu::connectCommands()
{
    // Looks a button up by its object name and connects its click with this screen as the context,
    // so the connection ends with the screen. Each name used below must match one set in
    // hosyu_layout.cpp.
    auto on = [this](const char* name, auto f) {
        connect(button(QString::fromUtf8(name)), &PictureButton::clicked, this, f);
    };
    on("cmd戻る", [this] { BackForm(this); });
    on("cmdメニュー", [this] { ShowMenu(this); });
    on("cmd閉じる", [this] { CloseForm(this); });
    on("cmd顧客参照", [this] { pickCustomer(); });
    on("cmd登録", [this] { Entry売上期首(); });
    on("cmd削除", [this] { LineDelete(); });
    on("cmd残高再計算", [this] { recalculate(); });
    on("Command14", [this] { AddNewDb(); });
    on("Command12", [this] { EntryDbName(); });
    on("Command13", [this] { DeleteLine(); });
    // Each hint button passes its own name to ShowHint. The captured pointer is to a string
    // literal, so it stays valid after the loop.
    for (const char* hint : {"cmdHint1", "cmdHint3", "cmdHint4"})
        on(hint, [this, hint] { ShowHint(this, QString::fromUtf8(hint)); });
    // The backup tab's hint button belongs to the tab, which reports it by signal; the hint is
    // shown under the name cmdHint2.
    connect(backupTab_, &BackupTab::hintRequested, this, [this] { ShowHint(this, QStringLiteral("cmdHint2")); });
    // A data file read back in replaces what every tab shows: the other
    // screens go, the settings are read again and this screen's tabs reload,
    // so nothing of the old file can be saved into the new one.
    connect(backupTab_, &BackupTab::dataFileReplaced, this, [this] {
        // This screen's own name is passed so that it is kept while the other screens are
        // unloaded. loadTabs runs after this, so the tabs read the settings just reloaded.
        reloadAfterDataFileReplaced(ScreenName::Hosyu);
        loadTabs();
    });
    connect(SSTab1->tabBar(), &QTabBar::tabBarDoubleClicked, this, [this] { ShowHint(this, QStringLiteral("SSTab1")); });

    // The six whole-table deletions share runBulkDeletion. The customer deletion has its own
    // handler because it needs the choice made in cmb顧客.
    for (BulkDeletion what : {BulkDeletion::売上伝票, BulkDeletion::見積書, BulkDeletion::商品, BulkDeletion::コード表,
                              BulkDeletion::顧客, BulkDeletion::全データ})
        connect(deletionButton(what), &QPushButton::clicked, this, [this, what] { runBulkDeletion(what); });
    connect(Command10, &QPushButton::clicked, this, [this] { DelSiteiKokyaku(); });
    // The IME is on only in column 2 of the registry grid, its Title column (fno 0, check 1, Title
    // 2, MDBName 3).
    connect(GridDB, &BoundGrid::rowColChange, this, [this](int, int) { OnOffIme(GridDB, GridDB->col() == 2); });
}

// What the tabs show of the data file and the registry, read under the
// loading panel.
void Hosyu::loadTabs()
{
    // What could not be read is told once, when the tabs are filled.
    ReadStep reading;
    // The loading panel stays centred over Grid明細 while the four reads below run.
    BusyScope busy(*EntryMsg, QStringLiteral("読込み中です･･･"));
    // The opening grid is emptied before it is read again, so rows of an earlier read are not
    // kept.
    Clear売上期首();
    Read売上期首();
    AddCmd顧客名();
    ReadDbName();
}

void Hosyu::onLoad()
{
    show();
    // The grids get their columns before loadTabs fills them.
    setOpeningColumns();
    setRegistryColumns();
    // Run again here because the constructor already ran it, so the date box follows the year
    // setting as it stands when the screen opens.
    applyDateForm();
    setWindowTitle(screenCaption(QStringLiteral("保守  ")));
    SSTab1->setCurrentIndex(kOpeningTab);
    loadTabs();
    // Focus goes to the grid when the file has opening balances, otherwise to the date so that
    // entry can start there.
    if (Grid明細->rowCount() > 0) Grid明細->setFocus();
    else txt日付->setFocus();
}

bool Hosyu::previewKey(QKeyEvent* e)
{
    // While the recalculation runs, every key is taken and dropped.
    if (recalculating_) return true;
    // 顧客, 登録 and 削除 belong to the opening-balance tab: elsewhere their
    // keys are left to the focused control.
    auto onOpeningTab = [this](const char16_t* name) {
        // Gives F3, F5 and F6 a handler that is true only when the first tab is shown and the
        // named button was pressed. Otherwise it is false, and the key goes on to the focused
        // control.
        return [this, name] { return SSTab1->currentIndex() == kOpeningTab && pressButton(this, QString::fromUtf16(name)); };
    };
    const FunctionKeys keys(this, {{Qt::Key_F1, u"cmd戻る"}, {Qt::Key_F2, u"cmdメニュー"},
                                   {Qt::Key_F3, onOpeningTab(u"cmd顧客参照")}, {Qt::Key_F5, onOpeningTab(u"cmd登録")},
                                   {Qt::Key_F6, onOpeningTab(u"cmd削除")}});
    // Empty when the key is not one of the five listed; otherwise whether the handler took it.
    if (const auto taken = keys.press(e)) return *taken;
    switch (e->key()) {
    case Qt::Key_Escape:
        // Esc first leaves the cell being edited.
        if (Grid明細->isEditing() || GridDB->isEditing()) return false;
        ScreenRegistry::unload(this);
        return true;
    default: return false;
    }
}

void Hosyu::closeEvent(QCloseEvent* e)
{
    // The recalculation runs to its end: the window stays until then.
    if (recalculating_) {
        e->ignore();
        return;
    }
    Screen::closeEvent(e);
}

// --- データの一括削除 ---------------------------------------------------------

void Hosyu::AddCmd顧客名()
{
    std::vector<CustomerChoice> customers;
    // RunRead is false when the read failed.
    if (!RunRead(QStringLiteral("顧客マスタ"), [&] {
            Db data = Db::open(G.gDataFile, DbKind::Data);
            customers = ReadCustomerChoices(data);
        }))
        return;  // the list stays as it was
    cmb顧客->clear();
    // Each item keeps the customer's code as its data; DelSiteiKokyaku reads that code back.
    for (const CustomerChoice& c : customers) cmb顧客->addItem(c.name, c.code);
    // No customer is preselected, so the customer deletion asks for a choice first.
    cmb顧客->setCurrentIndex(-1);
}

void Hosyu::runBulkDeletion(BulkDeletion what)
{
    const QString subject = bulkDeletionSubject(what);
    // The operator may decline at the confirmation, and then nothing is written.
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認2"), subject)) return;
    // On a failed write the success message and the reload are skipped.
    if (!RunWrite(subject, [&] {
            Db data = Db::open(G.gDataFile, DbKind::Data);
            RunBulkDeletion(data, what);
        }))
        return;
    ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票完了2"), subject);
    // What was deleted leaves the other tabs too; what could not be read is told once.
    ReadStep reading;
    AddCmd顧客名();
    Clear売上期首();
    Read売上期首();
}

void Hosyu::DelSiteiKokyaku()
{
    const int index = cmb顧客->currentIndex();
    // An index of -1 means no customer is chosen yet, as after AddCmd顧客名.
    if (index < 0) {
        ShowMsg(QStringLiteral("入力"), QStringLiteral("必須入力なし"), QStringLiteral("顧客名が"));
        cmb顧客->setFocus();
        return;
    }
    const CustomerCode code = cmb顧客->itemData(index).toLongLong();
    const QString subject = cmb顧客->itemText(index) + QStringLiteral("の顧客情報、売上伝票、見積書");
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認2"), subject)) return;
    bool found = false;
    if (!RunWrite(subject, [&] {
            Db data = Db::open(G.gDataFile, DbKind::Data);
            // found is false when the code no longer matches a customer in the file.
            found = ::DelSiteiKokyaku(data, code);
        }))
        return;
    if (found) ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票完了2"), subject);
    else ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"), QStringLiteral("この顧客は既に削除されています。"));
    // The list and the opening tab are read again whether or not the customer was found, so a
    // customer already gone leaves the list too.
    ReadStep reading;
    AddCmd顧客名();
    Clear売上期首();
    Read売上期首();
}

// --- データ保守 --------------------------------------------------------------

void Hosyu::ReadDbName()
{
    // The main file: read even while the data file is held.
    ReadStep registry(ReadStep::Reads::AnotherFile);
    RunRead(QStringLiteral("メインファイル ") + QString::fromUtf16(kMainFileName), [&] {
        Db main = Db::open(G.gMainFile, DbKind::Main);
        FillRegistryWork(main, ReadRegistrySlots(main));
    });
    // Refreshed even when the read failed, so the grid shows what wDbName holds.
    GridDB->refresh();
}

// The menu's data-name list follows the registry at once.
void Hosyu::registryChanged()
{
    GridDB->refresh();
    // Only a main menu that is loaded is told. The lookup uses the main menu's screen name, and
    // the cast gives null for any other screen.
    if (auto* menu = dynamic_cast<MainMenu*>(ScreenRegistry::find(QString::fromUtf16(kMainMenuName)))) {
        QString name;
        menu->ReadDbNameSet(name);
    }
}

namespace {

// The grid's registry as the operator has edited them (titles typed so far).
bool readGridSlots(std::vector<RegistryGridRow>& rows)
{
    return RunRead(QStringLiteral("メインファイル ") + QString::fromUtf16(kMainFileName), [&] {
        Db main = Db::open(G.gMainFile, DbKind::Main);
        // GridDB is bound to wDbName in the main file, so what the grid has committed there is
        // what is read here.
        rows = ReadRegistryWork(main);
    });
}

std::vector<RegistrySlot> slotsOf(const std::vector<RegistryGridRow>& rows)
{
    std::vector<RegistrySlot> registry;
    // The order of the rows is kept, so an index into the grid is also an index into the slots;
    // DeleteLine relies on this.
    for (const RegistryGridRow& r : rows) registry.push_back(r.slot);
    return registry;
}

void message(const QString& text) { ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"), text); }

}  // namespace

void Hosyu::AddNewDb()
{
    // A title still being typed is committed into wDbName before it is read back.
    GridDB->commitPendingEdit();
    if (!ShowMsg(QStringLiteral("その他"), QStringLiteral("確認"), QStringLiteral("新規データを作成します。"))) return;
    std::vector<RegistryGridRow> rows;
    if (!readGridSlots(rows)) return;
    std::vector<RegistrySlot> registry = slotsOf(rows);
    NewDataFile made;
    const bool written = RunWrite(QStringLiteral("新規データ"), [&] {
        Db main = Db::open(G.gMainFile, DbKind::Main);
        made = AddNewDataFile(main, registry, G.gDataDir, G.gOrgDataFile);
        // The registry table is refilled only when the file was made, inside the same write.
        if (made.outcome == NewDataFileOutcome::Created) FillRegistryWork(main, registry);
    });
    if (!written) return;
    switch (made.outcome) {
    case NewDataFileOutcome::NoFreeSlot: message(QStringLiteral("空きエリアがありません。")); return;
    case NewDataFileOutcome::NoTemplate: message(QStringLiteral("オリジナルファイルが見つかりません。")); return;
    case NewDataFileOutcome::AlreadyExists: message(QStringLiteral("データは既に存在します。")); return;
    case NewDataFileOutcome::Created: break;
    }
    registryChanged();
    // The cursor moves to the Title column of the new slot's row, so its title can be typed at
    // once.
    for (int r = 0; r < GridDB->rowCount(); ++r)
        if (GridDB->value(r, QStringLiteral("fno")).toInt() == made.fno) GridDB->setCurrentCell(r, 2);
    message(QStringLiteral("新規作成しました。"));
}

void Hosyu::EntryDbName()
{
    GridDB->commitPendingEdit();
    if (!ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), QStringLiteral("データエントリ"))) return;
    std::vector<RegistryGridRow> rows;
    if (!readGridSlots(rows)) return;
    QString title;
    if (!RunWrite(QStringLiteral("データエントリ"), [&] {
            Db main = Db::open(G.gMainFile, DbKind::Main);
            title = SaveRegistryTitles(main, slotsOf(rows), G.gCurrentDbName);
        }))
        return;
    // An empty title leaves the current data's title as it was.
    if (!title.isEmpty()) G.gCurrentDbTitle = title;
    registryChanged();
    ShowMsg(QStringLiteral("登録"), QStringLiteral("完了"), QStringLiteral("データエントリ"));
}

void Hosyu::DeleteLine()
{
    GridDB->commitPendingEdit();
    std::vector<RegistryGridRow> rows;
    if (!readGridSlots(rows)) return;
    // Exactly one ticked row is required. ticked ends as the index of the last ticked row, and
    // count is the number of ticked rows.
    int ticked = -1, count = 0;
    for (int i = 0; i < int(rows.size()); ++i)
        if (rows[size_t(i)].ticked) {
            ticked = i;
            ++count;
        }
    if (count == 0) {
        message(QStringLiteral("削除行を指定してください"));
        return;
    }
    if (count > 1) {
        message(QStringLiteral("削除行は１回に１です。"));
        return;
    }
    const RegistrySlot slot = rows[size_t(ticked)].slot;
    if (slot.free()) {
        message(QStringLiteral("指定は無効です。確認してください。"));
        return;
    }
    // The file in use is compared without regard to case.
    if (slot.fileName.compare(G.gCurrentDbName, Qt::CaseInsensitive) == 0) {
        message(QStringLiteral("使用中のデータは削除できません。メニューで別のデータを選んでから削除してください。"));
        return;
    }
    // Only a slot whose file has the name this program gives to that slot number is removed here.
    if (slot.fileName != dataFileNameForSlot(slot.fno)) {
        message(QStringLiteral("このデータはこの画面では削除できません。"));
        return;
    }
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認2"), slot.title)) return;
    std::vector<RegistrySlot> registry = slotsOf(rows);
    RemoveOutcome outcome = RemoveOutcome::FreeSlot;
    if (!RunWrite(slot.title, [&] {
            Db main = Db::open(G.gMainFile, DbKind::Main);
            // ticked indexes registry directly, because slotsOf keeps the grid's row order.
            outcome = RemoveDataFile(main, registry, ticked, G.gDataDir, G.gCurrentDbName);
            if (outcome == RemoveOutcome::Removed) FillRegistryWork(main, registry);
        }))
        return;
    // outcome stays Removed only when the file was removed; the registry table is refilled only in
    // that case.
    if (outcome != RemoveOutcome::Removed) return;  // refused above already
    registryChanged();
    // The cursor returns to the first row's Title column.
    GridDB->setCurrentCell(0, 2);
    ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票完了2"), slot.title);
}
