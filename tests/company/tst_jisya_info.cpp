// The company screen driven by keys and the mouse on its own data folder:
// every field typed, saved and loaded back into the company settings; a
// save that fails under another program's lock; 削除 with stored slips;
// the counter refusals; the boxes' own rules (indents, the tax date, the
// postal address, the title frames, the key chain); the order grid's tier
// prices, its product view; the menu button.
//
// With OZK_SCREENSHOT_DIR set, the three tabs and the product view are saved
// there as pictures (docs/company-*.png come from it).
#include "bound_grid.h"
#include "company.h"
#include "company_fixture.h"
#include "company_screens.h"
#include "counters.h"
#include "fixture.h"
#include "inputs.h"
#include "jisya_info.h"
#include "main_menu.h"
#include "message_seam.h"
#include "navigation.h"
#include "paper_view.h"
#include "picture_button.h"
#include "report_document.h"
#include "report_pdf.h"
#include "slip_paper_texts.h"
#include "twips.h"
#include "typing.h"

#include "postal_fixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace companyfx;

// Drives the company screen with QTest keys and mouse clicks, on a fresh data folder and message
// seam per test. The helpers below check each step they take, so a test stops where the input went
// wrong rather than at a later comparison.
class TestJisyaInfo : public QObject {
    Q_OBJECT

private slots:
    // Screens are registered once for the whole run. The beep hook counts into the member that
    // init resets, so each test sees only its own beeps.
    void initTestCase()
    {
        registerShellScreens();
        registerCompanyScreens();
        setInputBeepHook([this] { ++beeps; });
    }
    void init();
    void cleanup();

    void opensOnTheStoredRecord();
    void everyFieldTypedIsSavedAndLoadedBack();
    void failedSaveKeepsTheRecordAndTellsTheOperator();
    void unreadRecordIsNotSavedOver();
    void deleteKeepsNumberingAboveStoredSlips();
    void deleteAnsweredNoChangesNothing();
    void counterRefusals_data();
    void counterRefusals();
    void clearAsksNothingAndKeepsTheTitles();
    void indentBoxes_data();
    void indentBoxes();
    void taxDateBox();
    void postalCodeFillsAnEmptyAddress();
    void titleFramesFollowThePaper();
    void keyChain();
    void orderGridTierPricing_data();
    void orderGridTierPricing();
    void productView();
    void printButtonPrintsTheEditionsSheet();
    void menuButtonOpensTheScreen();
    void escapeAndClose();
    void screenshots();

private:
    // Waits until the screen is the active window, because later key presses go to the focused
    // widget. A screen that never activates is only reported as a warning here.
    CompanyScreen* open()
    {
        auto* s = static_cast<CompanyScreen*>(ScreenRegistry::show(QString::fromUtf16(kJisyaInfoName)));
        if (!QTest::qWaitForWindowActive(s)) qWarning("screen not active");
        return s;
    }
    // unloadAll schedules the old screen for deletion; delivering the DeferredDelete events
    // removes it now. The screen opened next then reads the data file afresh rather than sharing
    // the old one's state.
    void reopen()
    {
        ScreenRegistry::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        s = open();
    }
    // Clicks the middle of the tab's own rectangle, as a user would, and checks that the tab
    // really changed.
    void showTab(int i)
    {
        QTabBar* bar = s->tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
        QCOMPARE(s->tabs()->currentIndex(), i);
    }
    // Fails at once if the widget did not take the focus, for example a box on a tab that is not
    // shown.
    void focus(QWidget* w)
    {
        w->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), w);
    }
    // Types over what a box holds and leaves it with Tab.
    void enter(QLineEdit* box, const QString& text, bool japanese = false)
    {
        focus(box);
        // Ctrl+A and Backspace empty the box first, so an empty text leaves the box empty and a
        // typed text is not appended to the old one.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        if (japanese) typeJapanese(text);
        else type(text);
        // Leaving with Tab runs what the box does on leaving: the postal lookup, the date check
        // and the frames that follow the paper are all tested through this.
        key(Qt::Key_Tab);
    }
    // Picks an entry of a list from its drop-down with the mouse.
    void pick(ComboBox* box, const QString& text)
    {
        // The text must be one of the list's entries; the failure message names the text that was
        // not found.
        const int i = box->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        focus(box);
        box->showPopup();
        QAbstractItemView* v = box->view();
        QVERIFY(QTest::qWaitForWindowExposed(v->window()));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(i, 0)).center());
        // The popup closes after the click has been handled, so this waits for that before the
        // choice is read.
        QTRY_VERIFY(!v->isVisible());
        QCOMPARE(box->text(), text);
    }
    // Presses Space only when the box is not already in the wanted state, so a switch already
    // right is left untouched.
    void tick(const char* name, bool on)
    {
        QCheckBox* c = s->check(QString::fromUtf8(name));
        QVERIFY2(c, name);
        if (c->isChecked() == on) return;
        focus(c);
        QTest::keyClick(c, Qt::Key_Space);
        QCOMPARE(c->isChecked(), on);
    }
    // The answer is queued before the click because the question appears while the click is being
    // handled.
    void pressAnswering(const char* button, MsgAnswer a)
    {
        msgs->queue(a);
        QTest::mouseClick(s->button(QString::fromUtf8(button)), Qt::LeftButton);
    }
    // The texts of every message shown so far, in the order they appeared.
    QStringList shownTexts() const
    {
        QStringList t;
        for (const MsgRequest& r : msgs->shown) t << r.text;
        return t;
    }
    // Types a quantity into a row of the order grid and takes it with Enter.
    void quantity(int row, const QString& text)
    {
        BoundGrid* g = s->grid();
        g->setFocus();
        g->setCurrentCell(row, 3);
        const QPoint at = g->visualRect(g->model()->index(row, 3)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(g->isEditing());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        type(text);
        key(Qt::Key_Return);
    }
    QString cell(int row, int col) const { return s->grid()->model()->index(row, col).data().toString(); }

    std::unique_ptr<DataFolderFixture> fx;
    std::unique_ptr<ScriptedMessages> msgs;
    CompanyScreen* s = nullptr;
    int beeps = 0;
};

