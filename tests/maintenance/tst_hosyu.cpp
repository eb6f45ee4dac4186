// The maintenance screen driven as the operator drives it: opened from the
// menu's 保守 button, its tabs and keys, the opening balances typed into the
// grid and saved, the recalculation with the screen closed to input while it
// runs, the deletion of one customer chosen from the list, and the registry
// of data files with the menu's list following it.
#include "backup_tab.h"
#include "bound_grid.h"
#include "busy_panel.h"
#include "data_files.h"
#include "data_folder.h"
#include "data_upkeep.h"
#include "hosyu.h"
#include "ledger.h"
#include "lookup_drivers.h"
#include "main_menu.h"
#include "maintenance_screens.h"
#include "navigation.h"
#include "picture_button.h"
#include "screen_fixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

qint64 count(Db& db, const QString& sql, const QVariantList& params = {}) { return db.scalar(sql, params).toLongLong(); }

QVariant yen(qint64 v) { return Currency::fromInt(v).toDb(); }

void addCustomer(Db& db, int code, const QString& name, const QString& kana)
{
    db.exec(QStringLiteral(R"(INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな") VALUES (?, ?, ?))"), {code, name, kana});
}

void addRow(Db& db, int customer, const QString& when, int number, int kind, qint64 amount, qint64 stored)
{
    const bool paid = kind == 21;
    db.exec(QStringLiteral(R"(INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "商品名",
                                                      "金額", "入金額", "残高", "税区分")
                              VALUES (?, ?, ?, 1, ?, 'x', ?, ?, ?, '外税'))"),
            {number, customer, when, kind, paid ? dbNullInt() : Currency::fromInt(amount).toDb(),
             paid ? Currency::fromInt(amount).toDb() : dbNullInt(), Currency::fromInt(stored).toDb()});
}

// Two customers with a slip each and a payment; the stored balances are right.
void buildBook(Db& db)
{
    db.transaction([&] {
        addCustomer(db, 1, QStringLiteral("山田商店"), QStringLiteral("やまだしょうてん"));
        addCustomer(db, 2, QStringLiteral("佐藤商会"), QStringLiteral("さとうしょうかい"));
        addCustomer(db, 3, QStringLiteral("山田商店"), QStringLiteral("やまだしょうてん2"));
        for (int c : {1, 2, 3}) {
            db.exec(QStringLiteral(R"(INSERT INTO "顧客元帳ヘッダ" ("伝票番号", "日付", "顧客コード") VALUES (?, '2004/03/01', ?))"),
                    {c, c});
            addRow(db, c, QStringLiteral("2004/03/01 10:00:00"), c, 1, 1000 * c, 1000 * c);
            addRow(db, c, QStringLiteral("2004/04/01 23:59:59"), 9999999, 21, 300, 1000 * c - 300);
        }
    });
}

// Every ledger row's balance, by rowid.
QList<QVariant> balances(Db& db)
{
    QList<QVariant> out;
    QSqlQuery q = db.exec(QStringLiteral(R"(SELECT "残高" FROM "顧客元帳" ORDER BY rowid)"));
    while (q.next()) out << q.value(0);
    return out;
}

QString cell(BoundGrid* g, int row, int col) { return g->model()->index(row, col).data().toString(); }

}  // namespace

class TestHosyu : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerShellScreens();
        registerMaintenanceScreens();
    }
    void init()
    {
        fx = std::make_unique<ScreenFixture>();
        Db db = fx->data();
        buildBook(db);
        G.g自社年号 = QStringLiteral("西暦");
        G.gCurrentDbTitle = QStringLiteral("テスト用データ");
    }
    void cleanup() { fx.reset(); }

    void menuOpensTabsAndKeys();
    void openingBalancesTypedSavedAndReloaded();
    void openingSavedAgainOverEarlierRows();
    void openingNameUnderALongCode();
    void openingDateTypedIsTheDateSaved();
    void customerPickerFillsTheRow();
    void recalculationTakesNoInput();
    void oneCustomerChosenFromTheList();
    void registryFollowedByTheMenu();
    void failuresAreReportedAndChangeNothing_data();
    void failuresAreReportedAndChangeNothing();
    void replacedDataFileReloadsTheTabs();
    void missingTableIsToldInJapanese();
    void dateFormFollowsYearSetting_data();
    void dateFormFollowsYearSetting();

private:
    Hosyu* open() { return fx->open<Hosyu>(ScreenName::Hosyu); }
    void clickTab(Hosyu* s, int index)
    {
        QTabBar* bar = s->tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCOMPARE(s->tabs()->currentIndex(), index);
    }
    std::unique_ptr<ScreenFixture> fx;
};

