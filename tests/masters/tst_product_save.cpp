// The product list's save as one transaction on a data file: the change
// counter moves once for a save that writes (however many rows), not at all
// for one that writes nothing, and a failed save leaves the table, the counter
// and the counting of other writers as they were.
#include "fixture.h"
#include "product_table.h"
#include "products.h"

#include <QTest>

namespace {

QString stored(Db& db)
{
    QStringList rows;
    QSqlQuery q = db.exec(R"(SELECT rowid, "code", "名称", "単位", "単価", "非課税" FROM "商品マスタ" ORDER BY rowid)");
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < 6; ++i) cols << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        rows << cols.join('|');
    }
    return rows.join('\n');
}

// The save as the screen runs it: the counter read now, then one transaction.
SaveOutcome save(ProductCopy& copy)
{
    Db data = OpenDataWithWork(bookOf(G));
    const qint64 counter = ProductsCounter(data);
    ProductCopy after = copy;
    const SaveOutcome outcome = data.transaction([&] { return SaveProducts(data, after, SaveMode::Overwrite, counter); });
    copy = after;
    return outcome;
}

qint64 counter()
{
    Db data = OpenDataWithWork(bookOf(G));
    return ProductsCounter(data);
}

}  // namespace

class TestProductSave : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        fx = std::make_unique<DataFolderFixture>();
        Db d = fx->data();
        // Row 2 has no code: it reads as 0, and stays without one while unedited.
        d.exec(R"(INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価") VALUES
                  (1, 'りんご', '個', 10000), (NULL, 'みかん', '箱', 20000), (NULL, 'ぶどう', '房', 30000),
                  (4, 'なし', '個', 40000), (5, 'もも', '個', 50000))");
    }
    void cleanup() { fx.reset(); }

    void counterMovesOncePerSave_data();
    void counterMovesOncePerSave();
    void failedSaveLeavesTableAndCounter();
    void changeElsewhereIsRefused_data();
    void changeElsewhereIsRefused();
    void connectionCountsAgainAfterSave();

private:
    std::unique_ptr<DataFolderFixture> fx;
};

void TestProductSave::counterMovesOncePerSave_data()
{
    QTest::addColumn<QStringList>("edits");  // of the work table
    QTest::addColumn<QString>("expected");   // 商品マスタ after the save
    QTest::addColumn<int>("moves");          // of the counter
    const QString asLoaded = "1|1|りんご|個|10000|0\n2|NULL|みかん|箱|20000|0\n3|NULL|ぶどう|房|30000|0\n"
                             "4|4|なし|個|40000|0\n5|5|もも|個|50000|0";
    QTest::newRow("nothing edited") << QStringList() << asLoaded << 0;
    QTest::newRow("edited back as loaded") << QStringList{R"(UPDATE "w商品マスタ" SET "単価" = "単価" + 1)",
                                                          R"(UPDATE "w商品マスタ" SET "単価" = "単価" - 1)"}
                                           << asLoaded << 0;
    QTest::newRow("every price") << QStringList{R"(UPDATE "w商品マスタ" SET "単価" = "単価" + 1)"}
                                 << "1|1|りんご|個|10001|0\n2|0|みかん|箱|20001|0\n3|0|ぶどう|房|30001|0\n"
                                    "4|4|なし|個|40001|0\n5|5|もも|個|50001|0"
                                 << 1;
    QTest::newRow("names, a removal, an addition")
        << QStringList{R"(UPDATE "w商品マスタ" SET "名称" = 'りんご大', "非課税" = 1 WHERE rowid = 1)",
                       R"(UPDATE "w商品マスタ" SET "単位" = 'ケース' WHERE rowid = 3)",
                       R"(UPDATE "w商品マスタ" SET "名称" = NULL WHERE rowid = 4)",
                       R"(DELETE FROM "w商品マスタ" WHERE rowid = 5)",
                       R"(INSERT INTO "w商品マスタ" ("code", "名称", "単価") VALUES (6, 'かき', 60000))"}
        << "1|1|りんご大|個|10000|1\n2|NULL|みかん|箱|20000|0\n3|0|ぶどう|ケース|30000|0\n5|6|かき|NULL|60000|0" << 1;
    // The new row takes the removed last row's rowid: it replaces that product.
    QTest::newRow("the last row removed, a row added, a code")
        << QStringList{R"(DELETE FROM "w商品マスタ" WHERE rowid = 5)",
                       R"(INSERT INTO "w商品マスタ" ("code", "名称", "単価") VALUES (6, 'かき', 60000))",
                       R"(UPDATE "w商品マスタ" SET "code" = 9 WHERE rowid = 1)"}
        << "1|9|りんご|個|10000|0\n2|NULL|みかん|箱|20000|0\n3|NULL|ぶどう|房|30000|0\n4|4|なし|個|40000|0\n5|6|かき|NULL|60000|0" << 1;
    QTest::newRow("every row removed") << QStringList{R"(DELETE FROM "w商品マスタ")"} << QString() << 1;
}

