// Saves that compute tax or take numbers wait for the company settings of
// the data file: a load that fails (the file held by another program)
// stops them, and a later load that succeeds lets them run again.
#include "company.h"
#include "counters.h"
#include "message_seam.h"
#include "slip_fixture.h"

#include <QTest>

using namespace slipfx;

class TestSettingsGuard : public QObject {
    Q_OBJECT

private slots:
    void slipSaveWaitsForTheCompanySettings();
    void failedCounterReadIsTold();
};

void TestSettingsGuard::slipSaveWaitsForTheCompanySettings()
{
    DataFolderFixture fx;
    ScriptedMessages msgs;
    {
        Db db = fx.data();
        db.exec(R"(UPDATE "自社情報" SET "税率" = 80000, "税率2" = 100000, "税実施" = '2019/10/01', "売上伝票番号MAX" = 40)");
        addCustomer(db, 1, QStringLiteral("山田商店"), 20);
    }
    {
        // Another program holds the data file while the settings are read.
        Db holder = fx.data();
        holder.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        QVERIFY(!Load自社情報());
        holder.exec(QStringLiteral("ROLLBACK"));
    }
    QVERIFY(!自社情報Loaded());
    QCOMPARE(msgs.shown.size(), size_t(1));
    const QString told = msgs.shown[0].text;
    QVERIFY2(told.startsWith(QStringLiteral("自社情報（消費税の設定と伝票番号）を読み込めませんでした。")), qPrintable(told));
    QVERIFY(told.contains(QStringLiteral("理由: ファイルを他のプログラムが使用中です。")));
    QVERIFY2(!told.contains(QStringLiteral("database is locked")), qPrintable(told));
    QCOMPARE(G.g自社税率2, Currency());  // what a save would wrongly compute with

    const QByteArray before = DataFolderFixture::bytes(G.gDataFile);
    売上伝票 s = slip(41, QStringLiteral("2024/05/10"), QStringLiteral("山田商店"), {item(QStringLiteral("りんご"), 10, 1000)});
    msgs.clear();
    QVERIFY(!Entry売上伝票(bookOf(G), G, s).done);
    QCOMPARE(msgs.shown.size(), size_t(1));
    QCOMPARE(msgs.shown[0].title, QStringLiteral("保存できません"));
    QVERIFY(msgs.shown[0].text.startsWith(QStringLiteral("売上伝票 を保存できません。")));
    // Deleting a slip recomputes the period tax: it waits as well, before asking anything.
    msgs.clear();
    QVERIFY(!DeleteUden(bookOf(G), G, QStringLiteral("41")).done);
    QCOMPARE(msgs.shown.size(), size_t(1));
    QVERIFY(msgs.shown[0].text.startsWith(QStringLiteral("売上伝票の削除 を保存できません。")));
    // The save on an open file fails whole at the counter.
    {
        Db db = fx.data();
        try {
            Entry売上伝票(db, G, s);
            QFAIL("saved without the company settings");
        } catch (const DbError& e) {
            QCOMPARE(e.reason(), counterRefusalReason());
        }
    }
    QCOMPARE(DataFolderFixture::bytes(G.gDataFile), before);

    // Read once the file is free: the slip is saved with the file's rate.
    msgs.clear();
    QVERIFY(Load自社情報());
    QVERIFY(自社情報Loaded());
    s = slip(41, QStringLiteral("2024/05/10"), QStringLiteral("山田商店"), {item(QStringLiteral("りんご"), 10, 1000)});
    QVERIFY(Entry売上伝票(bookOf(G), G, s).done);
    Db db = fx.data();
    QCOMPARE(db.scalar(R"(SELECT "金額" FROM "顧客元帳" WHERE "伝票番号" = 41 AND "伝票区分" = 5)").toLongLong(),
             toDb(yen(1000)).toLongLong());
    QCOMPARE(db.scalar(R"(SELECT "売上伝票番号MAX" FROM "自社情報")").toInt(), 41);
}

void TestSettingsGuard::failedCounterReadIsTold()
{
    DataFolderFixture fx;
    ScriptedMessages msgs;
    {
        QFile f(G.gDataFile);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(4096, 'x'));
    }
    // No number is offered, and the operator learns why.
    QCOMPARE(Exec採番(bookOf(G), G, QStringLiteral("売伝番号"), QStringLiteral("Get")).toString(), QString());
    QCOMPARE(msgs.shown.size(), size_t(1));
    QVERIFY(msgs.shown[0].text.startsWith(QStringLiteral("売伝番号 を読み込めませんでした。\r\n理由: ファイルが壊れています。")));
}

QTEST_GUILESS_MAIN(TestSettingsGuard)
#include "tst_settings_guard.moc"
