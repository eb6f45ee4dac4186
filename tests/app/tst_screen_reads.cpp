// Every screen of the program opened while the data file cannot be read, by
// both causes met in use: the disk under the data folder (the tests' failing
// file system) and another program holding the file locked. Whatever a
// screen reads as it opens, and whatever a step of it reads together, one
// failure is told in one box that names everything that could not be read.
// Real screens, real message boxes answered with Enter, real keys.
#include "billing_screens.h"
#include "bound_grid.h"
#include "company.h"
#include "company_screens.h"
#include "estimate_screens.h"
#include "failing_reads.h"
#include "main_menu.h"
#include "maintenance_screens.h"
#include "master_screens.h"
#include "payment_screens.h"
#include "screen_fixture.h"
#include "seikyu_screens.h"
#include "slip_screens.h"

#include <QTest>

namespace {

// What the operator does under the failure.
enum class Step {
    Open,          // opens the screen from the menu
    HandedOver,    // opens 見積書 on an estimate handed over (as 見積一覧 does), a list on a customer's month
    CustomerCode,  // 詳細 on a customer of 顧客情報's list, the screen open before the failure
    Clear,         // F9 on an untouched slip or estimate, the screen open before the failure
};

QStringList texts(const KeyedMessageBoxes& boxes)
{
    QStringList t;
    for (const auto& b : boxes.seen) t << b.text;
    return t;
}

}  // namespace

Q_DECLARE_METATYPE(Step)

class TestScreenReads : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // As the program assembles them: the menu's registration also makes
        // the grids tell what they could not read.
        registerShellScreens();
        registerMasterScreens();
        registerSlipScreens();
        registerCompanyScreens();
        registerPaymentScreens();
        registerEstimateScreens();
        registerBillingListScreen();
        registerBillingScreens();
        registerMaintenanceScreens();
    }
    void init() { fx = std::make_unique<ScreenFixture>(); }
    void cleanup() { fx.reset(); }

    void oneFailureIsToldOnce_data();
    void oneFailureIsToldOnce();

private:
    // A customer, a product and a staff name, so that each list has a row to read.
    void someRows()
    {
        Db db = fx->data();
        db.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな") VALUES (1, '山田商店', 'やまだ'))");
        db.exec(R"(INSERT INTO "商品マスタ" ("code", "名称", "単位", "単価") VALUES (1, 'りんご', '個', 100))");
    }

    // Shows the screen and waits until its activation has run (and what it
    // told has been answered): a box during the activation keeps the window
    // from becoming the active one.
    static Screen* openAndActivate(const QString& screen)
    {
        Screen* s = ScreenRegistry::show(screen);
        if (s && !QTest::qWaitFor([s] { return ScreenRegistry::activeScreen() == s; })) qWarning("%s was never activated", qPrintable(screen));
        return s;
    }

    std::unique_ptr<ScreenFixture> fx;
};

