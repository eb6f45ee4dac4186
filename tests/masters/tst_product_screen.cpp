// The product screen driven by keys and the mouse on its own data folder.
#include "bound_grid.h"
#include "failing_reads.h"
#include "fixture.h"
#include "typing.h"
#include "inputs.h"
#include "line_work.h"
#include "master_screens.h"
#include "message_boxes.h"
#include "message_seam.h"
#include "picture_button.h"
#include "product_screen.h"
#include "report_document.h"
#include "screen_kit.h"
#include "spoiled_page.h"
#include "table_page.h"

#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Another connection holds the data file locked, for reading and writing
// alike, until released.
class DataLock {
public:
    explicit DataLock(Db db) : db_(std::move(db)) { db_.exec("BEGIN EXCLUSIVE"); }
    ~DataLock() { release(); }
    void release()
    {
        if (held_) db_.exec("ROLLBACK");
        held_ = false;
    }

private:
    Db db_;
    bool held_ = true;
};

// Presses Enter on every real message box that opens, as an operator who
// only presses Enter does, noting each box's text and default button.
class EnterOnEveryBox {
public:
    EnterOnEveryBox()
    {
        installMessageBoxes();
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            texts << box->text();
            defaults << (box->defaultButton() ? box->defaultButton()->text() : QString());
            QTest::keyClick(box, Qt::Key_Return);
        });
        timer_.start(20);
    }
    ~EnterOnEveryBox() { setMessageSeam({}); }
    QStringList texts, defaults;

private:
    QTimer timer_;
};

// Whether the product list's preview window is shown.
bool listPreviewShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().contains("商品リスト")) return true;
    return false;
}

int storedCount(Db db) { return db.scalar(R"(SELECT count(*) FROM "商品マスタ")").toInt(); }


QList<QVariantList> storedProducts(Db db)
{
    QList<QVariantList> rows;
    QSqlQuery q = db.exec(R"(SELECT "code", "名称", "単位", "単価", "非課税" FROM "商品マスタ" ORDER BY rowid)");
    while (q.next()) rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                  Currency::fromDb(q.value(3)).value_or(Currency()).toString(), q.value(4).toInt()});
    return rows;
}

}  // namespace

class TestProductScreen : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerMasterScreens(); }
    void init();
    void cleanup();
    void typeProductsSaveAndReload();
    void priceBoundAndFormat();
    void deleteTickedRows();
    void unitRegistrationFollowsSwitch();
    void failedSaveLeavesTableAndTellsOperator();
    void changesElsewhereAreNotLost();
    void reloadsWhenBackWithoutEdits();
    void printPreviewFromF7();
    void unreadableListPrintsNothing_data();
    void unreadableListPrintsNothing();
    void damagedWorkFileIsNamedOnLoad();
    void escUnloads();
    void escEndsTheCellEditFirst();
    void keptRowsSurviveLaterSaves();
    void enterOnStaleQuestionKeepsBoth();
    void unreadProductsAreNeverSavedOver();
    void saveAfterAFailedReadSaysWhy();
    void priceBeyondBoundIsRefused();
    void newRowPastTheLastCodeIsRefused();
    void editsMeetChangesElsewhere_data();
    void editsMeetChangesElsewhere();
    void productWithoutCodeKeptOnceWhenKeepingBoth();

private:
    ProductScreen* open()
    {
        auto* s = static_cast<ProductScreen*>(ScreenRegistry::show("syohin"));
        if (!QTest::qWaitForWindowActive(s)) qWarning("screen not active");
        return s;
    }
    void seed(const QList<QVariantList>& rows)
    {
        Db d = fx->data();
        for (const auto& r : rows)
            d.exec(R"(INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価") VALUES (?, ?, ?, ?))",
                   {r[0], r[1], r[2], Currency::fromInt(r[3].toLongLong()).toDb()});
    }
    std::unique_ptr<DataFolderFixture> fx;
    std::unique_ptr<ScriptedMessages> msgs;
};

void TestProductScreen::init()
{
    fx = std::make_unique<DataFolderFixture>();
    msgs = std::make_unique<ScriptedMessages>();
    installScreenKit();  // the range messages, as the program installs them at start-up
}

void TestProductScreen::cleanup()
{
    ScreenRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    msgs.reset();
    fx.reset();
}