void TestProductSave::counterMovesOncePerSave()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, expected);
    QFETCH(int, moves);
    ProductCopy copy;
    QCOMPARE(Read商品マスタ(bookOf(G), copy), 5);
    const qint64 before = counter();
    QCOMPARE(copy.counter, before);
    {
        Db work = fx->work();
        for (const QString& sql : edits) work.exec(sql);
    }
    QCOMPARE(save(copy), SaveOutcome::Saved);
    Db d = fx->data();
    QCOMPARE(stored(d), expected);
    QCOMPARE(counter(), before + moves);
    QCOMPARE(copy.counter, before + moves);
    // The copy now describes what is stored: saving again writes nothing.
    QCOMPARE(save(copy), SaveOutcome::Saved);
    QCOMPARE(counter(), before + moves);
    QCOMPARE(stored(d), expected);
    // Other writers still count every row they write.
    RegisterProduct(d, ProductLine{"すいか", "玉", Currency::fromInt(1)}, ProductField::売上明細);
    QCOMPARE(counter(), before + moves + 1);
    QCOMPARE(d.scalar(R"(SELECT count(*) FROM "ChangeCounterHold")").toInt(), 0);
}

void TestProductSave::failedSaveLeavesTableAndCounter()
{
    ProductCopy copy;
    Read商品マスタ(bookOf(G), copy);
    Db d = fx->data();
    const QString before = stored(d);
    const qint64 counted = counter();
    {
        Db work = fx->work();
        work.exec(R"(UPDATE "w商品マスタ" SET "単価" = "単価" + 1)");
        work.exec(R"(DELETE FROM "w商品マスタ" WHERE rowid = 4)");
        work.exec(R"(INSERT INTO "w商品マスタ" ("code", "名称") VALUES (6, 'かき'))");
    }
    // The addition, written after the removal and the new prices, fails.
    d.exec(R"(CREATE TRIGGER "no_insert" BEFORE INSERT ON "商品マスタ" BEGIN SELECT RAISE(ABORT, 'refused'); END)");
    QVERIFY_THROWS_EXCEPTION(DbError, save(copy));
    QCOMPARE(stored(d), before);
    QCOMPARE(counter(), counted);
    QCOMPARE(d.scalar(R"(SELECT count(*) FROM "ChangeCounterHold")").toInt(), 0);
    d.exec(R"(DROP TRIGGER "no_insert")");
    // The row triggers count again for the next writer, and the screen's
    // copy, still as loaded, saves whole.
    RegisterProduct(d, ProductLine{"すいか", "玉", Currency::fromInt(1)}, ProductField::売上明細);
    QCOMPARE(counter(), counted + 1);
    ProductCopy again;
    Read商品マスタ(bookOf(G), again);
    {
        Db work = fx->work();
        work.exec(R"(UPDATE "w商品マスタ" SET "単価" = "単価" + 1)");
    }
    QCOMPARE(save(again), SaveOutcome::Saved);
    QCOMPARE(counter(), counted + 2);
}