// gAppDir ends in a slash because paths are made by appending a file name to it, as with the
// picture file in productView. The settings are loaded here so G holds the template record before
// any screen opens.
void TestJisyaInfo::init()
{
    fx = std::make_unique<DataFolderFixture>();
    msgs = std::make_unique<ScriptedMessages>();
    G.gAppDir = fx->dir.path() + "/";
    G.gCurrentDbTitle = "テスト用データ";
    QVERIFY(Load自社情報());
    beeps = 0;
}

// Screens are unloaded and actually deleted before the data folder is removed, so no screen still
// refers to files in it.
void TestJisyaInfo::cleanup()
{
    ScreenRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    msgs.reset();
    fx.reset();
    s = nullptr;
}

void TestJisyaInfo::opensOnTheStoredRecord()
{
    s = open();
    QCOMPARE(s->windowTitle(), QString("自社情報  テスト用データ"));
    QCOMPARE(s->tabs()->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), s->box("txt顧客名"));
    // The template's record.
    QCOMPARE(s->numberBox("txt税率")->text(), QString("8"));
    QCOMPARE(s->taxDateBox()->text(), QString("2019/10/01"));
    QCOMPARE(s->numberBox("txt税率2")->text(), QString("10"));
    QVERIFY(s->check("chk請求書取引銀行2")->isChecked());
    QVERIFY(!s->check("chk入金金種")->isChecked());
    QCOMPARE(s->box("txt売伝タイトル2")->text(), QString("請求書"));
    QCOMPARE(s->box("txt請求書タイトル")->text(), QString());
    // Both title frames start hidden. They only show for the special papers, as
    // titleFramesFollowThePaper shows.
    QVERIFY(s->slipTitleFrame()->isHidden() && s->invoiceTitleFrame()->isHidden());
    QCOMPARE(s->noteBox()->toPlainText().split('\n').first(),
             QString("上の明細部の「品名」をダブルクリックすると伝票の写真が見れます。"));
    QCOMPARE(s->noteBox()->toPlainText().split('\n').size(), 4);
    QVERIFY(msgs->shown.empty());

    // Without a stored row the screen shows its defaults.
    fx->data().exec(R"(DELETE FROM "自社情報")");
    reopen();
    CompanyRecord expected = CompanyDefaults();
    expected.売伝タイトル1 = "売上伝票";
    expected.売伝タイトル2 = "請求書";
    expected.売伝タイトル3 = "売上伝票(控)";
    QCOMPARE(s->gatherRecord(), expected);
}

