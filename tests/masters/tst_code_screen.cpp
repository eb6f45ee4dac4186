// The code-table screen driven by keys on its own data folder.
#include "bound_grid.h"
#include "code_helpers.h"
#include "code_screen.h"
#include "failing_reads.h"
#include "fixture.h"
#include "typing.h"
#include "inputs.h"
#include "master_screens.h"
#include "message_seam.h"
#include "picture_button.h"
#include "table_page.h"

#include <QAbstractItemView>
#include <QInputMethodEvent>
#include <QTest>

namespace {

// Another connection holds the data file locked, for reading and writing
// alike, until released.
class DataLock {
public:
    // Begins an exclusive transaction at once on the moved-in connection, so from here on the
    // screen's own reads and writes of the data file fail until release() or destruction.
    explicit DataLock(Db db) : db_(std::move(db)) { db_.exec("BEGIN EXCLUSIVE"); }
    ~DataLock() { release(); }
    void release()
    {
        // held_ makes release() safe to call twice: after an explicit release the destructor
        // issues no second ROLLBACK. Rollback is enough because the lock wrote nothing.
        if (held_) db_.exec("ROLLBACK");
        held_ = false;
    }

private:
    Db db_;
    bool held_ = true;
};

// Opens the box's list with the mouse and clicks the item, as the operator does.
void pickWithMouse(ComboBox* box, const QString& item)
{
    // The first click only opens the popup list; QTRY_VERIFY polls until its view is actually
    // shown.
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());
    // The list takes no click that comes right after it opened.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The item must be in the list: findText gives -1 otherwise, and the index, and with it the
    // click point, is invalid.
    const QModelIndex idx = box->model()->index(box->findText(item), 0);
    // Scrolling first keeps the item's rect inside the viewport, so the computed center is a point
    // that can be clicked.
    view->scrollTo(idx);
    const QPoint at = view->visualRect(idx).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    // The popup closing is the sign that the click was taken as a choice and not ignored.
    QTRY_VERIFY(!view->isVisible());
}

// Looks for any shown message with exactly this title whose text begins with textStart, so a
// reason appended after the fixed opening does not matter.
bool shownWithTitle(const ScriptedMessages& msgs, const QString& title, const QString& textStart)
{
    for (const MsgRequest& r : msgs.shown)
        if (r.title == title && r.text.startsWith(textStart)) return true;
    return false;
}


// Lists a kind's rows as "code:name" in code order, with a null name shown as "-", so an empty
// slot 01 reads "01:-" and the list length is the number of slots stored.
QStringList kindNames(Db db, const QString& kind)
{
    QStringList names;
    QSqlQuery q = db.exec(R"(SELECT "code", coalesce("sname", '-') FROM "コードマスタ" WHERE "kcode" = ? ORDER BY "code")", {kind});
    while (q.next()) names << q.value(0).toString() + ":" + q.value(1).toString();
    return names;
}

}  // namespace

class TestCodeScreen : public QObject {
    Q_OBJECT

private slots:
    // Registered once for the whole run, so ScreenRegistry::show("CodeMaster") in open() can find
    // the screen.
    void initTestCase() { registerMasterScreens(); }
    void init();
    void cleanup();
    void opensOnUnitsWithFocusOnFirstName();
    void savesAllThirtySlotsOfTheKind();
    void emptyKindSavesNothing();
    void deleteTickedSlots();
    void kindBoxTakesListOnly();
    void registrationsElsewhereAreKept();
    void failedSaveLeavesTableAndTellsOperator();
    void kindPickedWithMouseIsLoaded();
    void kindChangeAsksBeforeDroppingInput();
    void unreadKindIsNeverSaved();
    void saveAfterAFailedReadSaysWhy_data();
    void saveAfterAFailedReadSaysWhy();
    void failedChangeCheckWritesNothing();
    void otherKindsChangesAskNothing();

private:
    // Keys sent by key() go to the focused widget, so the screen must be the active window; a
    // failed wait only warns and the following checks show the effect.
    CodeScreen* open()
    {
        auto* s = static_cast<CodeScreen*>(ScreenRegistry::show("CodeMaster"));
        if (!QTest::qWaitForWindowActive(s)) qWarning("screen not active");
        return s;
    }
    // Column 3 is the name column, the one the screen starts on; Return commits the typed name and
    // moves to the next row's name.
    void setName(CodeScreen* s, int row, const QString& name)
    {
        BoundGrid* g = s->grid();
        g->setFocus();
        g->setCurrentCell(row, 3);
        typeJapanese(name);
        key(Qt::Key_Return);
    }
    // Rebuilt for each test in init(), so each test starts on its own data folder with no queued
    // answers or shown messages.
    std::unique_ptr<DataFolderFixture> fx;
    std::unique_ptr<ScriptedMessages> msgs;
};