void TestProductSave::changeElsewhereIsRefused_data()
{
    QTest::addColumn<QString>("elsewhere");  // another program's write of 商品マスタ
    QTest::newRow("a row the screen did not touch") << R"(UPDATE "商品マスタ" SET "単価" = 1 WHERE rowid = 4)";
    QTest::newRow("the row the screen edited") << R"(UPDATE "商品マスタ" SET "単価" = 1 WHERE rowid = 1)";
    QTest::newRow("a row added") << R"(INSERT INTO "商品マスタ" ("code", "名称") VALUES (6, 'かき'))";
    QTest::newRow("a row removed") << R"(DELETE FROM "商品マスタ" WHERE rowid = 5)";
}

// The screen read the counter with its copy; a write elsewhere before the
// save, on any row, makes the save refuse and write nothing.
void TestProductSave::changeElsewhereIsRefused()
{
    QFETCH(QString, elsewhere);
    ProductCopy copy;
    Read商品マスタ(bookOf(G), copy);
    {
        Db work = fx->work();
        work.exec(R"(UPDATE "w商品マスタ" SET "単価" = "単価" + 1 WHERE rowid = 1)");
    }
    Db d = fx->data();
    d.exec(elsewhere);
    const QString before = stored(d);
    const qint64 counted = counter();
    QVERIFY(counted != copy.counter);
    Db data = OpenDataWithWork(bookOf(G));
    ProductCopy after = copy;
    QCOMPARE(data.transaction([&] { return SaveProducts(data, after, SaveMode::Overwrite, copy.counter); }),
             SaveOutcome::ChangedMeanwhile);
    QCOMPARE(stored(d), before);
    QCOMPARE(counter(), counted);
}

// A save runs without the table's counting triggers while it holds them;
// the connection counts again afterwards, after a save that failed as well.
void TestProductSave::connectionCountsAgainAfterSave()
{
    ProductCopy copy;
    Read商品マスタ(bookOf(G), copy);
    Db d = fx->data();
    {
        Db work = fx->work();
        work.exec(R"(UPDATE "w商品マスタ" SET "単価" = "単価" + 1)");
    }
    Db data = OpenDataWithWork(bookOf(G));
    qint64 counted = ProductsCounter(data);
    QCOMPARE(data.transaction([&] { return SaveProducts(data, copy, SaveMode::Overwrite, counted); }), SaveOutcome::Saved);
    QCOMPARE(ProductsCounter(data), counted + 1);
    RegisterProduct(data, ProductLine{"すいか", "玉", Currency::fromInt(1)}, ProductField::売上明細);
    QCOMPARE(ProductsCounter(data), counted + 2);

    // A name the stored table refuses (a unique index made for the test):
    // the save fails half-way, after the new prices.
    Read商品マスタ(bookOf(G), copy);
    d.exec(R"(CREATE UNIQUE INDEX "one_name" ON "商品マスタ" ("名称"))");
    {
        Db work = fx->work();
        work.exec(R"(UPDATE "w商品マスタ" SET "単価" = "単価" + 1)");
        work.exec(R"(UPDATE "w商品マスタ" SET "名称" = 'なし' WHERE rowid = 1)");
    }
    const QString before = stored(d);
    counted = ProductsCounter(data);
    QVERIFY_THROWS_EXCEPTION(DbError, data.transaction([&] { return SaveProducts(data, copy, SaveMode::Overwrite, counted); }));
    QCOMPARE(stored(d), before);
    QCOMPARE(ProductsCounter(data), counted);
    RegisterProduct(data, ProductLine{"メロン", "玉", Currency::fromInt(1)}, ProductField::売上明細);
    QCOMPARE(ProductsCounter(data), counted + 1);
}


QTEST_GUILESS_MAIN(TestProductSave)
#include "tst_product_save.moc"