// 保守 on the menu opens the screen on its first tab; F3, F5 and F6 act
// only there; F1 goes back to the menu; Esc unloads the screen alone.
void TestHosyu::menuOpensTabsAndKeys()
{
    resetSharedState();  // the menu sets every path itself
    MainMenu::setProgramDir(fx->dir.path());
    auto* menu = static_cast<MainMenu*>(ScreenRegistry::show(QString::fromUtf16(kMainMenuName)));
    QVERIFY(QTest::qWaitForWindowActive(menu));
    QTest::mouseClick(menu->button(QStringLiteral("Command11")), Qt::LeftButton);
    auto* s = dynamic_cast<Hosyu*>(ScreenRegistry::find(ScreenName::Hosyu));
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    QCOMPARE(s->windowTitle(), QStringLiteral("保守  ") + G.gCurrentDbTitle);
    QCOMPARE(s->tabs()->count(), 4);
    const QStringList captions = {"売掛期首登録", "データコピー", "データの一括削除", "データ保守"};
    for (int i = 0; i < 4; ++i) QCOMPARE(s->tabs()->tabText(i), captions[i]);
    QCOMPARE(s->tabs()->currentIndex(), int(Hosyu::kOpeningTab));
    QCOMPARE(s->tabs()->widget(Hosyu::kBackupTab), s->backupPage());
    QVERIFY(s->backupTab());
    QCOMPARE(s->backupTab()->parentWidget(), s->backupPage());
    // The tab's own controls stay clear of the screen's buttons at the upper right.
    for (const char* name : {"lblWarning", "cmbFDD", "cmdHint2", "Command7", "Command9", "Command8", "Command11"}) {
        auto* w = s->backupTab()->findChild<QWidget*>(QString::fromUtf8(name));
        QVERIFY2(w, name);
        const QRect r(w->mapTo(s, QPoint(0, 0)), w->size());
        for (const char* nav : {"cmd戻る", "cmdメニュー", "cmd閉じる"}) {
            PictureButton* b = s->button(QString::fromUtf8(nav));
            QVERIFY2(!r.intersects(b->geometry()), name);
        }
    }
    QCOMPARE(s->customerCombo()->count(), 3);
    QVERIFY(s->registryGrid()->rowCount() > 1);

    // F5 on the other tabs: nothing asked.
    for (int tab : {1, 2, 3}) {
        clickTab(s, tab);
        if (const QString dir = qEnvironmentVariable("OZK_DOCS_DIR"); !dir.isEmpty() && tab == Hosyu::kBackupTab)
            QVERIFY(ScreenFixture::saveShot(s, dir + "/Hosyu-datacopy.png"));
        fx->messages.clear();
        for (Qt::Key k : {Qt::Key_F3, Qt::Key_F5, Qt::Key_F6}) key(k);
        QCOMPARE(fx->messages.shown.size(), size_t(0));
    }
    clickTab(s, 0);
    fx->messages.queue(MsgAnswer::No);
    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    QCOMPARE(fx->messages.shown[0].text, QString("売掛期首 を登録します。よろしいですか"));

    key(Qt::Key_F1);
    QCOMPARE(ScreenRegistry::find(ScreenName::Hosyu), nullptr);
    QVERIFY(menu->isVisible());

    // Esc unloads the screen and nothing else.
    QTest::mouseClick(menu->button(QStringLiteral("Command11")), Qt::LeftButton);
    s = dynamic_cast<Hosyu*>(ScreenRegistry::find(ScreenName::Hosyu));
    QVERIFY(s && QTest::qWaitForWindowActive(s));
    key(Qt::Key_Escape);
    QCOMPARE(ScreenRegistry::find(ScreenName::Hosyu), nullptr);
    QVERIFY(ScreenRegistry::find(QString::fromUtf16(kMainMenuName)));
}