// Every field is typed on its own tab, in the order of the screen. The gathered record must equal
// everyField before F5 saves it. After the save the screen returns to the first tab with the focus
// on the company name.
void TestJisyaInfo::everyFieldTypedIsSavedAndLoadedBack()
{
    const CompanyRecord want = everyField();
    s = open();
    // 管理情報1
    enter(s->box("txt顧客名"), want.顧客名, true);
    enter(s->box("txt名称2"), want.名称2, true);
    enter(s->box("txt郵便番号"), want.郵便番号);
    enter(s->box("txt住所1"), want.住所1, true);
    enter(s->box("txt電話番号"), want.電話番号);
    enter(s->box("txtFAX"), want.fax);
    enter(s->box("txt取引銀行1"), want.取引銀行1, true);
    enter(s->box("txt取引銀行2"), want.取引銀行2, true);
    enter(s->box("txt取引銀行3"), want.取引銀行3, true);
    const std::pair<const char*, bool> ticks1[] = {
        {"chk売伝顧客名", want.売伝顧客名},     {"chk請求書顧客名", want.請求書顧客名},   {"chk売伝名称2", want.売伝名称2},
        {"chk請求書名称2", want.請求書名称2},   {"chk売伝郵便番号", want.売伝郵便番号},   {"chk請求書郵便番号", want.請求書郵便番号},
        {"chk売伝住所1", want.売伝住所1},       {"chk請求書住所1", want.請求書住所1},     {"chk売伝電話番号", want.売伝電話番号},
        {"chk請求書電話番号", want.請求書電話番号}, {"chk売伝FAX", want.売伝FAX},         {"chk請求書FAX", want.請求書FAX},
        {"chk売伝取引銀行1", want.売伝取引銀行1}, {"chk請求書取引銀行1", want.請求書取引銀行1}, {"chk売伝取引銀行2", want.売伝取引銀行2},
        {"chk請求書取引銀行2", want.請求書取引銀行2}, {"chk売伝取引銀行3", want.売伝取引銀行3}, {"chk請求書取引銀行3", want.請求書取引銀行3},
    };
    for (const auto& [name, on] : ticks1) tick(name, on);
    pick(s->combo("cmb税区分"), want.税区分);
    pick(s->combo("cmb税端数"), want.税端数);
    pick(s->combo("cmb税処理"), want.税処理);
    pick(s->combo("cmbQC"), want.クイック読込);

    // 管理情報2
    showTab(1);
    // Typed as 3.5, the rate becomes raw 35000, the value everyField sets.
    enter(s->numberBox("txt税率"), "3.5");
    enter(s->taxDateBox(), "2026/04/01");
    enter(s->numberBox("txt税率2"), "12");
    pick(s->combo("cmb年号"), want.年号);
    const std::pair<const char*, bool> ticks2[] = {
        {"chk顧客登録", want.顧客登録}, {"chk担当", want.担当登録},         {"chk入金金種", want.入金金種},
        {"chk商品登録", want.商品登録}, {"chk敬称登録", want.敬称登録},     {"chk単位登録", want.単位登録},
        {"chkYubinEria", want.YubinLocalEriaSw}, {"chkメモ太字", want.メモ太字}, {"chkゼロ表示", want.単価数量ゼロ表示},
        {"chk小数点", want.chk小数点},  {"chk税計算", want.税計算},
    };
    for (const auto& [name, on] : ticks2) tick(name, on);
    enter(s->numberBox("txt売上伝票番号MAX"), "500");
    enter(s->numberBox("txt見積番号max"), "70");
    enter(s->box("txtYubinEriaName"), want.YubinLocalEria, true);
    enter(s->numberBox("numメモインデント数"), "2");
    enter(s->numberBox("num商品インデント数"), "5");

    // 伝票設定: the paper choices open the title frames.
    showTab(2);
    pick(s->combo("cmb売上伝票用紙"), want.売上伝票用紙);
    pick(s->combo("cmb請求書用紙"), want.請求書用紙);
    // The frames follow the paper only once the list is left, so a Tab comes before checking them.
    key(Qt::Key_Tab);
    QVERIFY(s->slipTitleFrame()->isVisible() && s->invoiceTitleFrame()->isVisible());
    enter(s->box("txt売伝タイトル1"), want.売伝タイトル1, true);
    enter(s->box("txt売伝タイトル2"), want.売伝タイトル2, true);
    enter(s->box("txt売伝タイトル3"), want.売伝タイトル3, true);
    enter(s->numberBox("txt売伝LeftMargin"), "120");
    enter(s->numberBox("txt売伝TopMargin"), "-60");
    enter(s->box("txt請求書タイトル"), want.請求書タイトル, true);
    enter(s->numberBox("txt請求書LeftMargin"), "240");
    enter(s->numberBox("txt請求書TopMargin"), "180");
    QCOMPARE(s->gatherRecord(), want);

    key(Qt::Key_F5);
    QCOMPARE(shownTexts(), (QStringList{"自社情報 を登録します。よろしいですか", "データ  自社情報 を登録しました。"}));
    QCOMPARE(s->tabs()->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), s->box("txt顧客名"));

    // Stored whole, and loaded into the settings every screen reads.
    {
        Db db = fx->data();
        QCOMPARE(Read自社情報(db), want);
    }
    QCOMPARE(G.g自社顧客名, want.顧客名);
    QCOMPARE(G.g自社名称2, want.名称2);
    QCOMPARE(G.g自社郵便番号, want.郵便番号);
    QCOMPARE(G.g自社住所1, want.住所1);
    QCOMPARE(G.g自社電話番号, want.電話番号);
    QCOMPARE(G.g自社fax, want.fax);
    QCOMPARE(G.g自社取引銀行1, want.取引銀行1);
    QCOMPARE(G.g自社取引銀行2, want.取引銀行2);
    QCOMPARE(G.g自社取引銀行3, want.取引銀行3);
    QCOMPARE(G.g自社税区分, want.税区分);
    QCOMPARE(G.g自社税端数, want.税端数);
    QCOMPARE(G.g自社税処理, want.税処理);
    QCOMPARE(G.g自社税率, *want.税率);
    QCOMPARE(G.g自社税実施, *want.税実施);
    QCOMPARE(G.g自社税率2, *want.税率2);
    // Pairs each loaded switch with the value typed. The index in the failure message tells which
    // pair differs.
    const std::pair<bool, bool> switches[] = {
        {G.g自社敬称登録, want.敬称登録},       {G.g自社担当登録, want.担当登録},         {G.g自社単価数量ゼロ表示, want.単価数量ゼロ表示},
        {G.g自社顧客登録, want.顧客登録},       {G.g自社商品登録, want.商品登録},         {G.g自社入金金種, want.入金金種},
        {G.g自社chk小数点, want.chk小数点},     {G.g自社税計算, want.税計算},             {G.g自社請求書FAX, want.請求書FAX},
        {G.g自社請求書顧客名, want.請求書顧客名}, {G.g自社請求書名称2, want.請求書名称2}, {G.g自社請求書取引銀行1, want.請求書取引銀行1},
        {G.g自社請求書取引銀行2, want.請求書取引銀行2}, {G.g自社請求書取引銀行3, want.請求書取引銀行3},
        {G.g自社請求書住所1, want.請求書住所1}, {G.g自社請求書電話番号, want.請求書電話番号},
        {G.g自社請求書郵便番号, want.請求書郵便番号}, {G.g自社単位登録, want.単位登録},   {G.g自社売伝FAX, want.売伝FAX},
        {G.g自社売伝顧客名, want.売伝顧客名},   {G.g自社売伝名称2, want.売伝名称2},       {G.g自社売伝取引銀行1, want.売伝取引銀行1},
        {G.g自社売伝取引銀行2, want.売伝取引銀行2}, {G.g自社売伝取引銀行3, want.売伝取引銀行3}, {G.g自社売伝住所1, want.売伝住所1},
        {G.g自社売伝電話番号, want.売伝電話番号}, {G.g自社売伝郵便番号, want.売伝郵便番号}, {G.g自社メモ太字, want.メモ太字},
    };
    for (size_t i = 0; i < std::size(switches); ++i) QVERIFY2(switches[i].first == switches[i].second, qPrintable(QString::number(i)));
    QCOMPARE(G.g自社年号, want.年号);
    QCOMPARE(G.g自社売上伝票用紙, want.売上伝票用紙);
    QCOMPARE(G.g自社請求書用紙, want.請求書用紙);
    QCOMPARE(G.g自社売伝タイトル1, want.売伝タイトル1);
    QCOMPARE(G.g自社売伝タイトル2, want.売伝タイトル2);
    QCOMPARE(G.g自社売伝タイトル3, want.売伝タイトル3);
    QCOMPARE(G.g自社請求書タイトル, want.請求書タイトル);
    QCOMPARE(G.g自社クイック読込, want.クイック読込);
    QCOMPARE(G.g自社メモインデント数, 2);
    QCOMPARE(G.g自社商品インデント数, 5);
    QCOMPARE(G.g自社売伝LeftMargin, 120);
    QCOMPARE(G.g自社売伝TopMargin, -60);
    QCOMPARE(G.g自社請求書LeftMargin, 240);
    QCOMPARE(G.g自社請求書TopMargin, 180);
    // The counters go to the numbering.
    QCOMPARE(Exec採番(bookOf(G), G, "売伝番号", "Get").toLongLong(), 501);
    QCOMPARE(Exec採番(bookOf(G), G, "見積書番号", "Get").toLongLong(), 71);

    // Opened again, the screen shows what was saved, the tax date in the era form.
    reopen();
    QCOMPARE(s->gatherRecord(), want);
    // With 和暦 loaded, the tax date shows in the era form, and the box is widened to fit it.
    // 2026/04/01 is shown as 令和 08年04月01日.
    QCOMPARE(s->taxDateBox()->text(), QString("令和 08年04月01日"));
    QCOMPARE(s->taxDateBox()->width(), tw(2355 + 240));
}