void TestProductScreen::typeProductsSaveAndReload()
{
    G.gCurrentDbTitle = "本店";
    ProductScreen* s = open();
    QCOMPARE(s->windowTitle(), QString("商品情報  本店"));
    BoundGrid* g = s->grid();
    QCOMPARE(g->rowCount(), 0);
    // The first row: name, unit, price; Enter in the price column goes to the
    // next (new) row's code.
    g->setCurrentCell(0, 2);
    typeJapanese("ボルト M6");
    key(Qt::Key_Return);
    typeJapanese("個");
    key(Qt::Key_Return);
    type("120");
    key(Qt::Key_Return);
    QCOMPARE(g->row(), 1);
    QCOMPARE(g->col(), 1);
    QCOMPARE(g->value(0, "code").toInt(), 1);  // numbered as soon as it had a name
    key(Qt::Key_Right);
    typeJapanese("ナット");
    key(Qt::Key_Return);
    QCOMPARE(g->value(1, "code").toInt(), 2);

    key(Qt::Key_F5);  // asks (Yes preselected), saves, reports
    QCOMPARE(msgs->shown.size(), size_t(2));
    QCOMPARE(msgs->shown[0].text, QString("商品マスタ を登録します。よろしいですか"));
    QCOMPARE(msgs->shown[1].text, QString("データ  商品マスタ を登録しました。"));
    QCOMPARE(storedProducts(fx->data()), (QList<QVariantList>{{1, "ボルト M6", "個", "120", 0}, {2, "ナット", "", "0", 0}}));

    fx->data().exec(R"(UPDATE "商品マスタ" SET "単価" = ? WHERE "code" = 2)", {Currency::fromInt(35).toDb()});
    QTest::mouseClick(s->button("cmd読込"), Qt::LeftButton);
    QCOMPARE(g->currencyValue(1, "単価"), std::optional<Currency>(Currency::fromInt(35)));
    QCOMPARE(s->countBox()->value(), std::optional<Currency>(Currency::fromInt(2)));
}

void TestProductScreen::priceBoundAndFormat()
{
    seed({{1, "A", "個", 5}});
    ProductScreen* s = open();
    BoundGrid* g = s->grid();
    g->setCurrentCell(0, 4);
    type("1000000000");
    key(Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(g->currencyValue(0, "単価"), std::optional<Currency>(Currency::fromInt(5)));  // refused: kept
    QCOMPARE(msgs->shown.back().text, QString("単価が指定範囲外です。確認してください"));
    g->setCurrentCell(0, 4);
    type("1234.56");
    key(Qt::Key_Return);
    QCOMPARE(g->currencyValue(0, "単価"), Currency::parse(u"1234.56"));
    QCOMPARE(g->model()->index(0, 4).data().toString(), QString("1,235"));  // no decimals shown
    // A code that is not a whole number is refused.
    g->setCurrentCell(0, 1);
    type("1a");
    key(Qt::Key_Return);
    QCOMPARE(g->value(0, "code").toInt(), 1);
    ScreenRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    G.g自社chk小数点 = true;
    s = open();
    QCOMPARE(s->grid()->model()->index(0, 4).data().toString(), QString("5.00"));
}

void TestProductScreen::deleteTickedRows()
{
    seed({{1, "A", "個", 1}, {2, "B", "個", 2}, {3, "C", "個", 3}});
    ProductScreen* s = open();
    BoundGrid* g = s->grid();
    g->setCurrentCell(1, 2);
    key(Qt::Key_F6);  // nothing ticked: nothing asked
    QVERIFY(msgs->shown.empty());
    for (int row : {0, 2}) {
        g->setCurrentCell(row, 0);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(row, 0)).center());
    }
    QCOMPARE(g->value(0, "チェック").toInt(), 1);
    g->setCurrentCell(1, 2);
    msgs->queue(MsgAnswer::No);
    key(Qt::Key_F6);
    QCOMPARE(msgs->shown.back().text, QString("指定されたデータ を削除します。よろしいですか"));
    QCOMPARE(g->value(2, "チェック").toInt(), 1);  // No: the ticks stay
    g->setCurrentCell(1, 2);
    msgs->queue(MsgAnswer::Yes);
    key(Qt::Key_F6);
    QCOMPARE(msgs->shown.back().title, QString("登録完了"));
    QCOMPARE(storedProducts(fx->data()), (QList<QVariantList>{{2, "B", "個", "2", 0}}));
    QCOMPARE(g->rowCount(), 1);
}