// The name of a customer stored only under a code past 2147483647 (a file
// written elsewhere) is that customer, which an opening row cannot take:
// told when it is typed, as a pick of it is, and refused on saving, with
// nothing written (no second customer of the name).
void TestHosyu::openingNameUnderALongCode()
{
    fx->data().exec(R"(INSERT INTO "顧客マスタ" ("code", "名称") VALUES (4294967297, '遠方商事'))");
    const QString refusal = "顧客コード 4294967297 は上限の 2147483647 を超えているため、この画面では使えません。";
    Hosyu* s = open();
    BoundGrid* g = s->openingGrid();
    s->dateBox()->setDate(QDate(2004, 2, 1));
    g->setFocus();
    g->setCurrentCell(0, 2);
    typeJapanese(QStringLiteral("遠方商事"));
    key(Qt::Key_Return);
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    QCOMPARE(fx->messages.shown[0].text, refusal);
    QCOMPARE(cell(g, 0, 1), QString());
    g->setCurrentCell(0, 3);
    type("5000");
    key(Qt::Key_Return);
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    key(Qt::Key_F5);  // asks first
    QCOMPARE(fx->messages.shown.size(), size_t(3));
    QCOMPARE(fx->messages.shown[2].title, QString("書込みエラー"));
    QVERIFY(fx->messages.shown[2].text.contains(refusal));
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
}

// Opening balances typed into the grid (a customer's name and a new name),
// saved, read back when the screen opens again, and saved again unchanged
// after a recalculation, which itself writes nothing.
void TestHosyu::openingBalancesTypedSavedAndReloaded()
{
    Hosyu* s = open();
    BoundGrid* g = s->openingGrid();
    QCOMPARE(g->rowCount(), 0);
    s->dateBox()->setDate(QDate(2004, 2, 1));
    g->setFocus();
    g->setCurrentCell(0, 2);
    typeJapanese(QStringLiteral("佐藤商会"));
    key(Qt::Key_Return);
    QCOMPARE(cell(g, 0, 1), QString("2"));
    g->setCurrentCell(0, 3);
    type("5000");
    key(Qt::Key_Return);
    QCOMPARE(g->row(), 1);
    QCOMPARE(g->col(), 2);
    typeJapanese(QStringLiteral("新しい顧客"));
    key(Qt::Key_Return);
    g->setCurrentCell(1, 3);
    type("-700");
    key(Qt::Key_Return);
    QCOMPARE(s->totalBox()->text(), QString("4,300"));
    // Beyond the limit: refused with the range message, the cell keeping
    // what it held, the cursor on it.
    g->setCurrentCell(2, 2);
    g->setCurrentCell(1, 3);
    type("1000000000");
    key(Qt::Key_Return);
    QTest::qWait(10);
    QCOMPARE(cell(g, 1, 3), QString("-700"));
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    QCOMPARE(fx->messages.shown[0].text, QString("残高が指定範囲外です。確認してください"));
    QCOMPARE(g->row(), 1);
    QCOMPARE(g->col(), 3);
    fx->messages.clear();
    if (const QString dir = qEnvironmentVariable("OZK_DOCS_DIR"); !dir.isEmpty())
        QVERIFY(ScreenFixture::saveShot(s, dir + "/Hosyu-opening.png"));

    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.size(), size_t(2));
    QCOMPARE(fx->messages.shown[1].text, QString("データ  売掛期首 を登録しました。"));
    Db db = fx->data();
    QCOMPARE(count(db, R"(SELECT COUNT(*) FROM "顧客元帳" WHERE "伝票区分" = 0)"), 2);
    QCOMPARE(count(db, R"(SELECT "code" FROM "顧客マスタ" WHERE "名称" = '新しい顧客')"), 4);
    QCOMPARE(count(db, R"(SELECT "残高" FROM "顧客元帳" WHERE "顧客コード" = 2 AND "伝票区分" = 21)"),
             Currency::fromInt(6700).raw());
    // The tab shows what is stored.
    QCOMPARE(g->rowCount(), 2);
    QCOMPARE(s->totalBox()->text(), QString("4,300"));

    ScreenRegistry::unload(s);
    s = open();
    g = s->openingGrid();
    QCOMPARE(g->rowCount(), 2);
    QCOMPARE(cell(g, 0, 2), QString("佐藤商会"));
    QCOMPARE(cell(g, 0, 3), QString("5,000"));
    QCOMPARE(cell(g, 1, 2), QString("新しい顧客"));
    QCOMPARE(*s->dateBox()->date(), QDate(2004, 2, 1));

    const QList<QVariant> before = balances(db);
    const qint64 changes = count(db, "SELECT total_changes()");
    fx->messages.clear();
    fx->messages.queue(MsgAnswer::Yes);
    fx->click(QStringLiteral("cmd残高再計算"));
    QCOMPARE(fx->messages.shown.back().text, QString("残高の再計算を終わりました"));
    QCOMPARE(count(db, "SELECT total_changes()"), changes);
    QCOMPARE(balances(db), before);

    fx->messages.clear();
    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.size(), size_t(2));
    QCOMPARE(balances(db), before);
    QCOMPARE(count(db, R"(SELECT COUNT(*) FROM "顧客元帳" WHERE "伝票区分" = 0)"), 2);

    // 行削除 of the ticked row: its opening balance goes and the balances follow.
    g->setFocus();
    g->setCurrentCell(0, 2);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
    QCOMPARE(cell(g, 0, 0).isEmpty(), true);
    QVERIFY(dbOn(g->value(0, QStringLiteral("チェック"))));
    key(Qt::Key_F6);
    QCOMPARE(g->rowCount(), 1);
    QCOMPARE(count(db, R"(SELECT COUNT(*) FROM "顧客元帳" WHERE "顧客コード" = 2 AND "伝票区分" = 0)"), 0);
    QCOMPARE(count(db, R"(SELECT "残高" FROM "顧客元帳" WHERE "顧客コード" = 2 AND "伝票区分" = 21)"),
             Currency::fromInt(1700).raw());
}