// A save that cannot write must change neither the file nor the loaded settings, and must keep
// what was typed. The same F5 must succeed once the lock is released.
void TestJisyaInfo::failedSaveKeepsTheRecordAndTellsTheOperator()
{
    s = open();
    enter(s->box("txt顧客名"), "新しい社名", true);
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    {
        // Another program holds the data file for writing.
        Db holder = fx->data();
        // BEGIN IMMEDIATE takes SQLite's write lock on this second connection, so the screen's own
        // write cannot get it.
        holder.exec("BEGIN IMMEDIATE");
        key(Qt::Key_F5);
        QCOMPARE(msgs->shown.size(), size_t(2));
        QCOMPARE(msgs->shown[0].text, QString("自社情報 を登録します。よろしいですか"));
        const QString told = msgs->shown[1].text;
        QVERIFY2(told.startsWith("自社情報 を保存できませんでした。"), qPrintable(told));
        QVERIFY2(told.contains("他のプログラムが使用中"), qPrintable(told));
        holder.exec("ROLLBACK");
    }
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    // The template's company name is empty, so an empty name here shows the failed save did not
    // load the typed one.
    QCOMPARE(G.g自社顧客名, QString());  // the settings were not loaded from a record not saved
    QVERIFY(自社情報Loaded());
    QCOMPARE(s->box("txt顧客名")->text(), QString("新しい社名"));  // the screen keeps what was typed

    // Once the other program lets go, the same save goes through.
    msgs->clear();
    key(Qt::Key_F5);
    QCOMPARE(shownTexts().last(), QString("データ  自社情報 を登録しました。"));
    QCOMPARE(G.g自社顧客名, QString("新しい社名"));
}

// When the record cannot be read, the screen shows its defaults. A 登録 from that state would
// overwrite the stored record with them, so the screen refuses it until it has read the record.
void TestJisyaInfo::unreadRecordIsNotSavedOver()
{
    fx->data().exec(R"(UPDATE "自社情報" SET "顧客名" = '保存済みの社名')");
    const QString dataFile = G.gDataFile;
    // Pointing the data file at a path that does not exist makes both the record and the price
    // list unreadable when the screen opens.
    G.gDataFile = fx->dir.filePath("gone.mdb");
    s = open();
    // Told, not shown as empty: the record and the catalogue could not be read.
    QCOMPARE(msgs->shown.size(), size_t(2));
    QVERIFY(msgs->shown[0].text.startsWith("自社情報 を読み込めませんでした。"));
    QVERIFY(msgs->shown[1].text.startsWith("伝票価格表 を読み込めませんでした。"));
    QCOMPARE(s->grid()->rowCount(), 0);

    // The file is back, but the screen shows the defaults, not the record:
    // 登録 would save them over it, so it is refused.
    G.gDataFile = dataFile;
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    msgs->clear();
    key(Qt::Key_F5);
    QCOMPARE(msgs->shown.size(), size_t(1));
    QVERIFY(msgs->shown[0].text.startsWith("自社情報 を読み込めなかったため、保存できません。"));
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);

    // Opened again, it reads the record and saves.
    reopen();
    QCOMPARE(s->box("txt顧客名")->text(), QString("保存済みの社名"));
    msgs->clear();
    key(Qt::Key_F5);
    QCOMPARE(shownTexts().last(), QString("データ  自社情報 を登録しました。"));
}

// 削除 asks with No preselected. On Yes it stores the reset record with the counters at the highest
// stored numbers, 35 and 8, and shows the defaults. The shared settings stay as they were.
void TestJisyaInfo::deleteKeepsNumberingAboveStoredSlips()
{
    {
        Db db = fx->data();
        storeSlips(db, {1, 2, 35});
        storePayment(db);
        storeEstimates(db, {8});
        setCounter(db, "売上伝票番号MAX", 35);
        setCounter(db, "見積書番号MAX", 8);
    }
    s = open();
    enter(s->box("txt顧客名"), "消える社名", true);
    showTab(1);
    QCOMPARE(s->numberBox("txt売上伝票番号MAX")->text(), QString("35"));
    msgs->queue(MsgAnswer::Yes);
    key(Qt::Key_F6);
    QCOMPARE(shownTexts(), (QStringList{"すべてのデータを削除します。よろしいですか", "データ 自社情報 を削除しました。"}));
    QVERIFY(!msgs->shown[0].defaultYes);
    // The screen shows the defaults, the counters empty.
    QCOMPARE(s->box("txt顧客名")->text(), QString());
    QVERIFY(s->numberBox("txt売上伝票番号MAX")->isNull());
    // The cleared screen shows the screen's defaults, where 入金金種 is on, while the stored reset
    // record leaves that field NULL, as the check below shows.
    QVERIFY(s->check("chk入金金種")->isChecked());
    // The stored counters stay at the numbers in use: the next slip is 36.
    QCOMPARE(Exec採番(bookOf(G), G, "売伝番号", "Get").toLongLong(), 36);
    QCOMPARE(Exec採番(bookOf(G), G, "見積書番号", "Get").toLongLong(), 9);
    {
        Db db = fx->data();
        QVERIFY(storedField(db, "顧客名").isNull());
        QVERIFY(storedField(db, "入金金種").isNull());
    }
    // The settings are not loaded again here: the menu does that.
    QCOMPARE(G.g自社税率, Currency::fromInt(8));

    // A 登録 of the cleared screen is refused: its empty counter lies below slip 35.
    msgs->clear();
    key(Qt::Key_F5);
    // The cleared screen's empty slip counter counts as below slip 35, so the refusal reports 35
    // as its lowest value, and numbering stays at 36.
    QCOMPARE(shownTexts(), QStringList{"売上伝票最大番号（35～9999997）が指定範囲外です。確認してください"});
    QCOMPARE(Exec採番(bookOf(G), G, "売伝番号", "Get").toLongLong(), 36);
}