void TestProductScreen::unitRegistrationFollowsSwitch()
{
    seed({{1, "A", "ケース", 1}});
    auto slotOf = [&](const QString& name) {
        return fx->data().scalar(R"(SELECT "code" FROM "コードマスタ" WHERE "kcode" = '単位' AND "sname" = ?)", {name}).toString();
    };
    G.g自社単位登録 = false;
    ProductScreen* s = open();
    BoundGrid* g = s->grid();
    g->setCurrentCell(0, 2);
    g->setCurrentCell(0, 3);  // moving into the unit column with a unit
    QCOMPARE(slotOf("ケース"), QString());
    G.g自社単位登録 = true;
    g->setCurrentCell(0, 2);
    g->setCurrentCell(0, 3);
    QCOMPARE(slotOf("ケース"), QString("01"));
    // The drop-down now offers it.
    g->edit(g->currentIndex());
    auto* box = qobject_cast<ComboBox*>(QApplication::focusWidget());
    QVERIFY(box);
    QVERIFY(box->items().contains("ケース"));
    key(Qt::Key_Escape);
}

void TestProductScreen::failedSaveLeavesTableAndTellsOperator()
{
    seed({{1, "A", "個", 1}});
    fx->data().exec(R"(CREATE TRIGGER refuse BEFORE INSERT ON "商品マスタ" WHEN NEW."名称" = 'FAIL'
                       BEGIN SELECT RAISE(ABORT, 'refused by test'); END)");
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    ProductScreen* s = open();
    BoundGrid* g = s->grid();
    g->setCurrentCell(1, 2);
    type("FAIL");
    key(Qt::Key_Return);
    key(Qt::Key_F5);
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    QCOMPARE(msgs->shown.size(), size_t(2));
    QVERIFY(msgs->shown[1].text.startsWith("商品マスタ を保存できませんでした。"));
    QVERIFY(msgs->shown[1].text.contains("refused by test"));
    QVERIFY(s->hasUnsavedEdits());
}

void TestProductScreen::changesElsewhereAreNotLost()
{
    seed({{1, "A", "個", 1}, {2, "B", "個", 2}});
    ProductScreen* s = open();
    BoundGrid* g = s->grid();
    g->setCurrentCell(1, 4);
    type("20");
    key(Qt::Key_Return);
    // Meanwhile a slip registers a new product and a new price of A.
    fx->data().exec(R"(INSERT INTO "商品マスタ" ("code", "名称", "単価") VALUES (3, 'C', 30000))");
    fx->data().exec(R"(UPDATE "商品マスタ" SET "単価" = 110000 WHERE "code" = 1)");
    msgs->queue(MsgAnswer::Yes);  // save?
    msgs->queue(MsgAnswer::No);   // overwrite what changed elsewhere? no: keep both
    QTest::mouseClick(s->button("cmd登録"), Qt::LeftButton);
    QCOMPARE(msgs->shown[1].title, QString("確認"));
    QCOMPARE(storedProducts(fx->data()),
             (QList<QVariantList>{{1, "A", "個", "11", 0}, {2, "B", "個", "20", 0}, {3, "C", "", "3", 0}}));

    // The grid shows what is stored now. Overwriting is the operator's choice.
    QCOMPARE(g->rowCount(), 3);
    fx->data().exec(R"(INSERT INTO "商品マスタ" ("code", "名称") VALUES (4, 'D'))");
    g->setFocus();
    g->setCurrentCell(0, 4);
    type("7");
    key(Qt::Key_Return);
    msgs->queue(MsgAnswer::Yes);
    msgs->queue(MsgAnswer::Yes);
    QTest::mouseClick(s->button("cmd登録"), Qt::LeftButton);
    QCOMPARE(storedProducts(fx->data()),
             (QList<QVariantList>{{1, "A", "個", "7", 0}, {2, "B", "個", "20", 0}, {3, "C", "", "3", 0}}));
}