// Opening balances over ledger rows dated before them: each opening row
// carries the balance before it plus its amount, and a second 登録 (a row
// added, or nothing changed) leaves the rows it did not change as they are,
// so that a walk from any later date keeps every later balance.
void TestHosyu::openingSavedAgainOverEarlierRows()
{
    Db db = fx->data();
    db.transaction([&] {
        db.exec(R"(DELETE FROM "顧客元帳")");
        db.exec(R"(UPDATE "顧客マスタ" SET "名称" = '山田商店二' WHERE "code" = 3)");
        addRow(db, 1, QStringLiteral("2023/12/10 10:00:00"), 1, 1, 1000, 1000);
        addRow(db, 1, QStringLiteral("2024/02/01 10:00:00"), 2, 1, 200, 1200);
        addRow(db, 2, QStringLiteral("2023/11/01 10:00:00"), 3, 1, 2000, 2000);
    });
    auto balanceOf = [&](int customer, const QString& when) {
        return db.scalar(QStringLiteral(R"(SELECT "残高" FROM "顧客元帳" WHERE "顧客コード" = ? AND "日付" = ?)"),
                         {customer, when});
    };
    auto typeRow = [&](BoundGrid* g, int row, const QString& name, const QString& amount) {
        g->setFocus();
        g->setCurrentCell(row, 2);
        typeJapanese(name);
        key(Qt::Key_Return);
        g->setCurrentCell(row, 3);
        type(amount);
        key(Qt::Key_Return);
    };
    const QString opening = QStringLiteral("2024/01/01 00:00:01");
    const QString later = QStringLiteral("2024/02/01 10:00:00");

    Hosyu* s = open();
    BoundGrid* g = s->openingGrid();
    s->dateBox()->setDate(QDate(2024, 1, 1));
    typeRow(g, 0, QStringLiteral("山田商店"), "500");
    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.back().text, QString("データ  売掛期首 を登録しました。"));
    QCOMPARE(balanceOf(1, opening), yen(1500));
    QCOMPARE(balanceOf(1, later), yen(1700));

    // 佐藤商会 added on the reloaded tab: its row follows its earlier slip;
    // 山田商店's rows stay as they are.
    QCOMPARE(g->rowCount(), 1);
    typeRow(g, 1, QStringLiteral("佐藤商会"), "300");
    fx->messages.clear();
    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.back().text, QString("データ  売掛期首 を登録しました。"));
    QCOMPARE(balanceOf(1, opening), yen(1500));
    QCOMPARE(balanceOf(1, later), yen(1700));
    QCOMPARE(balanceOf(2, opening), yen(2300));

    // 登録 again with nothing changed: nothing moves.
    const QList<QVariant> stored = balances(db);
    fx->messages.clear();
    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.back().text, QString("データ  売掛期首 を登録しました。"));
    QCOMPARE(balances(db), stored);

    // A walk from a later date, and the recalculation of every balance,
    // find every row already right.
    Calc残高(db, 1, QStringLiteral("2024/01/15"));
    QCOMPARE(balanceOf(1, later), yen(1700));
    Recalc残高(db);
    QCOMPARE(balances(db), stored);

    // 山田商店's amount changed: its row and the rows after it follow.
    QCOMPARE(cell(g, 0, 2), QString("山田商店"));
    g->setFocus();
    g->setCurrentCell(0, 3);
    type("600");
    key(Qt::Key_Return);
    fx->messages.clear();
    key(Qt::Key_F5);
    QCOMPARE(balanceOf(1, opening), yen(1600));
    QCOMPARE(balanceOf(1, later), yen(1800));
    QCOMPARE(balanceOf(2, opening), yen(2300));
}