void TestJisyaInfo::deleteAnsweredNoChangesNothing()
{
    s = open();
    enter(s->box("txt顧客名"), "残る社名", true);
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    // No answer is queued, so the preselected No is taken and nothing is deleted.
    key(Qt::Key_F6);  // No is preselected
    QCOMPARE(shownTexts(), QStringList{"すべてのデータを削除します。よろしいですか"});
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    QCOMPARE(s->box("txt顧客名")->text(), QString("残る社名"));

    // 登録 answered No: nothing either.
    msgs->clear();
    msgs->queue(MsgAnswer::No);
    key(Qt::Key_F5);
    QCOMPARE(shownTexts(), QStringList{"自社情報 を登録します。よろしいですか"});
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
}

// An empty typed text empties the box, and an empty told text means the save must go through.
void TestJisyaInfo::counterRefusals_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");  // empty: the box emptied
    QTest::addColumn<QString>("told");   // empty: saved

    QTest::newRow("slip counter below slip 120")
        << "txt売上伝票番号MAX" << "119" << "売上伝票最大番号（120～9999997）が指定範囲外です。確認してください";
    QTest::newRow("slip counter emptied") << "txt売上伝票番号MAX" << "" << "売上伝票最大番号（120～9999997）が指定範囲外です。確認してください";
    QTest::newRow("slip counter at slip 120") << "txt売上伝票番号MAX" << "120" << "";
    QTest::newRow("estimate counter below estimate 40")
        << "txt見積番号max" << "39" << "見積書最大番号（40～2147483646）が指定範囲外です。確認してください";
    QTest::newRow("estimate counter emptied") << "txt見積番号max" << "" << "見積書最大番号（40～2147483646）が指定範囲外です。確認してください";
    QTest::newRow("estimate counter above") << "txt見積番号max" << "41" << "";
}

// Slips 12 and 120 and estimate 40 are stored with the counters at those highest numbers. Each row
// then moves one counter, and the save is tried from the first tab.
void TestJisyaInfo::counterRefusals()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, told);
    {
        Db db = fx->data();
        storeSlips(db, {12, 120});
        storePayment(db);
        storeEstimates(db, {40});
        setCounter(db, "売上伝票番号MAX", 120);
        setCounter(db, "見積書番号MAX", 40);
    }
    s = open();
    showTab(1);
    NumberBox* n = s->numberBox(box);
    enter(n, typed);
    showTab(0);
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    key(Qt::Key_F5);
    if (told.isEmpty()) {
        QCOMPARE(shownTexts().last(), QString("データ  自社情報 を登録しました。"));
        return;
    }
    // Refused before the question, the box in front with the focus.
    QCOMPARE(shownTexts(), QStringList{told});
    QCOMPARE(msgs->shown[0].title, QString("入力注意"));
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    QCOMPARE(s->tabs()->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), n);
}

// F9 clears the screen without asking and writes nothing. It returns to the first tab and shows
// the defaults. The paper goes back to Ａ４白紙, so the slip title frame hides, but the typed title
// text stays in its box.
void TestJisyaInfo::clearAsksNothingAndKeepsTheTitles()
{
    Db db = fx->data();
    db.exec(R"(UPDATE "自社情報" SET "顧客名" = '元の社名', "売伝タイトル1" = '納品書', "売上伝票用紙" = '専用伝票')");
    s = open();
    QVERIFY(!s->slipTitleFrame()->isHidden());
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    showTab(2);
    key(Qt::Key_F9);
    QVERIFY(msgs->shown.empty());
    QCOMPARE(s->tabs()->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), s->box("txt顧客名"));
    QCOMPARE(s->box("txt顧客名")->text(), QString());
    QVERIFY(s->numberBox("txt税率")->isNull());
    QVERIFY(s->check("chk小数点")->isChecked());
    QVERIFY(!s->check("chkゼロ表示")->isChecked());
    QCOMPARE(s->combo("cmb売上伝票用紙")->text(), QString("Ａ４白紙"));
    QVERIFY(s->slipTitleFrame()->isHidden());
    QCOMPARE(s->box("txt売伝タイトル1")->text(), QString("納品書"));
    QCOMPARE(s->numberBox("txt売伝LeftMargin")->text(), QString("0"));
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
}

// Indents outside 0 to 6, as 7 and -1 show, are replaced by 0 and keep the focus. Values inside
// the range, and an empty box, are kept as typed and let the focus go.
void TestJisyaInfo::indentBoxes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byMouse");  // left by a click elsewhere, not by Enter
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("stays");

    QTest::newRow("7") << "7" << false << "0" << true;
    QTest::newRow("-1") << "-1" << false << "0" << true;
    QTest::newRow("0") << "0" << false << "0" << false;
    QTest::newRow("6") << "6" << false << "6" << false;
    QTest::newRow("7, left by the mouse") << "7" << true << "0" << true;
    QTest::newRow("empty stays empty") << "" << false << "" << false;
}