void TestCodeScreen::init()
{
    fx = std::make_unique<DataFolderFixture>();
    msgs = std::make_unique<ScriptedMessages>();
}

void TestCodeScreen::cleanup()
{
    // The screens are unloaded and their deferred deletes flushed before the messages and the
    // fixture go, so no screen outlives the message seam or the data folder it uses.
    ScreenRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    msgs.reset();
    fx.reset();
}

void TestCodeScreen::opensOnUnitsWithFocusOnFirstName()
{
    fx->data().exec(R"(UPDATE "コードマスタ" SET "sname" = '個' WHERE "kcode" = '単位' AND "code" = '01')");
    CodeScreen* s = open();
    QCOMPARE(s->kindBox()->text(), QString("単位"));
    QCOMPARE(s->kindBox()->items().size(), 9);
    QCOMPARE(s->grid()->rowCount(), 30);
    QCOMPARE(s->grid()->value(0, "sname").toString(), QString("個"));
    QCOMPARE(s->grid()->row(), 0);
    QCOMPARE(s->grid()->col(), 3);
    QCOMPARE(QApplication::focusWidget(), s->grid());
}

void TestCodeScreen::savesAllThirtySlotsOfTheKind()
{
    CodeScreen* s = open();
    setName(s, 4, "箱");
    QCOMPARE(s->grid()->row(), 5);  // Enter went on to the next slot's name
    key(Qt::Key_F5);
    // No answer is queued, so the confirmation takes its default (yes) and the completion message
    // follows.
    QCOMPARE(msgs->shown.size(), size_t(2));
    QCOMPARE(msgs->shown[0].text, QString("単位 を登録します。よろしいですか"));
    QCOMPARE(msgs->shown[1].text, QString("データ   を登録しました。"));
    const QStringList names = kindNames(fx->data(), "単位");
    QCOMPARE(names.size(), 30);
    QCOMPARE(names[4], QString("05:箱"));
    // Slot 01 was left empty yet is still stored, as a null name: all 30 slots are written, not
    // only the typed one.
    QCOMPARE(names[0], QString("01:-"));
    QCOMPARE(QApplication::focusWidget(), s->kindBox());
    QVERIFY(s->grid()->value(4, "sname").isNull());  // 30 empty slots after saving
}

void TestCodeScreen::emptyKindSavesNothing()
{
    // With the kind's rows gone, F5 with nothing typed shows no question and writes no row.
    fx->data().exec(R"(DELETE FROM "コードマスタ" WHERE "kcode" = '単位')");
    CodeScreen* s = open();
    QCOMPARE(s->grid()->rowCount(), 30);
    key(Qt::Key_F5);
    QVERIFY(msgs->shown.empty());
    QCOMPARE(kindNames(fx->data(), "単位").size(), 0);
    // Saving a name creates the kind's 30 rows.
    setName(s, 0, "本");
    key(Qt::Key_F5);
    QCOMPARE(kindNames(fx->data(), "単位").size(), 30);
}