// F3 on the row after the last one: the customer picked in the real
// reference dialog comes into a new row, and the cursor waits for its amount.
// F5 with a date typed in the date box and not yet taken saves the
// opening balances under that date, the one the box shows.
void TestHosyu::openingDateTypedIsTheDateSaved()
{
    Hosyu* s = open();
    BoundGrid* g = s->openingGrid();
    g->setFocus();
    g->setCurrentCell(0, 2);
    typeJapanese(QStringLiteral("佐藤商会"));
    key(Qt::Key_Return);
    g->setCurrentCell(0, 3);
    type("5000");
    key(Qt::Key_Return);
    s->dateBox()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(s->dateBox(), Qt::Key_A, Qt::ControlModifier);
    type("2004/02/01");
    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.size(), size_t(2));
    Db db = fx->data();
    QCOMPARE(db.scalar(R"(SELECT group_concat("日付") FROM "顧客元帳" WHERE "伝票区分" = 0)").toString(),
             QString("2004/02/01 00:00:01"));
    QCOMPARE(*s->dateBox()->date(), QDate(2004, 2, 1));
}

void TestHosyu::customerPickerFillsTheRow()
{
    Hosyu* s = open();
    BoundGrid* g = s->openingGrid();
    g->setFocus();
    g->setCurrentCell(0, 2);
    ScreenFixture::withDialog([] { key(Qt::Key_F3); }, [](QDialog* d) { takeByReference(d, QStringLiteral("佐藤")); });
    QCOMPARE(g->rowCount(), 1);
    QCOMPARE(cell(g, 0, 1), QString("2"));
    QCOMPARE(cell(g, 0, 2), QString("佐藤商会"));
    QCOMPARE(g->col(), 3);
    QVERIFY(QTest::qWaitForWindowActive(s));
    QCOMPARE(QApplication::focusWidget(), g);
    type("1200");
    key(Qt::Key_Return);
    QCOMPARE(s->totalBox()->text(), QString("1,200"));
}

// While the balances are recalculated the screen and the other screens take
// no input: Esc, F1 and a click on 閉じる do nothing; the panel shows the
// progress and goes when the walk ends.
void TestHosyu::recalculationTakesNoInput()
{
    {
        Db db = fx->data();
        db.exec(R"(UPDATE "顧客元帳" SET "残高" = 0)");
    }
    Hosyu* s = open();
    bool seen = false;
    QTimer::singleShot(0, s, [&] {
        seen = s->isRecalculating() && s->recalcPanel()->isShowing();
        key(Qt::Key_Escape);
        key(Qt::Key_F1);
        QTest::mouseClick(s->button(QStringLiteral("cmd閉じる")), Qt::LeftButton);
        QVERIFY(!s->close());
    });
    // The panel once the walk has begun.
    std::function<void()> shot = [&] {
        auto* bar = s->findChild<QProgressBar*>(QStringLiteral("bar残高再計算"));
        if (!s->isRecalculating()) return;
        if (bar->value() == 0) {
            QTimer::singleShot(0, s, shot);
            return;
        }
        QVERIFY(!s->findChild<QLabel*>(QStringLiteral("Msg残高再計算"))->text().isEmpty());
        if (const QString dir = qEnvironmentVariable("OZK_DOCS_DIR"); !dir.isEmpty())
            ScreenFixture::saveShot(s, dir + "/Hosyu-recalculation.png");
    };
    QTimer::singleShot(0, s, shot);
    fx->messages.queue(MsgAnswer::Yes);
    fx->click(QStringLiteral("cmd残高再計算"));
    QVERIFY(seen);
    QCOMPARE(ScreenRegistry::find(ScreenName::Hosyu), s);
    QVERIFY(!s->recalcPanel()->isVisible());
    QCOMPARE(fx->messages.shown.size(), size_t(2));
    QCOMPARE(fx->messages.shown[0].text, QString("残高再計算をしますよろしいですか"));
    QCOMPARE(fx->messages.shown[1].text, QString("残高の再計算を終わりました"));
    Db db = fx->data();
    QCOMPARE(count(db, R"(SELECT "残高" FROM "顧客元帳" WHERE "顧客コード" = 3 AND "伝票区分" = 21)"),
             Currency::fromInt(2700).raw());
    // Input is taken again.
    key(Qt::Key_Escape);
    QCOMPARE(ScreenRegistry::find(ScreenName::Hosyu), nullptr);
}