// Both indent boxes are tried in turn with the same row. Leaving by the mouse clicks a switch on
// the same tab. processEvents lets any queued return of the focus happen before the box is read.
void TestJisyaInfo::indentBoxes()
{
    QFETCH(QString, typed);
    QFETCH(bool, byMouse);
    QFETCH(QString, shown);
    QFETCH(bool, stays);
    s = open();
    showTab(1);
    for (const char* name : {"numメモインデント数", "num商品インデント数"}) {
        NumberBox* n = s->numberBox(name);
        focus(n);
        QTest::keyClick(n, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(n, Qt::Key_Backspace);
        type(typed);
        if (byMouse) QTest::mouseClick(s->check("chk税計算"), Qt::LeftButton);
        else key(Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(n->text(), shown);
        QVERIFY2((QApplication::focusWidget() == n) == stays, name);
    }
}

// The date box is narrow in the Western form. A date before 1900/01/01 beeps once, keeps the
// previous date and takes the focus back; an emptied box holds no date.
void TestJisyaInfo::taxDateBox()
{
    s = open();
    showTab(1);
    DateBox* d = s->taxDateBox();
    QCOMPARE(d->width(), tw(1305 + 240));
    enter(d, "1900/01/01");
    QCOMPARE(d->date(), QDate(1900, 1, 1));
    enter(d, "1899/12/31");
    QCOMPARE(beeps, 1);
    QCOMPARE(d->date(), QDate(1900, 1, 1));
    // The focus returns after the Tab has been handled, so this waits for it rather than checking
    // at once.
    QTRY_COMPARE(QApplication::focusWidget(), d);
    enter(d, "9998/12/31");
    QCOMPARE(d->date(), QDate(9998, 12, 31));
    enter(d, "");
    QCOMPARE(d->date(), std::nullopt);

    // The box takes the form of the loaded year setting, not of the list.
    G.g自社年号 = "和暦";
    reopen();
    QCOMPARE(s->combo("cmb年号")->text(), QString("西暦"));
    QCOMPARE(s->taxDateBox()->width(), tw(2355 + 240));
    QCOMPARE(s->taxDateBox()->text(), QString("令和 01年10月01日"));
}

// The postal code fills the address only when it is empty and a match is found. An unreadable
// dictionary is told to the operator instead of being treated as no match.
void TestJisyaInfo::postalCodeFillsAnEmptyAddress()
{
    makeFixturePostal(G.gYubinFile);
    s = open();
    enter(s->box("txt郵便番号"), "100-0001");
    QCOMPARE(s->box("txt住所1")->text(), QString("東京都千代田区千代田"));
    // A typed address is never replaced.
    enter(s->box("txt住所1"), "本社ビル", true);
    enter(s->box("txt郵便番号"), "183-0001");
    QCOMPARE(s->box("txt住所1")->text(), QString("本社ビル"));
    // No match: the address stays empty.
    enter(s->box("txt住所1"), "");
    enter(s->box("txt郵便番号"), "999-9999");
    QCOMPARE(s->box("txt住所1")->text(), QString());
    // A postal database that cannot be read is no "not found": the operator
    // is told why, and the address stays as it is.
    {
        QFile damaged(G.gYubinFile);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file keeps the SQLite header string but is followed only by filler, so the open
        // fails on a file that looks like a database, and the message says it is damaged.
        damaged.write(QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x5a'));
    }
    msgs->clear();
    enter(s->box("txt郵便番号"), "100-0001");
    QCOMPARE(s->box("txt住所1")->text(), QString());
    QCOMPARE(msgs->shown.size(), size_t(1));
    QCOMPARE(msgs->shown[0].title, QString("読込みエラー"));
    QVERIFY(msgs->shown[0].text.startsWith("郵便番号辞書 を読み込めませんでした。"));
    QVERIFY(msgs->shown[0].text.contains("壊れています"));
}

// The special papers show the matching title frame and Ａ４白紙 hides it. Each change is checked after
// Tab, when the list is left.
void TestJisyaInfo::titleFramesFollowThePaper()
{
    fx->data().exec(R"(UPDATE "自社情報" SET "売上伝票用紙" = '専用伝票', "請求書用紙" = '専用101')");
    s = open();
    showTab(2);
    QVERIFY(s->slipTitleFrame()->isVisible() && s->invoiceTitleFrame()->isVisible());
    pick(s->combo("cmb売上伝票用紙"), "Ａ４白紙");
    key(Qt::Key_Tab);
    QVERIFY(!s->slipTitleFrame()->isVisible());
    pick(s->combo("cmb請求書用紙"), "Ａ４白紙");
    key(Qt::Key_Tab);
    QVERIFY(!s->invoiceTitleFrame()->isVisible());
    pick(s->combo("cmb請求書用紙"), "専用102");
    key(Qt::Key_Tab);
    QVERIFY(s->invoiceTitleFrame()->isVisible());
    pick(s->combo("cmb売上伝票用紙"), "専用伝票");
    key(Qt::Key_Tab);
    QVERIFY(s->slipTitleFrame()->isVisible());
}

// Return moves to the next input and Up to the one before, across boxes and lists. Return on the
// last input of a tab moves to the next tab. Delete and letters never change a list's choice.
void TestJisyaInfo::keyChain()
{
    s = open();
    ComboBox* kind = s->combo("cmb税区分");
    focus(kind);
    key(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), s->combo("cmb税端数"));
    key(Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), kind);
    key(Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), s->box("txt取引銀行3"));
    // Letters and Delete change no list.
    focus(kind);
    key(Qt::Key_Delete);
    QTest::keyClicks(kind, "x");
    QCOMPARE(kind->text(), QString("外税"));
    // Tab still leaves a list.
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s->combo("cmb税端数"));

    focus(s->combo("cmb税処理"));
    key(Qt::Key_Return);
    QCOMPARE(s->tabs()->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), s->numberBox("txt税率"));

    ComboBox* era = s->combo("cmb年号");
    focus(era);
    key(Qt::Key_Delete);
    QTest::keyClicks(era, "w");
    QCOMPARE(era->text(), QString("西暦"));
    key(Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), s->check("chk顧客登録"));
    focus(era);
    key(Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), s->numberBox("txt税率2"));

    focus(s->check("chk単位登録"));
    key(Qt::Key_Up);
    // Return on chk単位登録 goes back to the first tab's company name, while Return on chkゼロ表示 goes on
    // to the third tab's paper list.
    QCOMPARE(QApplication::focusWidget(), s->check("chk敬称登録"));
    focus(s->check("chk単位登録"));
    key(Qt::Key_Return);
    QCOMPARE(s->tabs()->currentIndex(), 0);
    QCOMPARE(QApplication::focusWidget(), s->box("txt顧客名"));

    showTab(1);
    focus(s->check("chkゼロ表示"));
    key(Qt::Key_Return);
    QCOMPARE(s->tabs()->currentIndex(), 2);
    QCOMPARE(QApplication::focusWidget(), s->combo("cmb売上伝票用紙"));

    // The function keys act on every tab.
    key(Qt::Key_F9);
    QCOMPARE(s->tabs()->currentIndex(), 0);
}