void TestCodeScreen::deleteTickedSlots()
{
    // Gives the first three 担当 slots the names n01, n02 and n03.
    fx->data().exec(R"(UPDATE "コードマスタ" SET "sname" = 'n' || "code" WHERE "kcode" = '担当' AND "code" <= '03')");
    CodeScreen* s = open();
    s->kindBox()->setText("担当", false);
    s->Readコードマスタ();
    BoundGrid* g = s->grid();
    key(Qt::Key_F6);  // nothing ticked: only the focus moves
    QVERIFY(msgs->shown.empty());
    QCOMPARE(QApplication::focusWidget(), s->kindBox());
    // A double click on row 1's name cell ticks that row's チェック box.
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 3)).center());
    QCOMPARE(g->value(1, "チェック").toInt(), 1);
    g->setFocus();
    msgs->queue(MsgAnswer::Yes);
    key(Qt::Key_F6);
    QCOMPARE(msgs->shown.size(), size_t(1));  // the question only; no completion message
    // Only the ticked slot 02 is emptied; 01 and 03 keep their names.
    QCOMPARE(kindNames(fx->data(), "担当").mid(0, 3), (QStringList{"01:n01", "02:-", "03:n03"}));
}

void TestCodeScreen::kindBoxTakesListOnly()
{
    CodeScreen* s = open();
    ComboBox* box = s->kindBox();
    box->setFocus();
    // Typing, Backspace and Delete leave the text alone: the box only takes values from its list.
    for (auto k : {Qt::Key_A, Qt::Key_Backspace, Qt::Key_Delete}) QTest::keyClick(box, k);
    QCOMPARE(box->text(), QString("単位"));
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->text(), QString("担当"));
    // The name changes after 担当 is selected but before leaving the box, so 山田 shows only if the
    // read happens when the box is left.
    fx->data().exec(R"(UPDATE "コードマスタ" SET "sname" = '山田' WHERE "kcode" = '担当' AND "code" = '01')");
    QTest::keyClick(box, Qt::Key_Return);  // leaving the box reads the kind
    QTRY_COMPARE(s->grid()->value(0, "sname").toString(), QString("山田"));
}

void TestCodeScreen::registrationsElsewhereAreKept()
{
    CodeScreen* s = open();
    setName(s, 0, "個");
    // With this flag on, the auto-entry writes 箱 into the next free slot of 単位, 02, behind the
    // open screen's back.
    G.g自社単位登録 = true;
    QCOMPARE(AutoEntryコードマスタ(bookOf(G), G, "単位", "箱"), std::optional<bool>(true));  // a slip registers a unit meanwhile
    key(Qt::Key_F5);  // save? Enter: yes. Overwrite what changed elsewhere? Enter: no, keep both
    QCOMPARE(msgs->shown.size(), size_t(3));
    QCOMPARE(msgs->shown[1].text, QString("単位 は他の画面で変更されています。この画面の内容で上書きします。よろしいですか"));
    // The overwrite question defaults to no; answering no keeps the other screen's 箱 in 02 beside
    // this screen's 個 in 01.
    QVERIFY(!msgs->shown[1].defaultYes);
    const QStringList names = kindNames(fx->data(), "単位");
    QCOMPARE(names.mid(0, 2), (QStringList{"01:個", "02:箱"}));
}

void TestCodeScreen::failedSaveLeavesTableAndTellsOperator()
{
    // Aborts the insert of the last slot, 30, so the save fails only after the earlier slots were
    // handled; the unchanged file bytes show none of them stayed.
    fx->data().exec(R"(CREATE TRIGGER refuse BEFORE INSERT ON "コードマスタ" WHEN NEW."code" = '30'
                       BEGIN SELECT RAISE(ABORT, 'refused by test'); END)");
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    CodeScreen* s = open();
    setName(s, 2, "缶");
    key(Qt::Key_F5);
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    QVERIFY(msgs->shown.back().text.startsWith("コード表 を保存できませんでした。"));
    QCOMPARE(s->grid()->value(2, "sname").toString(), QString("缶"));  // the slots stay for another try
}