// The customer is chosen from the list, by code: of two customers of one
// name the chosen one goes; No deletes nothing; nothing chosen warns.
void TestHosyu::oneCustomerChosenFromTheList()
{
    Hosyu* s = open();
    clickTab(s, Hosyu::kDeletionTab);
    if (const QString dir = qEnvironmentVariable("OZK_DOCS_DIR"); !dir.isEmpty())
        QVERIFY(ScreenFixture::saveShot(s, dir + "/Hosyu-deletion.png"));
    ComboBox* combo = s->customerCombo();
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo->itemText(0), QString("佐藤商会"));
    fx->click(QStringLiteral("Command10"));
    QCOMPARE(fx->messages.shown.back().text, QString("顧客名が指定されていません。確認してください"));

    const int second = combo->findData(3);
    QVERIFY(second > 0);
    combo->setCurrentIndex(second);
    fx->messages.clear();
    fx->messages.queue(MsgAnswer::No);
    fx->click(QStringLiteral("Command10"));
    Db db = fx->data();
    QCOMPARE(count(db, R"(SELECT COUNT(*) FROM "顧客マスタ")"), 3);

    fx->messages.queue(MsgAnswer::Yes);
    fx->click(QStringLiteral("Command10"));
    QCOMPARE(fx->messages.shown.back().text, QString("山田商店の顧客情報、売上伝票、見積書 を削除しました。"));
    QCOMPARE(count(db, R"(SELECT COUNT(*) FROM "顧客マスタ" WHERE "code" = 3)"), 0);
    QCOMPARE(count(db, R"(SELECT COUNT(*) FROM "顧客マスタ" WHERE "code" = 1)"), 1);
    QCOMPARE(count(db, R"(SELECT COUNT(*) FROM "顧客元帳" WHERE "顧客コード" = 3)"), 0);
    QCOMPARE(count(db, R"(SELECT COUNT(*) FROM "顧客元帳" WHERE "顧客コード" = 1)"), 2);
    QCOMPARE(combo->count(), 2);

    // A bulk deletion by its button: asked, done, reported.
    fx->messages.clear();
    fx->messages.queue(MsgAnswer::Yes);
    QTest::mouseClick(s->deletionButton(BulkDeletion::売上伝票), Qt::LeftButton);
    QCOMPARE(fx->messages.shown[0].text, QString("すべての売上伝票 を削除します。よろしいですか"));
    QCOMPARE(fx->messages.shown[1].text, QString("すべての売上伝票 を削除しました。"));
    QCOMPARE(count(db, R"(SELECT COUNT(*) FROM "顧客元帳")"), 0);
    QCOMPARE(count(db, R"(SELECT COUNT(*) FROM "顧客マスタ")"), 2);
}

// 新規作成 reaches the menu's list at once; a title typed in the grid is
// saved by 登録; the data file in use cannot be removed, another can.
void TestHosyu::registryFollowedByTheMenu()
{
    resetSharedState();
    MainMenu::setProgramDir(fx->dir.path());
    auto* menu = static_cast<MainMenu*>(ScreenRegistry::show(QString::fromUtf16(kMainMenuName)));
    QVERIFY(QTest::qWaitForWindowActive(menu));
    QCOMPARE(menu->dataChoice()->count(), 1);
    QTest::mouseClick(menu->button(QStringLiteral("Command11")), Qt::LeftButton);
    auto* s = dynamic_cast<Hosyu*>(ScreenRegistry::find(ScreenName::Hosyu));
    QVERIFY(s && QTest::qWaitForWindowActive(s));
    clickTab(s, Hosyu::kRegistryTab);
    BoundGrid* g = s->registryGrid();

    fx->messages.queue(MsgAnswer::Yes);
    fx->click(QStringLiteral("Command14"));
    QCOMPARE(fx->messages.shown.back().text, QString("新規作成しました。"));
    QCOMPARE(cell(g, 1, 3), dataFileNameForSlot(g->value(1, "fno").toInt()));
    QVERIFY(QFile::exists(G.gDataDir + cell(g, 1, 3)));
    QCOMPARE(menu->dataChoice()->count(), 2);
    QCOMPARE(menu->dataChoice()->itemText(1), QString("New Data"));

    // A title typed for the new file, saved by 登録.
    g->setFocus();
    g->setCurrentCell(1, 2);
    typeJapanese(QStringLiteral("支店"));
    key(Qt::Key_Return);
    fx->messages.clear();
    fx->click(QStringLiteral("Command12"));
    QCOMPARE(fx->messages.shown.back().text, QString("データ  データエントリ を登録しました。"));
    QCOMPARE(menu->dataChoice()->itemText(1), QString("支店"));
    if (const QString dir = qEnvironmentVariable("OZK_DOCS_DIR"); !dir.isEmpty())
        QVERIFY(ScreenFixture::saveShot(s, dir + "/Hosyu-registry.png"));

    // The file in use: refused, nothing changes.
    g->toggleTick(0, 1);
    fx->messages.clear();
    fx->click(QStringLiteral("Command13"));
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    QVERIFY(fx->messages.shown[0].text.startsWith("使用中のデータは削除できません。"));
    QVERIFY(QFile::exists(G.gDataFile));
    g->toggleTick(0, 1);

    // The other one: asked by its title, removed, gone from the menu.
    const QString other = G.gDataDir + cell(g, 1, 3);
    g->toggleTick(1, 1);
    fx->messages.clear();
    fx->messages.queue(MsgAnswer::Yes);
    fx->click(QStringLiteral("Command13"));
    QCOMPARE(fx->messages.shown[0].text, QString("支店 を削除します。よろしいですか"));
    QCOMPARE(fx->messages.shown[1].text, QString("支店 を削除しました。"));
    QVERIFY(!QFile::exists(other));
    QCOMPARE(menu->dataChoice()->count(), 1);
    QCOMPARE(cell(g, 1, 3), QString());
}

