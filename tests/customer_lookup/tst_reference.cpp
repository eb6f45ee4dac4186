// The customer, memo and product pickers created by class id: their lists
// narrowed by a typed text, the pick each hands back as the screens read it,
// and nothing handed back when a picker is closed without a pick.
#include "component.h"
#include "customers_fixture.h"
#include "fixture.h"
#include "modal_driver.h"
#include "sansyo.h"
#include "sansyo_search.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Reads one field of every row of a work table as text, in rowid order, which is the order the
// lookup wrote its rows; both names go through Db::ident, so Japanese names need no quoting by the
// caller.
QStringList column(const QString& workPath, const QString& table, const QString& field)
{
    Db work = Db::open(workPath, DbKind::Work);
    QSqlQuery q = work.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(Db::ident(field), Db::ident(table)));
    QStringList l;
    while (q.next()) l << q.value(0).toString();
    return l;
}

// Types a search text, Enter (the list takes the focus), moves down and
// takes the row with Enter.
void searchAndTake(QDialog* d, const QString& text, int downs)
{
    auto* box = d->findChild<QLineEdit*>(QStringLiteral("txt検索"));
    // The search box must already hold the focus when the picker opens; otherwise the typed text
    // would land in another widget.
    QCOMPARE(focused(), static_cast<QWidget*>(box));
    typeText(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    auto* grid = d->findChild<QTableView*>(QStringLiteral("Grid参照"));
    // Enter in the box must move the focus to the list; this check comes before the Down keys so
    // they move the current row.
    QCOMPARE(focused(), static_cast<QWidget*>(grid));
    for (int i = 0; i < downs; ++i) QTest::keyClick(grid, Qt::Key_Down);
    // Enter on the list takes the current row as the pick, so `downs` counts rows from the top: 0
    // takes the first row, 1 the second.
    QTest::keyClick(grid, Qt::Key_Return);
}

}  // namespace

class TestReference : public QObject {
    Q_OBJECT

private:
    // Holds the registry file for the whole test case; the folder goes when the test object does.
    QTemporaryDir regDir;
    // Made fresh by init and dropped by cleanup, so every test starts from the same data folder.
    std::unique_ptr<DataFolderFixture> fx;