void TestScreenReads::oneFailureIsToldOnce_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<Step>("step");
    QTest::addColumn<ReadFault>("fault");
    // What the one box names, in the order the step reads them; empty when
    // the step reads nothing of the data file and tells nothing.
    QTest::addColumn<QString>("named");
    const auto row = [](const char* name, const QString& screen, Step step, ReadFault fault, const QString& named) {
        QTest::newRow(name) << screen << step << fault << named;
    };
    const QString estimate = "顧客マスタ、商品マスタ、担当、敬称、単位、見積ランク、有効期限、支払条件、受渡場所、見積書番号";
    const QString slip = "顧客マスタ、担当、敬称、商品マスタ、単位、売伝番号";
    row("見積書, disk", ScreenName::Mitumori, Step::Open, ReadFault::Disk, estimate);
    row("見積書, lock", ScreenName::Mitumori, Step::Open, ReadFault::Lock, estimate);
    row("見積書 handed an estimate, disk", ScreenName::Mitumori, Step::HandedOver, ReadFault::Disk,
        "顧客マスタ、商品マスタ、担当、敬称、単位、見積ランク、有効期限、支払条件、受渡場所、見積書");
    row("見積書 F9, disk", ScreenName::Mitumori, Step::Clear, ReadFault::Disk, estimate);
    row("売上伝票, disk", ScreenName::Uden, Step::Open, ReadFault::Disk, slip);
    row("売上伝票 F9, lock", ScreenName::Uden, Step::Clear, ReadFault::Lock, slip);
    row("入金伝票, disk", ScreenName::Nden, Step::Open, ReadFault::Disk, "入金伝票の選択リスト");
    row("顧客情報, disk", ScreenName::Kokyaku, Step::Open, ReadFault::Disk, "顧客マスタ、敬称の一覧");
    row("顧客情報 詳細 on a code, disk", ScreenName::Kokyaku, Step::CustomerCode, ReadFault::Disk, "敬称の一覧、顧客マスタ");
    row("顧客情報 詳細 on a code, lock", ScreenName::Kokyaku, Step::CustomerCode, ReadFault::Lock, "敬称の一覧、顧客マスタ");
    row("商品情報, disk", ScreenName::syohin, Step::Open, ReadFault::Disk, "単位、商品マスタ");
    row("コード表, disk", ScreenName::CodeMaster, Step::Open, ReadFault::Disk, "コードマスタ");
    row("自社情報, disk", ScreenName::JisyaInfo, Step::Open, ReadFault::Disk, "自社情報、伝票価格表");
    // The order sheet's total is read from what the price list fills.
    row("自社情報, lock", ScreenName::JisyaInfo, Step::Open, ReadFault::Lock, "自社情報、伝票価格表、専用伝票発注書");
    // Its tabs are a step inside the opening; the registry is read from the main file, which nobody holds.
    row("保守, disk", ScreenName::Hosyu, Step::Open, ReadFault::Disk, "顧客マスタ、売掛期首");
    row("保守, lock", ScreenName::Hosyu, Step::Open, ReadFault::Lock, "顧客マスタ、売掛期首");
    row("売上一覧, disk", ScreenName::UriageList, Step::Open, ReadFault::Disk, "顧客マスタ");
    row("見積一覧, disk", ScreenName::MitumoriList, Step::Open, ReadFault::Disk, "顧客マスタ");
    row("売上一覧 handed a customer's month, disk", ScreenName::UriageList, Step::HandedOver, ReadFault::Disk, "顧客マスタ、顧客元帳");
    row("見積一覧 handed a customer's month, disk", ScreenName::MitumoriList, Step::HandedOver, ReadFault::Disk, "顧客マスタ、見積一覧");
    row("入金一覧 handed a customer's month, disk", ScreenName::NyukinList, Step::HandedOver, ReadFault::Disk, "顧客マスタ、入金一覧");
    row("入金一覧, disk", ScreenName::NyukinList, Step::Open, ReadFault::Disk, "顧客マスタ");
    row("請求一覧 reads nothing as it opens, disk", ScreenName::SeikyuList, Step::Open, ReadFault::Disk, "");
}

// The step under the failure tells it in one box, which names everything
// the step could not read, with the reason; once the disk reads again (the
// other program lets go) nothing more is told.
void TestScreenReads::oneFailureIsToldOnce()
{
    QFETCH(QString, screen);
    QFETCH(Step, step);
    QFETCH(ReadFault, fault);
    QFETCH(QString, named);
    FailingReads reads(*fx, fault);
    if (!reads.ready()) QSKIP(qPrintable(reads.whyNot()));
    Load自社情報();
    someRows();
    KeyedMessageBoxes boxes;
    Screen* s = nullptr;
    if (step == Step::CustomerCode || step == Step::Clear) {
        s = fx->open(screen);
        QVERIFY(s);
        QVERIFY2(boxes.seen.empty(), qPrintable(texts(boxes).join("\n---\n")));
    }
    QVERIFY2(reads.failFile(), qPrintable(reads.whyNot()));
    switch (step) {
    case Step::Open: s = openAndActivate(screen); break;
    case Step::HandedOver:
        if (screen == ScreenName::Mitumori) {
            G.gOpen見積書番号 = "1";
        } else {
            G.gList顧客コード = "1";
            G.gList顧客名 = "山田商店";
            G.gList基準日 = QDate(2024, 5, 10);
        }
        s = openAndActivate(screen);
        break;
    case Step::CustomerCode:
        fx->find<BoundGrid>("Grid顧客一覧")->setCurrentCell(0, 2);
        key(Qt::Key_F8);
        break;
    case Step::Clear: key(Qt::Key_F9); break;
    }
    const int diskFailures = reads.diskFailures();
    reads.heal();
    QVERIFY(s);
    QVERIFY(reactivate(s));
    if (named.isEmpty()) {
        QVERIFY2(boxes.seen.empty(), qPrintable(texts(boxes).join("\n---\n")));
        QCOMPARE(diskFailures, 0);
        return;
    }
    QVERIFY2(boxes.seen.size() == 1, qPrintable(texts(boxes).join("\n---\n")));
    const QString told = boxes.seen[0].text;
    QVERIFY2(told.startsWith(named + " を") && told.contains("\n理由: ") && told.contains(reads.reason()), qPrintable(told));
    if (fault == ReadFault::Disk) QVERIFY2(diskFailures > 0, "the disk failed nothing: the test tests nothing");
}

QTEST_MAIN(TestScreenReads)
#include "tst_screen_reads.moc"
