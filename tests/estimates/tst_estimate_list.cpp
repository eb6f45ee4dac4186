// The estimate list without a screen: reading by period and by the name on
// the estimates, the three orders, the dates as the grid shows them, zero
// totals, the 1000-row bound, the month buttons, the hand-over from the
// estimate screen, ticking and deleting.
#include "clock.h"
#include "estimate_fixture.h"
#include "estimate_handover.h"
#include "shared_state.h"

#include <QTest>

using namespace estfx;

namespace {

// A header row as a saved estimate leaves it.
void header(Db& db, int number, const QString& date, const QString& name, std::optional<qint64> total,
            const QString& rank = {}, const QString& staff = {}, std::optional<int> code = std::nullopt)
{
    // Empty rank or staff and a missing code or total are written as typed NULLs rather than as
    // empty or zero values, so the list sees them as absent; a total goes through yen(...).toDb()
    // to reach its stored form.
    db.exec(QStringLiteral(R"(INSERT INTO "見積書ヘッダ" ("伝票番号", "日付", "顧客コード", "名称", "担当者", "金額", "ランク")
                              VALUES (?, ?, ?, ?, ?, ?, ?))"),
            {number, date, code ? QVariant(*code) : dbNullInt(), name, staff.isEmpty() ? dbNullText() : QVariant(staff),
             total ? yen(*total).toDb() : dbNullInt(), rank.isEmpty() ? dbNullText() : QVariant(rank)});
}

// The listed rows as "number date shown-date name amount".
QStringList listed(Db& work)
{
    QStringList rows;
    // Reads the rows that Read見積一覧 left in the work database, in their stored order; an absent
    // amount shows as 空, so it stays distinct from a listed 0.
    for (const EstimateListRow& r : Read見積一覧Work(work))
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(r.伝票番号)
                    .arg(r.日付, r.表示日付, r.名称, r.金額 ? r.金額->toString() : QStringLiteral("空"));
    return rows;
}

// Only the slip numbers, in the work table's order, which is what the order and period checks
// compare.
QStringList numbers(Db& work)
{
    QStringList n;
    for (const EstimateListRow& r : Read見積一覧Work(work)) n << QString::number(r.伝票番号);
    return n;
}

}  // namespace

class TestEstimateList : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        fx = std::make_unique<DataFolderFixture>();
        // Fixing the clock at 2024/05/10 makes May 2024 the current month that Fill見積一覧期間 falls
        // back to.
        Clock::setFixed(QDateTime(QDate(2024, 5, 10), QTime(10, 0)));
        G.g自社年号 = QStringLiteral("西暦");
        Db db = fx->data();
        db.transaction([&] {
            header(db, 1, "2024/04/30", "山田商店", 1000, "B", "鈴木", 1);
            header(db, 2, "2024/05/01", "佐藤商会", 0, "A", "田中", 2);
            // Estimates 1, 3, 4 and 5 share a name, but estimate 3 has code 3, so a name filter
            // must match on the name alone and pick up both customers.
            header(db, 3, "2024/05/15", "山田商店", std::nullopt, "", "", 3);  // another customer of the same name
            header(db, 4, "2024/05/31", "山田商店", 2500, "A", "鈴木", 1);
            header(db, 5, "2024/06/01", "山田商店", 300, "C", "田中", 1);
        });
    }
    void cleanup()
    {
        Clock::reset();
        fx.reset();
    }

    void byPeriodAndName_data();
    void byPeriodAndName();
    void orders_data();
    void orders();
    void shownDatesAndZeroTotals();
    void boundOfAThousandRows();
    void periodCompletionAndMonthSteps();
    void handOverFromTheEstimateScreen();
    void tickedEstimatesAreDeleted();

private:
    // An empty from or to leaves that bound unset. A given text must parse, because dateFromText
    // is dereferenced. The count Read見積一覧 returns is what the callers compare.
    int read(const QString& name, const QString& from, const QString& to, const QString& order = QStringLiteral("日付順"))
    {
        Db work = OpenEstimateListWork(bookOf(G));
        EstimateListQuery q;
        q.名称 = name;
        if (!from.isEmpty()) q.開始日 = *dateFromText(from);
        if (!to.isEmpty()) q.終了日 = *dateFromText(to);
        q.表示順 = order;
        return Read見積一覧(work, G, q);
    }
    std::unique_ptr<DataFolderFixture> fx;
};