void TestHosyu::failuresAreReportedAndChangeNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("登録") << "登録";
    QTest::newRow("行削除") << "行削除";
    QTest::newRow("残高再計算") << "残高再計算";
    QTest::newRow("一括削除") << "一括削除";
    QTest::newRow("新規作成") << "新規作成";
}

// Each command is one transaction: when the database refuses a statement
// half way, the operator is told and every file is as it was.
void TestHosyu::failuresAreReportedAndChangeNothing()
{
    QFETCH(QString, command);
    Db db = fx->data();
    db.transaction([&] {
        addRow(db, 2, QStringLiteral("2004/02/01 00:00:01"), 0, 0, 1000, 1000);
        db.exec(R"(UPDATE "顧客元帳" SET "残高" = 0 WHERE "伝票区分" = 21)");  // for the recalculation to mend
    });
    Db main = Db::open(G.gMainFile, DbKind::Main);
    auto fingerprint = [&] {
        QStringList f;
        QSqlQuery q = db.exec(R"(SELECT "顧客コード", "伝票区分", "金額", "残高" FROM "顧客元帳" ORDER BY rowid)");
        while (q.next()) f << QStringLiteral("%1/%2/%3/%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                                 q.value(2).toString(), q.value(3).toString());
        f << QString::number(count(db, R"(SELECT COUNT(*) FROM "顧客マスタ")"));
        for (const RegistrySlot& r : ReadRegistrySlots(main)) f << r.title + "/" + r.fileName;
        f << QDir(G.gDataDir).entryList({"OzkData*"}, QDir::Files);
        return f;
    };
    const QStringList before = fingerprint();

    Hosyu* s = open();
    QCOMPARE(s->openingGrid()->rowCount(), 1);
    const QString refuse = "SELECT RAISE(ABORT, '止め')";
    fx->messages.clear();
    if (command == "登録") {
        db.exec("CREATE TRIGGER t BEFORE INSERT ON \"顧客元帳\" BEGIN " + refuse + "; END");
        s->openingGrid()->setFocus();
        s->openingGrid()->setCurrentCell(0, 3);
        type("2000");
        key(Qt::Key_Return);
        fx->messages.queue(MsgAnswer::Yes);
        key(Qt::Key_F5);
        QCOMPARE(cell(s->openingGrid(), 0, 3), QString("2,000"));  // the grid keeps what was typed
    } else if (command == "行削除") {
        db.exec("CREATE TRIGGER t BEFORE UPDATE ON \"顧客元帳\" BEGIN " + refuse + "; END");
        s->openingGrid()->toggleTick(0, 0);
        key(Qt::Key_F6);
        QCOMPARE(s->openingGrid()->rowCount(), 1);
    } else if (command == "残高再計算") {
        db.exec("CREATE TRIGGER t BEFORE UPDATE ON \"顧客元帳\" BEGIN " + refuse + "; END");
        fx->messages.queue(MsgAnswer::Yes);
        fx->click("cmd残高再計算");
        QVERIFY(!s->isRecalculating());
        QVERIFY(!s->recalcPanel()->isVisible());
    } else if (command == "一括削除") {
        db.exec("CREATE TRIGGER t BEFORE DELETE ON \"顧客マスタ\" BEGIN " + refuse + "; END");
        fx->messages.queue(MsgAnswer::Yes);
        QTest::mouseClick(s->deletionButton(BulkDeletion::顧客), Qt::LeftButton);
    } else if (command == "新規作成") {
        main.exec("CREATE TRIGGER t BEFORE INSERT ON \"DbName\" BEGIN " + refuse + "; END");
        clickTab(s, Hosyu::kRegistryTab);
        fx->messages.queue(MsgAnswer::Yes);
        fx->click("Command14");
    }
    QVERIFY(!fx->messages.shown.empty());
    QCOMPARE(fx->messages.shown.back().title, QString("書込みエラー"));
    QVERIFY(fx->messages.shown.back().text.contains("データは変更されていません。"));
    db.exec("DROP TRIGGER IF EXISTS t");
    main.exec("DROP TRIGGER IF EXISTS t");
    QCOMPARE(fingerprint(), before);
    // The screen takes input again.
    key(Qt::Key_Escape);
    if (ScreenRegistry::find(ScreenName::Hosyu)) key(Qt::Key_Escape);  // the first left an edited cell
    QCOMPARE(ScreenRegistry::find(ScreenName::Hosyu), nullptr);
}

void TestHosyu::dateFormFollowsYearSetting_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("format");
    QTest::newRow("西暦") << "西暦" << "yyyy/mm/dd";
    QTest::newRow("和暦") << "和暦" << "ggg ee年mm月dd日";
    QTest::newRow("空") << "" << "ggg ee年mm月dd日";
}