    template <class I>
    ComponentPtr<I> create(const char* clsid)
    {
        auto c = createObject<I>(QString::fromLatin1(clsid));
        // Both paths are set before any showing, since the picker reads the master from the data
        // file and writes its list into the work file.
        c->setPcSansyoData(G.gDataFile);
        c->setPcSansyoWork(G.gWorkFile);
        return c;
    }

private slots:
    void initTestCase()
    {
        const QString registry = regDir.path() + QStringLiteral("/ozk-components.json");
        ComponentRegistry::registerLibrary(registry, QStringLiteral(PRJSANSYO_LIBRARY));
        ComponentRegistry::setPath(registry);
        // The library registers exactly three components: the customer, memo and product pickers.
        QCOMPARE(ComponentRegistry::all(registry).size(), 3);
    }
    void init()
    {
        fx = std::make_unique<DataFolderFixture>();
        Db data = fx->data();
        addFixtureCustomers(data);
        data.exec(R"(UPDATE "コードマスタ" SET "sname" = '午前中配達' WHERE "kcode" = 'メモ' AND "code" = '01')");
        data.exec(R"(UPDATE "コードマスタ" SET "sname" = 'ﾃｽﾄ用' WHERE "kcode" = 'メモ' AND "code" = '03')");
        // A 担当 row with a name, so the memo list must show that only メモ rows are listed.
        data.exec(R"(UPDATE "コードマスタ" SET "sname" = '配達しない' WHERE "kcode" = '担当' AND "code" = '01')");
        // Product 12 has a NULL price, so the lists and picks must cope with a missing price.
        data.exec(R"(INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価", "非課税") VALUES
                     (1, 'ボールペン', '本', 1205000, 0), (2, '切手', '枚', 840000, 1), (12, 'ノート', '冊', NULL, 0))");
    }
    void cleanup() { fx.reset(); }

    void customerList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes");
        // An empty text lists every customer, ordered by reading; customers 7 and 8 have no
        // reading and come first.
        QTest::newRow("everything, by reading") << "" << QStringList{"7", "8", "11", "10", "12", "6", "0", "5", "4", "3", "1", "2", "9"};
        // A half-width reading finds readings typed in another form, here customers 1 and 2.
        QTest::newRow("reading in another width") << "ﾔﾏ" << QStringList{"1", "2"};
        QTest::newRow("name") << "商店" << QStringList{"1"};
        QTest::newRow("code") << "12" << QStringList{"12"};
        // A quote in the text must not break the query and still finds customer 12.
        QTest::newRow("a quote") << "O'B" << QStringList{"12"};
    }
    void customerList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        Read参照顧客(G.gDataFile, G.gWorkFile, text);
        QCOMPARE(column(G.gWorkFile, "w参照顧客", "code"), codes);
    }

    void memoAndProductLists()
    {
        Read参照メモ(G.gDataFile, G.gWorkFile, QString());
        QCOMPARE(column(G.gWorkFile, "w参照メモ", "sname"), (QStringList{"午前中配達", "ﾃｽﾄ用"}));
        // The hiragana てすと finds the half-width katakana name ﾃｽﾄ用.
        Read参照メモ(G.gDataFile, G.gWorkFile, QStringLiteral("てすと"));
        QCOMPARE(column(G.gWorkFile, "w参照メモ", "sname"), QStringList{"ﾃｽﾄ用"});
        Read参照商品(G.gDataFile, G.gWorkFile, QStringLiteral("ぼーる"));
        QCOMPARE(column(G.gWorkFile, "w参照商品", "名称"), QStringList{"ボールペン"});
        Read参照商品(G.gDataFile, G.gWorkFile, QString());
        QCOMPARE(column(G.gWorkFile, "w参照商品", "code"), (QStringList{"1", "2", "12"}));
        // A missing data file throws DbError and leaves the product list empty rather than holding
        // the previous one.
        QVERIFY_THROWS_EXCEPTION(DbError, Read参照商品(fx->dataDir + QStringLiteral("none.mdb"), G.gWorkFile, QString()));
        QCOMPARE(column(G.gWorkFile, "w参照商品", "code"), QStringList{});
    }

    void customerPick()
    {
        auto c = create<_ClsKokyakuSansyo>(kClsid_ClsKokyakuSansyo);
        // やま with one Down takes the second matching row, customer 2.
        const int rc = runModal([&] { return c->SansyoShow(); }, [](QDialog* d) { searchAndTake(d, QStringLiteral("やま"), 1); });
        QCOMPARE(rc, int(kComponentOk));
        QCOMPARE(c->SansyoRetVal(), QStringLiteral("2"));
        // A new showing closed with Esc hands back nothing.
        runModal([&] { return c->SansyoShow(); }, [](QDialog*) { QTest::keyClick(focused(), Qt::Key_Escape); });
        QCOMPARE(c->SansyoRetVal(), QString());
    }

    // The memo text, the same on every call.
    void memoPick()
    {
        auto m = create<_ClsMemoSansyo>(kClsid_ClsMemoSansyo);
        runModal([&] { return m->SansyoShow(); }, [](QDialog* d) { searchAndTake(d, QString(), 1); });
        // Reading the pick three times gives the same text, so reading it does not use it up.
        for (int i = 0; i < 3; ++i) QCOMPARE(m->SansyoRetVal().toString(), QStringLiteral("ﾃｽﾄ用"));
        runModal([&] { return m->SansyoShow(); }, [](QDialog* d) {
            QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("cmd閉じる")), Qt::LeftButton);
        });
        QCOMPARE(m->SansyoRetVal().toString(), QString());
    }

    // A connection the program holds open while a component works must
    // survive: each library carries its own copy of the database layer, whose
    // connection names ("ozk-<n>", counted per copy) can meet the program's.
    void hostConnectionSurvives()
    {
        Db held = fx->data();
        auto alive = [&] {
            try {
                // The fixture holds 13 customers; any DbError counts as a lost connection.
                return held.scalar(R"(SELECT count(*) FROM "顧客マスタ")").toInt() == 13;
            } catch (const DbError&) {
                return false;
            }
        };
        bool survived = true;
        auto c = create<_ClsKokyakuSansyo>(kClsid_ClsKokyakuSansyo);
        runModal([&] { return c->SansyoShow(); }, [&](QDialog* d) {
            auto* box = d->findChild<QLineEdit*>(QStringLiteral("txt検索"));
            // Each search opens connections of the component's own; search
            // until its count has passed the program's.
            for (int i = 0; i < 500 && survived; ++i) {
                QTest::keyClick(box, Qt::Key_Return);
                if (i % 10 == 9) survived = alive();
            }
            QTest::keyClick(box, Qt::Key_Escape);
        });
        // Checked once more after the picker has closed.
        QVERIFY(survived && alive());
    }

    // A list that cannot be read is told to the operator (in the picker's
    // own message box) and stays empty.
    void failedReadIsTold()
    {
        auto c = create<_ClsSyohinSansyo>(kClsid_ClsSyohinSansyo);
        QString told;
        runModal([&] { return c->SansyoShow(); }, [&](QDialog* d) {
            auto* box = d->findChild<QLineEdit*>(QStringLiteral("txt検索"));
            auto* grid = d->findChild<QTableView*>(QStringLiteral("Grid参照"));
            // With no text typed the product picker opens listing all three products.
            QCOMPARE(grid->model()->rowCount(), 3);
            // With the data file moved away the next search cannot read the master;
            // answerNextMessageBox records the message shown.
            QVERIFY(QFile::rename(G.gDataFile, G.gDataFile + QStringLiteral(".away")));
            answerNextMessageBox(&told);
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(grid->model()->rowCount(), 0);
            QVERIFY(QFile::rename(G.gDataFile + QStringLiteral(".away"), G.gDataFile));
            // The dialog is made active again after the message box, so the Esc reaches it.
            QVERIFY(reactivate(d));
            QTest::keyClick(focused(), Qt::Key_Escape);
        });
        QVERIFY2(told.startsWith(QStringLiteral("商品マスタ を読み込めませんでした。")), qPrintable(told));
        // The pick is read first, as in productPick, before the product fields are checked.
        c->SansyoRetVal();
        QVERIFY(c->pc商品コード().toString().isEmpty());
    }

    void productPick()
    {
        auto p = create<_ClsSyohinSansyo>(kClsid_ClsSyohinSansyo);
        // No text and one Down: the second product by code, 2 (切手), taken with Enter.
        runModal([&] { return p->SansyoShow(); }, [](QDialog* d) { searchAndTake(d, QString(), 1); });
        p->SansyoRetVal();
        QCOMPARE(p->pc商品コード().toInt(), 2);
        QCOMPARE(p->pc商品名(), QStringLiteral("切手"));
        QCOMPARE(p->pc単位(), QStringLiteral("枚"));
        // The price comes back as the stored raw value, marked exempt from tax.
        QCOMPARE(p->pc単価(), Currency::fromRaw(840000));
        QCOMPARE(p->pc非課税().toBool(), true);
        // Closed with the close box, the second showing clears every field, the price back to a
        // default Currency.
        runModal([&] { return p->SansyoShow(); }, [](QDialog* d) { d->close(); });
        QVERIFY(p->pc商品コード().toString().isEmpty());
        QVERIFY(p->pc商品名().isEmpty());
        QCOMPARE(p->pc単価(), Currency());
    }
};

// QTEST_MAIN runs initTestCase, then each test slot between init and cleanup.
QTEST_MAIN(TestReference)
#include "tst_reference.moc"