void TestEstimateList::byPeriodAndName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("May, every customer") << "" << "2024/05/01" << "2024/05/31" << QStringList{"2", "3", "4"};
    QTest::newRow("May, one name (two customers)") << "山田商店" << "2024/05/01" << "2024/05/31" << QStringList{"3", "4"};
    // The start bound drops estimate 1 (04/30) and keeps 3, 4 and 5, the last past May, because no
    // end is set.
    QTest::newRow("only a start") << "山田商店" << "2024/05/02" << "" << QStringList{"3", "4", "5"};
    // The end bound includes its own day: 2024/05/01 keeps estimate 2.
    QTest::newRow("only an end") << "" << "" << "2024/05/01" << QStringList{"1", "2"};
    QTest::newRow("a name on no estimate") << "鈴木商店" << "2024/01/01" << "2024/12/31" << QStringList{};
}

void TestEstimateList::byPeriodAndName()
{
    QFETCH(QString, name);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, expected);
    // The count returned must equal the number of rows written to the work table.
    QCOMPARE(read(name, from, to), int(expected.size()));
    Db work = fx->work();
    QCOMPARE(numbers(work), expected);
}

void TestEstimateList::orders_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("日付順") << "日付順" << QStringList{"1", "2", "3", "4", "5"};
    // Equal ranks or staff by date; an estimate without one first.
    QTest::newRow("ランク順") << "ランク順" << QStringList{"3", "2", "4", "1", "5"};
    QTest::newRow("担当者順") << "担当者順" << QStringList{"3", "2", "5", "1", "4"};
    QTest::newRow("no order: as stored") << "" << QStringList{"1", "2", "3", "4", "5"};
}

void TestEstimateList::orders()
{
    QFETCH(QString, order);
    QFETCH(QStringList, expected);
    read("", "", "", order);
    Db work = fx->work();
    QCOMPARE(numbers(work), expected);
}

// The grid's date: "yy/mm/dd", or "ee/mm/dd" under the era setting. An
// estimate total of 0 is listed empty when zeros are not shown.
void TestEstimateList::shownDatesAndZeroTotals()
{
    read("", "2024/04/01", "2024/05/01");
    Db work = fx->work();
    // The first read uses the Western setting, so 2024 shows as 24 and estimate 2's total of 0 is
    // listed as 0.
    QCOMPARE(listed(work), (QStringList{"1 2024/04/30 24/04/30 山田商店 1000", "2 2024/05/01 24/05/01 佐藤商会 0"}));
    G.g自社年号 = QStringLiteral("和暦");
    G.g自社単価数量ゼロ表示 = true;
    // The second read rewrites the same work table that the handle opened earlier reads. Under 和暦
    // with the zero switch set, 2024 shows as 06, and a total of 0 lists as 空 like an absent one.
    read("", "2019/04/30", "2024/05/31");
    QCOMPARE(listed(work).mid(0, 3), (QStringList{"1 2024/04/30 06/04/30 山田商店 1000", "2 2024/05/01 06/05/01 佐藤商会 空",
                                                  "3 2024/05/15 06/05/15 山田商店 空"}));
}

// 1001 matching estimates: the first 1000 of the order are listed.
void TestEstimateList::boundOfAThousandRows()
{
    Db db = fx->data();
    db.transaction([&] {
        // Estimate 100+i is dated 1000−i days after 2023/01/01. Number 1100 is therefore the
        // earliest and 100 the latest, so date order keeps 1100 down to 101.
        for (int i = 0; i < 1001; ++i)
            header(db, 100 + i, dateText(QDate(2023, 1, 1).addDays(1000 - i)), "大量商事", i);
    });
    QCOMPARE(read("大量商事", "", "", "日付順"), 見積一覧上限);
    Db work = fx->work();
    const QStringList n = numbers(work);
    QCOMPARE(n.size(), 1000);
    QCOMPARE(n.first(), QString("1100"));  // the earliest date
    QCOMPARE(n.last(), QString("101"));     // 100, the latest, is dropped
}