void TestHosyu::dateFormFollowsYearSetting()
{
    QFETCH(QString, year);
    QFETCH(QString, format);
    G.g自社年号 = year;
    Hosyu* s = open();
    QCOMPARE(s->dateBox()->displayFormat(), format);
    QCOMPARE(*s->dateBox()->date(), QDate::currentDate());
}

QTEST_MAIN(TestHosyu)
#include "tst_hosyu.moc"

void TestHosyu::replacedDataFileReloadsTheTabs()
{
    // A data file read back in on the tab "データコピー": the opening balances
    // and the customer list show the new file, so a later 登録 cannot write
    // the old file's rows into it.
    Hosyu* s = open();
    QCOMPARE(s->openingGrid()->rowCount(), 0);
    QCOMPARE(s->customerCombo()->count(), 3);
    {
        Db db = fx->data();
        addCustomer(db, 4, QStringLiteral("鈴木商事"), QStringLiteral("すずきしょうじ"));
        db.exec(QStringLiteral(R"(INSERT INTO "顧客元帳" ("伝票番号", "顧客コード", "日付", "行番号", "伝票区分", "商品名", "金額", "残高")
                                  VALUES (0, 4, '2004/01/01 00:00:01', 0, 0, '期首残高', ?, ?))"),
                {Currency::fromInt(800).toDb(), Currency::fromInt(800).toDb()});
    }
    emit s->backupTab()->dataFileReplaced();
    QCOMPARE(ScreenRegistry::find(ScreenName::Hosyu), s);
    QCOMPARE(s->customerCombo()->count(), 4);
    QCOMPARE(s->openingGrid()->rowCount(), 1);
    QCOMPARE(cell(s->openingGrid(), 0, 2), QString("鈴木商事"));
    QCOMPARE(cell(s->openingGrid(), 0, 3), QString("800"));
}

// A data file without the ledger (made elsewhere, or its table renamed): the
// reason is told in Japanese, SQLite's own words on the detail line, and
// 登録 is refused.
void TestHosyu::missingTableIsToldInJapanese()
{
    fx->data().exec(R"(ALTER TABLE "顧客元帳" RENAME TO "顧客元帳旧")");
    Hosyu* s = open();
    QVERIFY(s);
    QVERIFY(!fx->messages.shown.empty());
    const MsgRequest told = fx->messages.shown[0];
    QCOMPARE(told.title, QString("読込みエラー"));
    const QStringList lines = told.text.split("\r\n");
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], QString("売掛期首 を読み込めませんでした。"));
    QCOMPARE(lines[1], QString("理由: ファイルに必要な表または項目がありません。ほかのプログラムのファイルか、"
                               "表の名前が変えられています。正しいファイルを使うか、バックアップから復元してください。"));
    QVERIFY2(lines[2].startsWith("詳細: no such table: 顧客元帳"), qPrintable(lines[2]));
    fx->messages.clear();
    key(Qt::Key_F5);
    QCOMPARE(fx->messages.shown.size(), size_t(1));
    QCOMPARE(fx->messages.shown[0].title, QString("保存できません"));
}
