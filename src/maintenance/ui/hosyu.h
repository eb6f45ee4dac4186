#pragma once
// The maintenance screen "Hosyu": four tabs over the current data file and
// the registry of data files.
//   0 売掛期首登録      the opening balances (grid over w売上期首), 登録,
//                       行削除, the customer picker, and 残高再計算 with its
//                       progress panel (the screen takes no input meanwhile)
//   1 データコピー      a page the backup tab is put in (backupPage())
//   2 データの一括削除  seven deletions, one of them of a customer chosen
//                       from the list
//   3 データ保守        the registry grid (wDbName): 新規作成, 登録, 行削除
// F1 戻る, F2 メニュー, Esc unloads the screen; F3, F5 and F6 press 顧客,
// 登録 and 行削除 of the first tab while it is shown.
//
// Every command is one transaction of the domain code (data_upkeep.h,
// data_files.h): a failure leaves the files as they were and is reported.
//
// The code is split by concern:
//   hosyu_layout.cpp   where the controls stand on the four tabs
//   hosyu.cpp          load, keys, navigation, bulk deletion, registry
//   opening_tab.cpp    the opening balances and the recalculation
#include "data_upkeep.h"
#include "screen.h"

#include <QPointer>

class BackupTab;
class BoundGrid;
class BusyPanel;
class ComboBox;
class DateBox;
class NumberBox;
class PictureButton;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

class Hosyu : public Screen {
public:
    Hosyu();
    ~Hosyu() override;

    // The tabs, in order.
    enum Tab { kOpeningTab = 0, kBackupTab = 1, kDeletionTab = 2, kRegistryTab = 3 };

    // --- Controls, for the program's code and its tests ---
    QTabWidget* tabs() const { return SSTab1; }
    // The page of the tab "データコピー": the backup tab is put in it.
    QWidget* backupPage() const { return backupPage_; }
    BackupTab* backupTab() const { return backupTab_; }
    PictureButton* button(const QString& name) const;
    QPushButton* deletionButton(BulkDeletion what) const;
    QPushButton* customerDeletionButton() const { return Command10; }
    BoundGrid* openingGrid() const { return Grid明細; }
    BoundGrid* registryGrid() const { return GridDB; }
    DateBox* dateBox() const { return txt日付; }
    NumberBox* totalBox() const { return txt合計; }
    ComboBox* customerCombo() const { return cmb顧客; }
    BusyPanel* recalcPanel() const { return Cn残高再計算; }
    bool isRecalculating() const { return recalculating_; }

    // --- The first tab (opening_tab.cpp) ---
    void Clear売上期首();
    bool Read売上期首();
    void Entry売上期首();
    void LineDelete();
    void pickCustomer();
    void Calc売上期首();
    void recalculate();

    // --- The deletion tab ---
    void AddCmd顧客名();
    void runBulkDeletion(BulkDeletion what);
    void DelSiteiKokyaku();

    // --- The registry tab ---
    void ReadDbName();
    void AddNewDb();
    void EntryDbName();
    void DeleteLine();

protected:
    void onLoad() override;
    bool previewKey(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void loadTabs();
    // hosyu_layout.cpp
    void buildOpeningTab(QWidget* tab);
    void buildDeletionTab(QWidget* tab);
    void buildRegistryTab(QWidget* tab);
    void applyDateForm();
    void setOpeningColumns();
    void setRegistryColumns();

    // hosyu.cpp
    void connectCommands();
    void registryChanged();

    // opening_tab.cpp
    void connectOpeningGrid();
    bool openingCellBeforeUpdate(int row, int col, QVariant& v);
    void openingCellChanged(int row, int col);
    bool openingGridKey(QKeyEvent* e);

    QTabWidget* SSTab1 = nullptr;
    QWidget* backupPage_ = nullptr;
    BackupTab* backupTab_ = nullptr;
    // 売掛期首登録
    QFrame* frm日付 = nullptr;
    DateBox* txt日付 = nullptr;
    NumberBox* txt合計 = nullptr;
    BoundGrid* Grid明細 = nullptr;
    BusyPanel* EntryMsg = nullptr;
    BusyPanel* Cn残高再計算 = nullptr;
    QLabel* Msg残高再計算 = nullptr;
    QLabel* lbl残高計算 = nullptr;
    QProgressBar* bar残高再計算 = nullptr;
    // データの一括削除
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* Command6 = nullptr;
    QPushButton* Command10 = nullptr;
    ComboBox* cmb顧客 = nullptr;
    // データ保守
    BoundGrid* GridDB = nullptr;

    // The opening balances the tab was filled with from the ledger: a save
    // replaces these and the grid's customers only.
    OpeningSet loaded_;
    // The stored opening balances could not be read: 登録 would replace
    // what it never showed, so it is refused until the screen is opened again.
    bool openingUnread_ = false;
    bool recalculating_ = false;
};
