// The searches on the real postal database, when one has been built
// (OZK_YUBIN_MDB, else build/yubin/yubin.mdb or the program's data folder;
// skipped otherwise): known codes, the Chiyoda reading, narrowing by
// prefecture, city and town, and the local-area preset of the dialog.
#include "component.h"
#include "fixture.h"
#include "modal_driver.h"
#include "postal_fixture.h"
#include "postal_search.h"
#include "torvo.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

// Runs the lookup only against a real postal database found at start-up, so every test here
// depends on initTestCase having set yubin.
class TestPostalReal : public QObject {
    Q_OBJECT

private:
    // Path of the first candidate database that exists; left empty when none does, and then the
    // whole class is skipped.
    QString yubin;
    // Holds the component registry file for the run; the folder lives as long as the test object.
    QTemporaryDir regDir;
    // Made again in init and dropped in cleanup, so each test gets a fresh data folder and the
    // preset written by one test cannot reach another.
    std::unique_ptr<DataFolderFixture> fx;
    // Pairs the shared work file with the found database; each search writes its hits into the
    // work file's table, which the helpers then read back.
    PostalFiles files() const { return PostalFiles{G.gWorkFile, yubin}; }

private slots:
    void initTestCase()
    {
        // An unset variable gives an empty array, which turns into an empty string and is passed
        // over by the isEmpty check below.
        const QByteArray env = qgetenv("OZK_YUBIN_MDB");
        // Candidates are tried in this order (environment, build output, program data folder) and
        // the first one that is non-empty and exists wins.
        for (const QString& p : {QString::fromLocal8Bit(env), QStringLiteral(OZK_BUILT_YUBIN), QStringLiteral(OZK_PROGRAM_YUBIN)})
            if (!p.isEmpty() && QFileInfo::exists(p)) {
                yubin = p;
                break;
            }
        // Skipping in initTestCase skips every test function of the class, not just this one.
        if (yubin.isEmpty()) QSKIP("no postal database built (tools/yubin/build-yubin.sh)");
        // The registry gets the Torvo library registered and is then made the active path, so
        // createObject below can find the component by its class id.
        const QString registry = regDir.path() + QStringLiteral("/ozk-components.json");
        ComponentRegistry::registerLibrary(registry, QStringLiteral(PRJTORVO_LIBRARY));
        ComponentRegistry::setPath(registry);
    }
    void init() { fx = std::make_unique<DataFolderFixture>(); }
    void cleanup() { fx.reset(); }

    void knownCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("hit");
        // A hit reads as code, prefecture, city and town, with "-" where the row has no town.
        QTest::newRow("1000001") << "1000001" << "1000001 東京都 千代田区 千代田";
        QTest::newRow("0600000") << "0600000" << "0600000 北海道 札幌市中央区 -";
    }
    void knownCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, hit);
        Seek郵便番号(files(), code);
        QCOMPARE(workHits(G.gWorkFile), QStringList{hit});
    }

    void chiyodaReading()
    {
        // Kind 0 searches city readings, given here in half-width kana.
        Seek市町村かな(files(), 0, QStringLiteral("ﾁﾖﾀﾞｸ"));
        const QStringList hits = workHits(G.gWorkFile);
        // The fixture database holds only six Chiyoda rows, so more than 100 hits shows the real
        // data is being read.
        QVERIFY(hits.size() > 100);
        for (const QString& h : hits) QVERIFY2(h.contains(QStringLiteral(" 東京都 千代田区 ")), qPrintable(h));
        QVERIFY(hits.contains(QStringLiteral("1000001 東京都 千代田区 千代田")));
        // The same rows as the city's own list.
        read町名(files(), QStringLiteral("東京都"), QStringLiteral("千代田区"));
        QCOMPARE(workHits(G.gWorkFile).size(), hits.size());
    }

    void narrowing()
    {
        // Narrows step by step: a prefecture's cities, then one city's towns, then one town's
        // rows.
        read市町村(files(), QStringLiteral("東京都"));
        const QStringList cities = cityList(G.gWorkFile);
        QVERIFY(cities.contains(QStringLiteral("千代田区")));
        QVERIFY(cities.contains(QStringLiteral("府中市")));
        QVERIFY(!cities.contains(QStringLiteral("札幌市中央区")));
        read町名(files(), QStringLiteral("東京都"), QStringLiteral("千代田区"));
        QVERIFY(townList(G.gWorkFile).contains(QStringLiteral("千代田")));
        ReadGrid町名(files(), QStringLiteral("東京都"), QStringLiteral("千代田区"), QStringLiteral("千代田"));
        QCOMPARE(workHits(G.gWorkFile), QStringList{"1000001 東京都 千代田区 千代田"});
    }

    void presetOpensOnTheCity()
    {
        {
            // The inner scope closes this handle before the component opens the same data file.
            Db data = fx->data();
            // Turns the local-area preset on; the dialog should open already filtered to this
            // prefecture and city.
            data.exec(R"(UPDATE "自社情報" SET "YubinLocalEriaSw" = 1, "YubinLocalEria" = '北海道札幌市中央区')");
        }
        // The component is created by class id through the registry set up in initTestCase and is
        // given the postal, data and work file paths.
        auto t = createObject<_ClsTorvo>(QString::fromLatin1(kClsid_ClsTorvo));
        t->setPcYubin(yubin);
        t->setPcData(G.gDataFile);
        t->setPcWork(G.gWorkFile);
        // runModal calls FormShow, and the second lambda inspects the dialog while it is still
        // open.
        runModal([&] { return t->FormShow(); }, [](QDialog* d) {
            QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("cmb都道府県"))->currentText(), QStringLiteral("北海道"));
            QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("cmb市町村"))->currentText(), QStringLiteral("札幌市中央区"));
            auto* grid = d->findChild<QTableView*>(QStringLiteral("Grid"));
            // Column 5 holds the city, so every row shown must belong to the preset city.
            QVERIFY(grid->model()->rowCount() > 50);
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                QCOMPARE(grid->model()->index(r, 5).data().toString(), QStringLiteral("札幌市中央区"));
            // The postal-code box shows the code of the first grid row (column 0).
            QCOMPARE(d->findChild<QLineEdit*>(QStringLiteral("TXT郵便番号"))->text(), grid->model()->index(0, 0).data().toString());
            // Sends F10 to the focused widget; after FormShow returns, the address is expected to
            // begin with the preset prefecture and city.
            QTest::keyClick(focused(), Qt::Key_F10);
        });
        // SetRetVal fills pc住所 from the dialog's choice, and the check below reads that value.
        t->SetRetVal();
        QVERIFY(t->pc住所().startsWith(QStringLiteral("北海道札幌市中央区")));
    }
};

QTEST_MAIN(TestPostalReal)
#include "tst_postal_real.moc"