void TestProductScreen::reloadsWhenBackWithoutEdits()
{
    seed({{1, "A", "個", 1}});
    ProductScreen* s = open();
    fx->data().exec(R"(INSERT INTO "商品マスタ" ("code", "名称") VALUES (2, 'B'))");
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    Screen* menu = new Screen("Other");
    ScreenRegistry::show(ScreenRegistry::load(menu));
    QVERIFY(QTest::qWaitForWindowActive(menu));
    ScreenRegistry::show(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    QCOMPARE(s->grid()->rowCount(), 2);
}

void TestProductScreen::printPreviewFromF7()
{
    seed({{1, "ボルト", "個", 25}, {2, "ナット", "個", 12}});
    ProductScreen* s = open();
    key(Qt::Key_F7);
    QVERIFY(s->printPanel()->isVisible());
    QTest::mouseClick(s->printPanel()->findChild<QWidget*>("Command1_1"), Qt::LeftButton);  // 印刷プレビュー
    QVERIFY(!s->printPanel()->isVisible());
    QWidget* preview = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().contains("商品リスト")) preview = w;
    QVERIFY(preview);
    preview->close();
}

void TestProductScreen::unreadableListPrintsNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("damaged");
    for (const auto& [name, button] : {std::pair{"印刷プレビュー", "Command1_1"}, std::pair{"印刷開始", "Command1_0"}}) {
        QTest::addRow("%s, work file locked", name) << QString(button) << false;
        QTest::addRow("%s, work table damaged partway", name) << QString(button) << true;
    }
}

// The list cannot be read when it is printed, because another program
// holds the work file or because a page in the middle of the loaded
// products is damaged (the first pages read well): the read error is told,
// and neither a header-only or cut-short preview nor the printer dialog
// comes.
void TestProductScreen::unreadableListPrintsNothing()
{
    QFETCH(QString, button);
    QFETCH(bool, damaged);
    if (damaged) {
        fx->data().exec(R"(INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価")
                           WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
                           SELECT i, printf('事務用品 %05d 番', i), '個', 1000000 FROM n)");
    } else {
        seed({{1, "ボルト", "個", 25}, {2, "ナット", "個", 12}, {3, "座金", "個", 3}});
    }
    ProductScreen* s = open();
    msgs->clear();
    int dialogs = 0;
    setReportPrintDialog([&](QPrinter&, QWidget*) {
        ++dialogs;
        return false;
    });
    if (damaged) {
        QCOMPARE(s->grid()->rowCount(), 3000);
        QVERIFY(spoilMiddleLeaf(G.gWorkFile, DbKind::Work, "w商品マスタ"));
        key(Qt::Key_F7);
        QTest::mouseClick(s->printPanel()->findChild<QWidget*>(button), Qt::LeftButton);
    } else {
        DataLock lock(fx->work());
        key(Qt::Key_F7);
        QTest::mouseClick(s->printPanel()->findChild<QWidget*>(button), Qt::LeftButton);
    }
    setReportPrintDialog({});
    QCOMPARE(dialogs, 0);
    QVERIFY(!listPreviewShown());
    QCOMPARE(msgs->shown.size(), size_t(1));
    QCOMPARE(msgs->shown[0].title, QString("読込みエラー"));
    const QString told = msgs->shown[0].text;
    QVERIFY2(told.startsWith("商品リスト を読み込めませんでした。"), qPrintable(told));
    if (damaged)
        QVERIFY2(told.contains("ワークファイル「" + QDir::toNativeSeparators(G.gWorkFile) + "」が壊れています。"), qPrintable(told));
    else
        QVERIFY2(told.contains("他のプログラムが使用中"), qPrintable(told));
    QVERIFY(!s->printPanel()->isVisible());
}

// The work file's schema spoiled while the screen is open: 読込 tells in
// Japanese that the work file is damaged and is made again at the next
// start, not SQLite's words for the attaching that named a file.
void TestProductScreen::damagedWorkFileIsNamedOnLoad()
{
    seed({{1, "ボルト", "個", 25}});
    ProductScreen* s = open();
    QVERIFY(spoilSchemaPage(G.gWorkFile));
    msgs->clear();
    QTest::mouseClick(s->button("cmd読込"), Qt::LeftButton);
    QCOMPARE(msgs->shown.size(), size_t(1));
    const QString told = msgs->shown[0].text;
    QVERIFY2(told.startsWith("商品マスタ を読み込めませんでした。\r\n理由: ワークファイル「"
                             + QDir::toNativeSeparators(G.gWorkFile) + "」が壊れています。"),
             qPrintable(told));
    QVERIFY2(told.contains("もう一度起動してください"), qPrintable(told));
    QVERIFY2(!told.contains("unable to open"), qPrintable(told));
}