void TestCodeScreen::kindPickedWithMouseIsLoaded()
{
    fx->data().exec(R"(UPDATE "コードマスタ" SET "sname" = '個' WHERE "kcode" = '単位' AND "code" = '01')");
    fx->data().exec(R"(UPDATE "コードマスタ" SET "sname" = '山田' WHERE "kcode" = '担当' AND "code" = '01')");
    CodeScreen* s = open();
    QCOMPARE(s->grid()->value(0, "sname").toString(), QString("個"));
    pickWithMouse(s->kindBox(), "担当");
    QTRY_COMPARE(s->grid()->value(0, "sname").toString(), QString("山田"));
    QTest::mouseClick(s->button("cmd登録"), Qt::LeftButton);  // save? yes
    QCOMPARE(msgs->shown.front().text, QString("担当 を登録します。よろしいですか"));
    QCOMPARE(kindNames(fx->data(), "担当").front(), QString("01:山田"));
    QCOMPARE(kindNames(fx->data(), "単位").front(), QString("01:個"));
}

void TestCodeScreen::kindChangeAsksBeforeDroppingInput()
{
    CodeScreen* s = open();
    setName(s, 0, "缶");
    ComboBox* box = s->kindBox();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Down);  // 担当, chosen with the keys
    // The question comes after the key event is handled, so the count is polled.
    QTRY_COMPARE(msgs->shown.size(), size_t(1));
    QCOMPARE(msgs->shown[0].text, QString("画面をクリアします。よろしいですか"));
    QVERIFY(!msgs->shown[0].defaultYes);  // Enter keeps the input
    QCOMPARE(box->text(), QString("単位"));
    QCOMPARE(s->grid()->value(0, "sname").toString(), QString("缶"));

    msgs->queue(MsgAnswer::Yes);
    QTest::keyClick(box, Qt::Key_Down);
    QTRY_VERIFY(s->grid()->value(0, "sname").isNull());  // 担当 read
    // Dropping the input for the kind change writes nothing: slot 01 of 単位 is still empty.
    QCOMPARE(kindNames(fx->data(), "単位").front(), QString("01:-"));  // nothing saved
}

void TestCodeScreen::unreadKindIsNeverSaved()
{
    fx->data().exec(R"(UPDATE "コードマスタ" SET "sname" = '個' WHERE "kcode" = '単位' AND "code" = '01')");
    // The lock is taken before the screen opens, so its first read of the kind fails.
    DataLock lock(fx->data());
    CodeScreen* s = open();  // the kind cannot be read
    QVERIFY(shownWithTitle(*msgs, "読込みエラー", "コードマスタ を読み込めませんでした。"));
    QVERIFY(s->grid()->value(0, "sname").isNull());
    setName(s, 0, "缶");
    lock.release();
    // Cleared so that the count below holds only what F5 shows.
    msgs->clear();
    // 登録 reads the kind instead of saving; the input is dropped only when
    // the operator says so (Enter keeps it).
    key(Qt::Key_F5);
    QCOMPARE(msgs->shown.size(), size_t(1));
    QCOMPARE(msgs->shown[0].title, QString("画面クリアの確認"));
    QCOMPARE(s->grid()->value(0, "sname").toString(), QString("缶"));
    msgs->queue(MsgAnswer::Yes);
    key(Qt::Key_F5);
    // After yes, 登録 re-read the kind (個 from the file) instead of saving the typed 缶.
    QCOMPARE(s->grid()->value(0, "sname").toString(), QString("個"));
    QCOMPARE(kindNames(fx->data(), "単位").front(), QString("01:個"));
}

void TestCodeScreen::saveAfterAFailedReadSaysWhy_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("nothing typed") << false;
    QTest::newRow("a name typed") << true;
}

