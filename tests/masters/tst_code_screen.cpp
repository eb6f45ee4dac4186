// The code-table screen driven by keys on its own data folder.
#include "bound_grid.h"
#include "code_helpers.h"
#include "code_screen.h"
#include "fixture.h"
#include "typing.h"
#include "inputs.h"
#include "master_screens.h"
#include "message_seam.h"
#include "picture_button.h"

#include <QAbstractItemView>
#include <QInputMethodEvent>
#include <QtTest>

namespace {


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

private:
    CodeScreen* open()
    {
        auto* s = static_cast<CodeScreen*>(ScreenRegistry::show("CodeMaster"));
        if (!QTest::qWaitForWindowActive(s)) qWarning("screen not active");
        return s;
    }
    void setName(CodeScreen* s, int row, const QString& name)
    {
        BoundGrid* g = s->grid();
        g->setFocus();
        g->setCurrentCell(row, 3);
        typeJapanese(name);
        key(Qt::Key_Return);
    }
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
    QCOMPARE(msgs->shown.size(), size_t(2));
    QCOMPARE(msgs->shown[0].text, QString("単位 を登録します。よろしいですか"));
    QCOMPARE(msgs->shown[1].text, QString("データ   を登録しました。"));
    const QStringList names = kindNames(fx->data(), "単位");
    QCOMPARE(names.size(), 30);
    QCOMPARE(names[4], QString("05:箱"));
    QCOMPARE(names[0], QString("01:-"));
    QCOMPARE(QApplication::focusWidget(), s->kindBox());
    QVERIFY(s->grid()->value(4, "sname").isNull());  // 30 empty slots after saving
}

void TestCodeScreen::emptyKindSavesNothing()
{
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
    fx->data().exec(R"(UPDATE "コードマスタ" SET "sname" = 'n' || "code" WHERE "kcode" = '担当' AND "code" <= '03')");
    CodeScreen* s = open();
    s->kindBox()->setText("担当", false);
    s->Readコードマスタ();
    BoundGrid* g = s->grid();
    key(Qt::Key_F6);  // nothing ticked: only the focus moves
    QVERIFY(msgs->shown.empty());
    QCOMPARE(QApplication::focusWidget(), s->kindBox());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(1, 3)).center());
    QCOMPARE(g->value(1, "チェック").toInt(), 1);
    g->setFocus();
    msgs->queue(MsgAnswer::Yes);
    key(Qt::Key_F6);
    QCOMPARE(msgs->shown.size(), size_t(1));  // the question only; no completion message
    QCOMPARE(kindNames(fx->data(), "担当").mid(0, 3), (QStringList{"01:n01", "02:-", "03:n03"}));
}

void TestCodeScreen::kindBoxTakesListOnly()
{
    CodeScreen* s = open();
    ComboBox* box = s->kindBox();
    box->setFocus();
    for (auto k : {Qt::Key_A, Qt::Key_Backspace, Qt::Key_Delete}) QTest::keyClick(box, k);
    QCOMPARE(box->text(), QString("単位"));
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->text(), QString("担当"));
    fx->data().exec(R"(UPDATE "コードマスタ" SET "sname" = '山田' WHERE "kcode" = '担当' AND "code" = '01')");
    QTest::keyClick(box, Qt::Key_Return);  // leaving the box reads the kind
    QTRY_COMPARE(s->grid()->value(0, "sname").toString(), QString("山田"));
}

void TestCodeScreen::registrationsElsewhereAreKept()
{
    CodeScreen* s = open();
    setName(s, 0, "個");
    G.g自社単位登録 = true;
    QCOMPARE(AutoEntryコードマスタ("単位", "箱"), std::optional<bool>(true));  // a slip registers a unit meanwhile
    msgs->queue(MsgAnswer::Yes);  // save?
    msgs->queue(MsgAnswer::No);   // overwrite? no: keep both
    key(Qt::Key_F5);
    const QStringList names = kindNames(fx->data(), "単位");
    QCOMPARE(names.mid(0, 2), (QStringList{"01:個", "02:箱"}));
}

void TestCodeScreen::failedSaveLeavesTableAndTellsOperator()
{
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

QTEST_MAIN(TestCodeScreen)
#include "tst_code_screen.moc"