void TestProductScreen::escUnloads()
{
    open();
    key(Qt::Key_Escape);
    QVERIFY(!ScreenRegistry::find("syohin"));
}

// Esc while a cell is being edited ends the edit and keeps the screen; the
// next Esc closes it.
void TestProductScreen::escEndsTheCellEditFirst()
{
    seed({{1, "A", "個", 1}});
    ProductScreen* s = open();
    BoundGrid* g = s->grid();
    g->setCurrentCell(0, 2);
    g->edit(g->currentIndex());
    QVERIFY(g->isEditing());
    key(Qt::Key_Escape);
    QVERIFY(!g->isEditing());
    QCOMPARE(ScreenRegistry::find("syohin"), s);
    key(Qt::Key_Escape);
    QVERIFY(!ScreenRegistry::find("syohin"));
}

void TestProductScreen::keptRowsSurviveLaterSaves()
{
    seed({{1, "A", "個", 1}, {2, "B", "個", 2}});
    ProductScreen* s = open();
    BoundGrid* g = s->grid();
    g->setCurrentCell(1, 4);
    type("20");
    key(Qt::Key_Return);
    fx->data().exec(R"(INSERT INTO "商品マスタ" ("code", "名称", "単価") VALUES (3, 'C', 30000))");  // a slip registers C
    msgs->queue(MsgAnswer::Yes);
    msgs->queue(MsgAnswer::No);  // keep both
    key(Qt::Key_F5);
    QCOMPARE(g->rowCount(), 3);  // the screen shows what is stored
    QCOMPARE(g->value(2, "名称").toString(), QString("C"));
    // Later saves ask nothing more and keep every row.
    for (const char* price : {"7", "8"}) {
        msgs->clear();
        g->setFocus();
        g->setCurrentCell(0, 4);
        type(price);
        key(Qt::Key_Return);
        key(Qt::Key_F5);
        QCOMPARE(msgs->shown.size(), size_t(2));
        QCOMPARE(storedProducts(fx->data()),
                 (QList<QVariantList>{{1, "A", "個", price, 0}, {2, "B", "個", "20", 0}, {3, "C", "", "3", 0}}));
    }
}

void TestProductScreen::enterOnStaleQuestionKeepsBoth()
{
    seed({{1, "A", "個", 1}, {2, "B", "個", 2}});
    ProductScreen* s = open();
    BoundGrid* g = s->grid();
    g->setCurrentCell(1, 4);
    type("20");
    key(Qt::Key_Return);
    fx->data().exec(R"(UPDATE "商品マスタ" SET "単価" = 110000 WHERE "code" = 1)");  // changed elsewhere
    msgs.reset();
    EnterOnEveryBox enter;
    key(Qt::Key_F5);
    QCOMPARE(enter.texts, (QStringList{"商品マスタ を登録します。よろしいですか",
                                       "商品マスタ は他の画面で変更されています。この画面の内容で上書きします。よろしいですか",
                                       "データ  商品マスタ を登録しました。"}));
    QCOMPARE(enter.defaults[1], noCaption());
    QCOMPARE(storedProducts(fx->data()), (QList<QVariantList>{{1, "A", "個", "11", 0}, {2, "B", "個", "20", 0}}));
}

void TestProductScreen::unreadProductsAreNeverSavedOver()
{
    QList<QVariantList> ten;
    for (int i = 1; i <= 10; ++i) ten.append({i, QString("P%1").arg(i), "個", i});
    seed(ten);
    ProductScreen* s = nullptr;
    {
        DataLock lock(fx->data());  // another program holds the file while the screen opens
        s = open();
    }
    const auto failed = std::find_if(msgs->shown.begin(), msgs->shown.end(), [](const MsgRequest& r) {
        return r.title == "読込みエラー" && r.text.startsWith("単位、商品マスタ を読み込めませんでした。");
    });
    QVERIFY(failed != msgs->shown.end());
    QVERIFY(failed->text.contains("他のプログラムが使用中"));
    BoundGrid* g = s->grid();
    QCOMPARE(g->rowCount(), 0);
    g->setFocus();
    g->setCurrentCell(0, 2);
    type("X");
    key(Qt::Key_Return);
    msgs->clear();
    key(Qt::Key_F5);  // refused: no question, nothing written
    QCOMPARE(msgs->shown.size(), size_t(1));
    QCOMPARE(msgs->shown[0].text, QString("商品マスタ を読み込めていないため、登録できません。「読込」で読み込み直してください。"));
    QCOMPARE(msgs->shown[0].title, QString("保存できません"));
    QCOMPARE(storedCount(fx->data()), 10);
    // A read that succeeds lifts it.
    QTest::mouseClick(s->button("cmd読込"), Qt::LeftButton);
    QCOMPARE(g->rowCount(), 10);
    msgs->clear();
    key(Qt::Key_F5);
    QCOMPARE(msgs->shown.size(), size_t(2));
    QCOMPARE(storedCount(fx->data()), 10);
}