// The kind cannot be read when 読込 is clicked (a read error of the disk
// that holds the data folder); the disk recovers. 登録 saves nothing: it
// says why and reads the kind again, asking first when a name was typed
// meanwhile (はい here).
void TestCodeScreen::saveAfterAFailedReadSaysWhy()
{
    QFETCH(bool, typed);
    FailingReads reads(*fx, ReadFault::Disk);
    // The failing disk cannot be set up everywhere; the test is skipped with the reason given.
    if (!reads.ready()) QSKIP(qPrintable(reads.whyNot()));
    FailingMedia& media = reads.media();
    fx->data().exec(R"(UPDATE "コードマスタ" SET "sname" = '個' WHERE "kcode" = '単位' AND "code" = '01')");
    CodeScreen* s = open();
    QCOMPARE(s->grid()->value(0, "sname").toString(), QString("個"));
    // Makes every read of the data file at a byte inside the first leaf of the コードマスタ table fail,
    // so only reading that table fails.
    media.fail(QString("read /data/OzkData1.mdb %1 always").arg(byteInTable(G.gDataFile, DbKind::Data, "コードマスタ", Leaf::First)));
    QTest::mouseClick(s->button("cmd読込"), Qt::LeftButton);
    // Counted before healing: zero failures would mean the click never read the failing byte.
    const int failed = media.failures();
    media.heal();
    QVERIFY2(failed > 0, "the media failed nothing: the test tests nothing");
    QVERIFY(shownWithTitle(*msgs, "読込みエラー", "コードマスタ を読み込めませんでした。"));
    QVERIFY(s->grid()->value(0, "sname").isNull());
    if (typed) setName(s, 0, "缶");
    msgs->clear();
    msgs->queue(MsgAnswer::Yes);
    key(Qt::Key_F5);
    QCOMPARE(msgs->shown.size(), size_t(1));
    QCOMPARE(msgs->shown[0].text, typed ? QString("単位 を読み込めていないため、登録できません。\r\n画面をクリアして 単位 を読み込み直します。よろしいですか")
                                        : QString("単位 を読み込めていないため、登録できません。\r\n単位 を読み込み直します。"));
    // Why nothing was saved, in the box of a refused save; the question in its own.
    QCOMPARE(msgs->shown[0].title, typed ? QString("画面クリアの確認") : QString("保存できません"));
    if (typed) QVERIFY(!msgs->shown[0].defaultYes);
    // Either way the kind was read again (個 is back) and nothing was saved.
    QCOMPARE(s->grid()->value(0, "sname").toString(), QString("個"));
    QCOMPARE(kindNames(fx->data(), "単位").front(), QString("01:個"));
}

void TestCodeScreen::failedChangeCheckWritesNothing()
{
    CodeScreen* s = open();
    setName(s, 0, "缶");
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    {
        // The lock's scope ends before the byte comparison, so the check below reads the file
        // after the lock is released.
        DataLock lock(fx->data());
        key(Qt::Key_F5);  // save? yes; whether the kind changed elsewhere cannot be read
        QCOMPARE(msgs->shown.size(), size_t(2));
        QCOMPARE(msgs->shown[1].title, QString("読込みエラー"));
        // The change check could not read the kind, and the save stops there with this reason
        // instead of writing.
        QVERIFY(msgs->shown[1].text.contains("他のプログラムが使用中"));
    }
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    QCOMPARE(s->grid()->value(0, "sname").toString(), QString("缶"));  // kept for another try
    // Once the lock is gone, the same F5 saves the kept input.
    key(Qt::Key_F5);
    QCOMPARE(kindNames(fx->data(), "単位").front(), QString("01:缶"));
}

void TestCodeScreen::otherKindsChangesAskNothing()
{
    CodeScreen* s = open();
    setName(s, 0, "缶");
    fx->data().exec(R"(UPDATE "コードマスタ" SET "sname" = '山田' WHERE "kcode" = '担当' AND "code" = '01')");
    key(Qt::Key_F5);
    // Only a change to the same kind elsewhere brings the overwrite question; 担当's change gives
    // none, and both kinds keep their names.
    QCOMPARE(msgs->shown.size(), size_t(2));  // save? and done: 単位 itself was not changed elsewhere
    QCOMPARE(kindNames(fx->data(), "単位").front(), QString("01:缶"));
    QCOMPARE(kindNames(fx->data(), "担当").front(), QString("01:山田"));
}

QTEST_MAIN(TestCodeScreen)
#include "tst_code_screen.moc"