// The grid holds the rows in descending model order, as Read価格表 writes them. Typed values go into
// the same row one after another, so "quantity emptied" first stores 9 and then clears it.
void TestJisyaInfo::orderGridTierPricing_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("typed");  // typed one after the other
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("total");
    QTest::addColumn<bool>("quantityStored");

    // Rows: 0 TIER (100 from 1, 90 from 10), 1 NOPRICE, 2 KT-101 (4,800 / 4,500 from 5 / 4,200 from 10).
    QTest::newRow("9 at the tier from 1") << 0 << QStringList{"9"} << "900" << "900" << true;
    QTest::newRow("10 at the tier from 10") << 0 << QStringList{"10"} << "900" << "900" << true;
    QTest::newRow("25 at the tier from 10") << 0 << QStringList{"25"} << "2,250" << "2,250" << true;
    QTest::newRow("three tiers, 12") << 2 << QStringList{"12"} << "50,400" << "50,400" << true;
    // A quantity of 0 is stored as no quantity at all: it finds no tier, gives no amount, and the
    // total stays 0.
    QTest::newRow("0 is no quantity") << 0 << QStringList{"0"} << "" << "0" << false;
    QTest::newRow("quantity emptied") << 0 << QStringList{"9", ""} << "" << "0" << false;
    // NOPRICE has a base tier with no price, so the quantity is kept but no amount is worked out.
    QTest::newRow("no base price") << 1 << QStringList{"5"} << "" << "0" << true;
}

void TestJisyaInfo::orderGridTierPricing()
{
    QFETCH(int, row);
    QFETCH(QStringList, typed);
    QFETCH(QString, amount);
    QFETCH(QString, total);
    QFETCH(bool, quantityStored);
    {
        Db data = fx->data();
        storeCatalogue(data);
    }
    s = open();
    showTab(2);
    QCOMPARE(s->grid()->rowCount(), 3);
    QCOMPARE(cell(0, 0), QString("TIER"));
    QCOMPARE(s->totalBox()->text(), QString("0"));
    for (const QString& t : typed) quantity(row, t);
    QCOMPARE(cell(row, 6), amount);
    QCOMPARE(s->totalBox()->text(), total);
    // Compares whether the stored quantity is non-NULL, which separates a stored number from 0,
    // since 0 is stored as empty.
    QCOMPARE(!s->grid()->value(row, "数量").isNull(), quantityStored);
    // The price cell keeps the base price.
    QCOMPARE(cell(0, 5), QString("100"));

    // Another line adds to the total; opening the screen again starts afresh.
    const int other = row == 2 ? 0 : 2;
    quantity(other, "1");
    // A quantity of 1 always falls in the base tier, so the other line adds its base price: 4800
    // for KT-101 or 100 for TIER.
    const Currency added = Currency::fromInt(other == 2 ? 4800 : 100);
    QCOMPARE(s->totalBox()->value(), *Currency::parse(total) + added);
    reopen();
    QCOMPARE(s->totalBox()->text(), QString("0"));
    // Reopening refills the grid from the catalogue, so the quantities and the total start empty
    // again.
    QVERIFY(s->grid()->value(2, "数量").isNull());
}

// A double click on the 品名 column opens the product view for that row's model. While the view is
// open, a second double click only records the model and brings the view forward. After the view
// is closed, a model it does not know shows the sales-slip form.
void TestJisyaInfo::productView()
{
    {
        Db data = fx->data();
        storeCatalogue(data);
    }
    // The dealer's picture of the sales-slip form: a red square.
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The picture is saved under the model plus D.png in the program folder, the name
    // paperPictureFile gives, so the view shows this file.
    QVERIFY(red.save(G.gAppDir + "KT-101D.png"));
    s = open();
    showTab(2);
    BoundGrid* g = s->grid();
    auto doubleClick = [&](int row) {
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 2)).center());
    };
    doubleClick(2);  // KT-101
    QCOMPARE(G.gPaper型番, QString("KT-101"));
    PaperView* v = s->paperView();
    QVERIFY(v);
    QVERIFY(QTest::qWaitForWindowExposed(v));
    QCOMPARE(v->windowTitle(), QString("専用伝票の紹介"));
    QCOMPARE(v->titleLabel()->text(), QString("納品書（3枚複写）　KT-101"));
    const QImage shown = v->picture()->pixmap().toImage();
    QCOMPARE(shown.pixelColor(shown.rect().center()), QColor(Qt::red));
    // The view's text includes the model's tier list in PriceTierText's form.
    QVERIFY(v->contents()->toPlainText().contains("1 ～ 4　4,800円\n5 ～ 9　4,500円\n10 ～　4,200円"));

    // Another row while the view is open: only brought to the front.
    doubleClick(0);
    QCOMPARE(G.gPaper型番, QString("TIER"));
    // The view kept open is the same object and its title still names KT-101, even though the
    // recorded model is now TIER.
    QCOMPARE(s->paperView(), v);
    QCOMPARE(v->titleLabel()->text(), QString("納品書（3枚複写）　KT-101"));
    QTest::mouseClick(v->findChild<PictureButton*>("cmd閉じる"), Qt::LeftButton);
    QTRY_VERIFY(!s->paperView());

    // A model the view does not know shows the sales-slip form; without the
    // dealer's file the program draws its own picture.
    QVERIFY(QFile::remove(G.gAppDir + "KT-101D.png"));
    doubleClick(0);
    v = s->paperView();
    QVERIFY(v);
    QCOMPARE(v->titleLabel()->text(), QString("納品書（3枚複写）　KT-101"));
    const QImage drawn = v->picture()->pixmap().toImage();
    // With the dealer's file removed, the picture is drawn by the program, so its centre is no
    // longer the red of the file.
    QVERIFY(drawn.pixelColor(drawn.rect().center()) != QColor(Qt::red));
    // A double click on the quantity edits it and opens no view.
    QTest::mouseClick(v->findChild<PictureButton*>("cmd閉じる"), Qt::LeftButton);
    QTRY_VERIFY(!s->paperView());
    const QPoint quantityCell = g->visualRect(g->model()->index(0, 3)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, quantityCell);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, quantityCell);
    QVERIFY(g->isEditing());
    QVERIFY(!s->paperView());
}