// The products cannot be read when 読込 is clicked (a read error of the disk
// that holds the data folder); the disk recovers. 登録 on the emptied list
// says in a real box why nothing is saved and leaves the cursor on 読込,
// whose Enter reads them again.
void TestProductScreen::saveAfterAFailedReadSaysWhy()
{
    FailingReads reads(*fx, ReadFault::Disk);
    if (!reads.ready()) QSKIP(qPrintable(reads.whyNot()));
    FailingMedia& media = reads.media();
    seed({{1, "A", "個", 10}, {2, "B", "個", 20}});
    ProductScreen* s = open();
    QCOMPARE(s->grid()->rowCount(), 2);
    EnterOnEveryBox enter;
    media.fail(QString("read /data/OzkData1.mdb %1 always").arg(byteInTable(G.gDataFile, DbKind::Data, "商品マスタ")));
    QTest::mouseClick(s->button("cmd読込"), Qt::LeftButton);
    const int failed = media.failures();
    media.heal();
    QVERIFY2(failed > 0, "the media failed nothing: the test tests nothing");
    QCOMPARE(enter.texts.size(), qsizetype(1));
    QVERIFY2(enter.texts[0].startsWith("商品マスタ を読み込めませんでした。"), qPrintable(enter.texts[0]));
    QCOMPARE(s->grid()->rowCount(), 0);
    QVERIFY(QTest::qWaitFor([s] {
        s->activateWindow();
        return QApplication::activeWindow() == s;
    }));
    s->grid()->setFocus();
    key(Qt::Key_F5);
    QCOMPARE(enter.texts, (QStringList{enter.texts[0], "商品マスタ を読み込めていないため、登録できません。「読込」で読み込み直してください。"}));
    QCOMPARE(storedCount(fx->data()), 2);
    QVERIFY(QTest::qWaitFor([s] {
        s->activateWindow();
        return QApplication::activeWindow() == s;
    }));
    QCOMPARE(QApplication::focusWidget(), s->button("cmd読込"));
    key(Qt::Key_Return);
    QCOMPARE(enter.texts.size(), qsizetype(2));
    QCOMPARE(s->grid()->rowCount(), 2);
}

// A price of 24 digits, or beyond ±999,999,999.99, is refused with the
// range message as letters are refused with a beep: the cell keeps what it
// held and the cursor stays on it; 0 is never stored in its place.
void TestProductScreen::priceBeyondBoundIsRefused()
{
    int beeps = 0;
    setInputBeepHook([&] { ++beeps; });
    ProductScreen* s = open();
    BoundGrid* g = s->grid();
    g->setCurrentCell(0, 2);
    type("X");
    key(Qt::Key_Return);
    key(Qt::Key_Return);
    type("999999999999999999999999");
    key(Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(g->currencyValue(0, "単価") == std::nullopt);
    QCOMPARE(msgs->shown.size(), size_t(1));
    QCOMPARE(msgs->shown[0].text, QString("単価が指定範囲外です。確認してください"));
    QCOMPARE(g->row(), 0);
    QCOMPARE(g->col(), 4);
    type("250");
    key(Qt::Key_Return);
    for (const char* typed : {"999999999999999999999999", "-1000000000", "abc"}) {
        g->setCurrentCell(0, 4);
        type(typed);
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(g->currencyValue(0, "単価"), std::optional<Currency>(Currency::fromInt(250)));
    }
    QCOMPARE(beeps, 4);
    QCOMPARE(msgs->shown.size(), size_t(3));
    msgs->clear();
    key(Qt::Key_F5);
    setInputBeepHook({});
    QCOMPARE(storedProducts(fx->data()), (QList<QVariantList>{{1, "X", "", "250", 0}}));
}

// A new row whose code would pass 2147483647 gets none: 登録 then stores
// nothing, tells why and puts the cursor on that row (as the customer
// screen refuses a new customer then).
void TestProductScreen::newRowPastTheLastCodeIsRefused()
{
    seed({{2147483647, "A", "個", 5}});
    ProductScreen* s = open();
    BoundGrid* g = s->grid();
    const QString exhausted = "商品コードが上限の 2147483647 に達しているため、新しい商品を登録できません。";
    g->setCurrentCell(1, 2);
    type("B");
    key(Qt::Key_Return);
    QCOMPARE(msgs->shown.back().text, exhausted);
    QCOMPARE(g->value(1, "code").toLongLong(), 0);
    g->setCurrentCell(0, 2);
    msgs->clear();
    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    key(Qt::Key_F5);
    QCOMPARE(msgs->shown.size(), size_t(1));
    QCOMPARE(msgs->shown[0].text, exhausted);
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);
    QCOMPARE(storedProducts(fx->data()), (QList<QVariantList>{{2147483647, "A", "個", "5", 0}}));
    QCOMPARE(g->row(), 1);
    QCOMPARE(g->col(), 1);
    QCOMPARE(QApplication::focusWidget(), g);
}