void TestEstimateList::periodCompletionAndMonthSteps()
{
    // With neither date given, the period is the whole current month; with one date given, the
    // other side stays empty.
    QCOMPARE(Fill見積一覧期間({}, {}), (EstimateListPeriod{QDate(2024, 5, 1), QDate(2024, 5, 31)}));
    QCOMPARE(Fill見積一覧期間(QDate(2024, 5, 3), {}), (EstimateListPeriod{QDate(2024, 5, 3), {}}));
    QCOMPARE(Fill見積一覧期間({}, QDate(2024, 5, 3)), (EstimateListPeriod{{}, QDate(2024, 5, 3)}));
    // 前月 from 31 March: February whole; the end plays no part.
    QCOMPARE(Step見積一覧期間(QDate(2024, 3, 31), QDate(2024, 7, 1), -1),
             std::optional(EstimateListPeriod{QDate(2024, 2, 1), QDate(2024, 2, 29)}));
    // A forward step from December crosses into January of the next year.
    QCOMPARE(Step見積一覧期間(QDate(2023, 12, 17), QDate(2023, 12, 17), 1),
             std::optional(EstimateListPeriod{QDate(2024, 1, 1), QDate(2024, 1, 31)}));
    // A step with either date missing yields no period, whichever the direction.
    QVERIFY(!Step見積一覧期間(QDate(2024, 3, 1), {}, 1));
    QVERIFY(!Step見積一覧期間({}, QDate(2024, 3, 1), -1));
}

void TestEstimateList::handOverFromTheEstimateScreen()
{
    // A code without a date waits; nothing is consumed.
    G.gList顧客コード = "1";
    G.gList顧客名 = "山田商店";
    // Without 基準日 nothing is handed over, and the code stays for a later take.
    QVERIFY(!Take見積一覧HandOver());
    QCOMPARE(G.gList顧客コード, QString("1"));
    G.gList基準日 = QDate(2024, 2, 14);
    const auto h = Take見積一覧HandOver();
    QVERIFY(h);
    QCOMPARE(h->顧客名, QString("山田商店"));
    // The period is the whole month of 基準日. Taking it clears the code and the date but keeps the
    // name, so a second take finds nothing.
    QCOMPARE(h->period, (EstimateListPeriod{QDate(2024, 2, 1), QDate(2024, 2, 29)}));
    QVERIFY(G.gList顧客コード.isEmpty());
    QVERIFY(!G.gList基準日.isValid());
    QCOMPARE(G.gList顧客名, QString("山田商店"));
    QVERIFY(!Take見積一覧HandOver());
}

void TestEstimateList::tickedEstimatesAreDeleted()
{
    Db data = fx->data();
    // Estimate 2 has two detail rows, including its 区分 5 tax row, and estimate 4 has one. Estimate
    // 3 has no detail rows at all.
    data.exec(R"(INSERT INTO "見積書" ("伝票番号", "伝票区分", "日付", "行番号", "商品名") VALUES
                 (2, 1, '2024/05/01', 0, 'りんご'), (2, 5, '2024/05/01', 1, ' 消費税'), (4, 1, '2024/05/31', 0, 'みかん'))");
    read("", "2024/05/01", "2024/05/31");
    Db work = fx->work();
    QVERIFY(TickedEstimates(work).empty());
    OnOff見積一覧(work, true);
    // Ticking all covers only the listed May estimates 2, 3 and 4.
    QCOMPARE(TickedEstimates(work), (std::vector<std::int32_t>{2, 3, 4}));
    work.exec(R"(UPDATE "w見積一覧" SET "チェック" = 0 WHERE "伝票番号" = 4)");
    // With 4 unticked, headers 2 and 3 go, along with 2's detail rows; estimate 4's detail row
    // stays.
    DeleteEstimates(data, TickedEstimates(work));
    QCOMPARE(data.scalar(R"(SELECT group_concat("伝票番号") FROM "見積書ヘッダ")").toString(), QString("1,4,5"));
    QCOMPARE(data.scalar(R"(SELECT group_concat("伝票番号") FROM "見積書")").toString(), QString("4"));
    OnOff見積一覧(work, false);
    QVERIFY(TickedEstimates(work).empty());
}

QTEST_GUILESS_MAIN(TestEstimateList)
#include "tst_estimate_list.moc"