// The print dialog hook sends the page to a PDF in the data folder, so the words printed can be
// read back. It also counts the dialogs, to show the button prints once and asks no question.
void TestJisyaInfo::printButtonPrintsTheEditionsSheet()
{
    {
        Db data = fx->data();
        storeCatalogue(data);
    }
    G.gEdition = "ピコット";
    const QString out = fx->dir.filePath("order.pdf");
    int dialogs = 0;
    setReportPrintDialog([&](QPrinter& printer, QWidget*) {
        ++dialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out);
        return true;
    });
    s = open();
    showTab(2);
    quantity(0, "25");
    QTest::mouseClick(s->button("cmd印刷"), Qt::LeftButton);
    // The hook is cleared straight away, so no later print reaches this lambda or its captured
    // locals.
    setReportPrintDialog({});
    QCOMPARE(dialogs, 1);
    QVERIFY(msgs->shown.empty());  // no question before printing
    QString error;
    QStringList words;
    for (const PdfWord& w : pdfWords(out, &error)) words << w.text;
    QVERIFY2(!words.isEmpty(), qPrintable(error));
    // The seller of the edition, and the total as the screen shows it.
    QVERIFY(words.contains(builtInSlipPaperTexts().seller.name));
    // 25 pieces at the tier price of 90 give 2,250, printed once as the line's amount and once as
    // the total.
    QCOMPARE(words.count("2,250"), 2);  // the line's amount and the total
}

// resetSharedState clears the shared settings so the menu has to set every path itself from the
// program folder. The screen is reached through its menu button, not through the registry.
void TestJisyaInfo::menuButtonOpensTheScreen()
{
    resetSharedState();  // the menu sets every path itself
    MainMenu::setProgramDir(fx->dir.path());
    auto* menu = static_cast<MainMenu*>(ScreenRegistry::show(QString::fromUtf16(kMainMenuName)));
    QVERIFY(QTest::qWaitForWindowActive(menu));
    PictureButton* b = menu->button("Command8");
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
    s = dynamic_cast<CompanyScreen*>(ScreenRegistry::find(QString::fromUtf16(kJisyaInfoName)));
    QVERIFY(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    QVERIFY(s->windowTitle().startsWith("自社情報  "));
    // The title holds the data title after the two spaces, so it must be longer than the six
    // characters of 自社情報 and the spaces.
    QVERIFY(s->windowTitle().size() > 6);
    // F1 goes back to the menu and unloads the screen.
    key(Qt::Key_F1);
    QCOMPARE(ScreenRegistry::find(QString::fromUtf16(kJisyaInfoName)), nullptr);
    QVERIFY(menu->isVisible());
}

// The hint button records the control and screen names and opens the hint screen. Esc closes only
// the company screen, while 閉じる closes it together with the hint screen.
void TestJisyaInfo::escapeAndClose()
{
    s = open();
    QTest::mouseClick(s->button("cmdHint1"), Qt::LeftButton);
    QCOMPARE(G.gHintCtlName, QString("cmdHint1"));
    QCOMPARE(G.gHintFormName, QString("JisyaInfo"));
    QVERIFY(ScreenRegistry::find(QString::fromUtf16(kHintName)));
    // Esc closes the screen alone; the hint editor stays.
    s->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s));
    focus(s->box("txt顧客名"));
    key(Qt::Key_Escape);
    QCOMPARE(ScreenRegistry::find(QString::fromUtf16(kJisyaInfoName)), nullptr);
    QVERIFY(ScreenRegistry::find(QString::fromUtf16(kHintName)));

    // 閉じる closes both; a double click on the tabs asks for their hint.
    s = open();
    QTabBar* bar = s->tabs()->tabBar();
    // A double click on the tab bar asks for the hint of the tabs as a whole, named SSTab1,
    // whichever tab was clicked.
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    QCOMPARE(G.gHintCtlName, QString("SSTab1"));
    s->activateWindow();
    QTest::mouseClick(s->button("cmd閉じる"), Qt::LeftButton);
    QCOMPARE(ScreenRegistry::find(QString::fromUtf16(kJisyaInfoName)), nullptr);
    QCOMPARE(ScreenRegistry::find(QString::fromUtf16(kHintName)), nullptr);
}

// The checks on the order grid run every time. Only the saving of pictures depends on
// OZK_SCREENSHOT_DIR, which is why the function returns only after the checks.
void TestJisyaInfo::screenshots()
{
    const QString dir = qEnvironmentVariable("OZK_SCREENSHOT_DIR");
    {
        // A company that prints its identity on every document but two banks on slips.
        CompanyRecord r = everyField();
        r.年号 = "西暦";
        // everyField turns every other switch off; these are turned on so the pictures show a
        // typical company.
        for (bool CompanyRecord::*p : {&CompanyRecord::売伝顧客名, &CompanyRecord::売伝名称2, &CompanyRecord::売伝郵便番号,
                                        &CompanyRecord::売伝住所1, &CompanyRecord::売伝電話番号, &CompanyRecord::売伝FAX,
                                        &CompanyRecord::売伝取引銀行1, &CompanyRecord::顧客登録, &CompanyRecord::敬称登録,
                                        &CompanyRecord::入金金種})
            r.*p = true;
        Db db = fx->data();
        QVERIFY(!Entry自社情報(db, r));
    }
    QVERIFY(Load自社情報());
    s = open();
    showTab(2);
    // Here the grid holds the template's catalogue rather than storeCatalogue's, so KT-101 and
    // KT-201 sit in rows 4 and 2.
    quantity(4, "3");   // KT-101
    quantity(2, "10");  // KT-201
    QCOMPARE(s->totalBox()->text(), QString("48,400"));  // 3 × 4,800 + 10 × 3,400
    QCOMPARE(s->paperView(), nullptr);
    s->grid()->setCurrentCell(4, 2);
    if (dir.isEmpty()) return;
    for (int i = 0; i < 3; ++i) {
        showTab(i);
        QVERIFY(s->grab().save(dir + QString("/company-tab%1.png").arg(i + 1)));
    }
    QTest::mouseDClick(s->grid()->viewport(), Qt::LeftButton, {}, s->grid()->visualRect(s->grid()->model()->index(4, 2)).center());
    QVERIFY(s->paperView());
    QVERIFY(QTest::qWaitForWindowExposed(s->paperView()));
    QVERIFY(s->paperView()->grab().save(dir + "/company-paper-view.png"));
}

QTEST_MAIN(TestJisyaInfo)
#include "tst_jisya_info.moc"