void TestProductScreen::editsMeetChangesElsewhere_data()
{
    QTest::addColumn<QString>("mine");
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QString>("codeless");  // the product stored without a code (Null), if any
    QTest::addColumn<QList<QVariantList>>("expected");
    const QVariantList a{1, "A", "個", "1", 0}, b{2, "B", "個", "2", 0}, c{3, "C", "個", "3", 0}, e{5, "E", "", "5", 0};
    const QVariantList b20{2, "B", "個", "20", 0}, d{4, "D", "", "0", 0};
    // Enter on every question: save, and keep both when changed elsewhere.
    QTest::newRow("edited; added elsewhere") << "edit B" << "add E" << "" << QList<QVariantList>{a, b20, c, e};
    QTest::newRow("edited; the same row changed elsewhere")
        << "edit B" << "price of B" << "" << QList<QVariantList>{a, {2, "B", "個", "99", 0}, c, b20};
    QTest::newRow("edited; the row deleted elsewhere") << "edit B" << "delete B" << "" << QList<QVariantList>{a, c, b20};
    QTest::newRow("removed; the row changed elsewhere")
        << "remove C" << "price of C" << "" << QList<QVariantList>{a, b, {3, "C", "個", "99", 0}};
    QTest::newRow("removed; added elsewhere") << "remove C" << "add E" << "" << QList<QVariantList>{a, b, e};
    QTest::newRow("added; added elsewhere") << "add D" << "add E" << "" << QList<QVariantList>{a, b, c, e, d};
    QTest::newRow("removed; nothing elsewhere") << "remove C" << "" << "" << QList<QVariantList>{a, b};
    QTest::newRow("cleared; nothing elsewhere") << "clear" << "" << "" << QList<QVariantList>{};
    QTest::newRow("cleared; added elsewhere") << "clear" << "add E" << "" << QList<QVariantList>{e};
    QTest::newRow("cleared; the row changed elsewhere") << "clear" << "price of C" << "" << QList<QVariantList>{{3, "C", "個", "99", 0}};
    // A product stored without a code (the screen shows 0, and numbers it
    // when its row is edited) is unchanged while it still has none: updated
    // or deleted in place, kept twice only when it was changed elsewhere too.
    const QVariantList b20of0{4, "B", "個", "20", 0}, c0{0, "C", "個", "3", 0};
    QTest::newRow("edited B without a code; added elsewhere") << "edit B" << "add E" << "B" << QList<QVariantList>{a, b20of0, c, e};
    QTest::newRow("edited B without a code; nothing elsewhere") << "edit B" << "" << "B" << QList<QVariantList>{a, b20of0, c};
    QTest::newRow("edited B without a code; changed elsewhere")
        << "edit B" << "price of B" << "B" << QList<QVariantList>{a, {0, "B", "個", "99", 0}, c, b20of0};
    QTest::newRow("removed C without a code; added elsewhere") << "remove C" << "add E" << "C" << QList<QVariantList>{a, b, e};
    QTest::newRow("edited B; C without a code, added elsewhere") << "edit B" << "add E" << "C" << QList<QVariantList>{a, b20, c0, e};
}

void TestProductScreen::editsMeetChangesElsewhere()
{
    QFETCH(QString, mine);
    QFETCH(QString, elsewhere);
    QFETCH(QString, codeless);
    QFETCH(QList<QVariantList>, expected);
    seed({{1, "A", "個", 1}, {2, "B", "個", 2}, {3, "C", "個", 3}});
    if (!codeless.isEmpty()) fx->data().exec(R"(UPDATE "商品マスタ" SET "code" = NULL WHERE "名称" = ?)", {codeless});
    ProductScreen* s = open();
    BoundGrid* g = s->grid();
    if (mine == "edit B") {
        g->setCurrentCell(1, 4);
        type("20");
        key(Qt::Key_Return);
    } else if (mine == "remove C") {
        g->setCurrentCell(2, 2);
        type("x");
        qobject_cast<QLineEdit*>(QApplication::focusWidget())->clear();
        key(Qt::Key_Return);
    } else if (mine == "add D") {
        g->setCurrentCell(3, 2);
        type("D");
        key(Qt::Key_Return);
    } else if (mine == "clear") {
        key(Qt::Key_F9);  // then one row typed and its name emptied: only a blank row is left
        g->setCurrentCell(0, 2);
        type("x");
        key(Qt::Key_Return);
        g->setCurrentCell(0, 2);
        type("y");
        qobject_cast<QLineEdit*>(QApplication::focusWidget())->clear();
        key(Qt::Key_Return);
    }
    Db d = fx->data();
    if (elsewhere == "add E") d.exec(R"(INSERT INTO "商品マスタ" ("code", "名称", "単価") VALUES (5, 'E', 50000))");
    else if (elsewhere == "price of B") d.exec(R"(UPDATE "商品マスタ" SET "単価" = 990000 WHERE "名称" = 'B')");
    else if (elsewhere == "price of C") d.exec(R"(UPDATE "商品マスタ" SET "単価" = 990000 WHERE "名称" = 'C')");
    else if (elsewhere == "delete B") d.exec(R"(DELETE FROM "商品マスタ" WHERE "名称" = 'B')");
    g->setFocus();
    g->setCurrentCell(0, 2);
    key(Qt::Key_F5);
    QCOMPARE(msgs->shown.size(), size_t(elsewhere.isEmpty() ? 2 : 3));
    QCOMPARE(storedProducts(fx->data()), expected);
    if (!elsewhere.isEmpty()) QCOMPARE(g->rowCount(), int(expected.size()));  // what is stored is shown
}

// A product stored without a code (a file written elsewhere), its price
// changed on the screen (which numbers it) while another program registers
// another product: keeping both saves the price into that product, not
// into a second one, and a slip that names it takes the new price.
void TestProductScreen::productWithoutCodeKeptOnceWhenKeepingBoth()
{
    {
        Db d = fx->data();
        d.exec(R"(INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価") VALUES (1, 'りんご', '個', 1000000))");
        d.exec(R"(INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価") VALUES (NULL, 'みかん', '箱', 200000000))");
    }
    ProductScreen* s = open();
    BoundGrid* g = s->grid();
    QCOMPARE(g->value(1, "名称").toString(), QString("みかん"));
    g->setCurrentCell(1, 4);
    type("25000");
    key(Qt::Key_Return);
    fx->data().exec(R"(INSERT INTO "商品マスタ" ("code", "名称", "単価") VALUES (3, 'ぶどう', 3000000))");
    msgs->queue(MsgAnswer::Yes);  // save?
    msgs->queue(MsgAnswer::No);   // overwrite what changed elsewhere? いいえ: keep both
    key(Qt::Key_F5);
    QCOMPARE(msgs->shown.size(), size_t(3));
    QCOMPARE(msgs->shown[1].text, QString("商品マスタ は他の画面で変更されています。この画面の内容で上書きします。よろしいですか"));
    QCOMPARE(storedProducts(fx->data()), (QList<QVariantList>{{1, "りんご", "個", "100", 0},
                                                              {2, "みかん", "箱", "25000", 0},
                                                              {3, "ぶどう", "", "300", 0}}));
    QCOMPARE(g->rowCount(), 3);
    const NamedProduct picked = FindProductByName(bookOf(G), "みかん");
    QCOMPARE(picked.price, std::optional<Currency>(Currency::fromInt(25000)));
    QCOMPARE(picked.unit, QString("箱"));
}

QTEST_MAIN(TestProductScreen)
#include "tst_product_screen.moc"
