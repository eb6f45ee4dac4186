// The customer kana lookup: the kana table, the customers listed under each
// kana button whatever form their reading was typed in, and the component
// created by class id with its dialog driven by keys: the pick handed back,
// code 0 refused, and nothing handed back when closed without a pick.
#include "component.h"
#include "customers_fixture.h"
#include "fixture.h"
#include "modal_driver.h"
#include "pelsa.h"
#include "pelsa_search.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

QList<int> listedCodes(const QString& workPath)
{
    Db work = Db::open(workPath, DbKind::Work);
    QSqlQuery q = work.exec(R"(SELECT "code" FROM "w顧客参照" ORDER BY rowid)");
    QList<int> codes;
    while (q.next()) codes << q.value(0).toInt();
    return codes;
}

QList<int> gridCodes(QTableView* grid)
{
    QList<int> codes;
    for (int r = 0; r < grid->model()->rowCount(); ++r) codes << grid->model()->index(r, 0).data().toInt();
    return codes;
}

// Presses a kana button with the keyboard (focus and Space).
void pressKana(QDialog* d, int index)
{
    auto* b = d->findChild<QPushButton*>(QStringLiteral("cmd50_%1").arg(index));
    QVERIFY(b);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Space);
}

// 選択 with the keyboard: Tab order is not needed, the button takes Enter.
void pressChoose(QDialog* d)
{
    QWidget* b = d->findChild<QWidget*>(QStringLiteral("cmd_Enter"));
    QVERIFY(b);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_Return);
}

}  // namespace

class TestCustomerLookup : public QObject {
    Q_OBJECT

private:
    QTemporaryDir regDir;
    std::unique_ptr<DataFolderFixture> fx;

    ComponentPtr<_ClsPelsa> create()
    {
        auto p = createObject<_ClsPelsa>(QString::fromLatin1(kClsid_ClsPelsa));
        p->setPcDataFile(G.gDataFile);
        p->setPcWorkFile(G.gWorkFile);
        return p;
    }
    int show(_ClsPelsa* p, const Drive& drive) { return runModal([p] { return p->FormShow(); }, drive); }

private slots:
    void initTestCase()
    {
        const QString registry = regDir.path() + QStringLiteral("/ozk-components.json");
        ComponentRegistry::registerLibrary(registry, QStringLiteral(PRJPELSA_LIBRARY));
        ComponentRegistry::setPath(registry);
        const auto reg = ComponentRegistry::find(QString::fromLatin1(kClsid_ClsPelsa));
        QVERIFY(reg);
        QCOMPARE(reg->progId, QStringLiteral("PrjPelsa.ClsPelsa"));
        QCOMPARE(reg->interfaceId, QStringLiteral("{EE0B08B5-513C-4FD5-B493-E283875019F4}"));
        QCOMPARE(reg->typeLibraryId, QStringLiteral("{368BFC0B-DE5C-42CD-90CB-F3E1D761DBA5}"));
    }
    void init()
    {
        fx = std::make_unique<DataFolderFixture>();
        Db data = fx->data();
        addFixtureCustomers(data);
    }
    void cleanup() { fx.reset(); }

    void kanaForms_data()
    {
        QTest::addColumn<QString>("kana");
        QTest::addColumn<QString>("katakana");
        QTest::addColumn<QString>("half");
        QTest::addColumn<QStringList>("letters");
        QTest::newRow("か") << "か" << "カ" << "ｶ" << QStringList{"カ", "ガ", "ヵ"};
        QTest::newRow("つ") << "つ" << "ツ" << "ﾂ" << QStringList{"ツ", "ッ", "ヅ"};
        QTest::newRow("は") << "は" << "ハ" << "ﾊ" << QStringList{"ハ", "バ", "パ"};
        QTest::newRow("う") << "う" << "ウ" << "ｳ" << QStringList{"ウ", "ゥ", "ヴ"};
        QTest::newRow("ゑ") << "ゑ" << "ヱ" << "ｴ" << QStringList{"ヱ", "ヹ"};
        QTest::newRow("ゐ (no entry)") << "ゐ" << "" << "" << QStringList{"ヰ", "ヸ"};
        QTest::newRow("blank") << "　" << "" << "" << QStringList{};
    }
    void kanaForms()
    {
        QFETCH(QString, kana);
        QFETCH(QString, katakana);
        QFETCH(QString, half);
        QFETCH(QStringList, letters);
        QString k, h;
        Getカナ表記(kana, k, h);
        QCOMPARE(k, katakana);
        QCOMPARE(h, half);
        QCOMPARE(indexLetters(kana), letters);
    }

    void buttons()
    {
        const QStringList& c = kanaButtonCaptions();
        QCOMPARE(c.size(), 50);
        QCOMPARE(c.at(0), QStringLiteral("あ"));
        QCOMPARE(c.at(24), QStringLiteral("の"));
        QCOMPARE(c.at(25), QStringLiteral("は"));
        QCOMPARE(c.at(36), QStringLiteral("い"));
        QCOMPARE(c.at(38), QStringLiteral("ゑ"));
        QCOMPARE(c.at(46), QStringLiteral("ゐ"));
        QCOMPARE(c.at(49), QStringLiteral("　"));
    }

    // Readings in hiragana, katakana and half-width, voiced or not, are
    // listed under their first kana, by reading and then code.
    void listedUnderKana_data()
    {
        QTest::addColumn<QString>("kana");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("や: hiragana, katakana, half-width") << "や" << QList<int>{3, 1, 2};
        QTest::newRow("か: voiced ones too, code 0 listed") << "か" << QList<int>{6, 0, 5, 4};
        QTest::newRow("ゑ: ゑ and the half-width ｴ") << "ゑ" << QList<int>{10, 9};
        QTest::newRow("え: half-width voiced") << "え" << QList<int>{10};
        QTest::newRow("い") << "い" << QList<int>{11};
        QTest::newRow("お: a quote in the name") << "お" << QList<int>{12};
        QTest::newRow("blank: no reading") << "　" << QList<int>{7, 8};
        QTest::newRow("ん: none") << "ん" << QList<int>{};
    }
    void listedUnderKana()
    {
        QFETCH(QString, kana);
        QFETCH(QList<int>, codes);
        ReadSansyo(G.gDataFile, G.gWorkFile, kana);
        QCOMPARE(listedCodes(G.gWorkFile), codes);
    }

    // ゑ lists the readings beginning with ゑ, ヱ or ｴ (the half-width form
    // of both エ and ヱ); え lists エ and ｴ but never ゑ or ヱ.
    void weListsEveryForm()
    {
        Db data = fx->data();
        data.exec(R"(INSERT INTO "顧客マスタ" ("code", "名称", "ふりがな") VALUES (20, 'ヱビス酒店', 'ヱビス'), (21, '江藤', 'エトウ'))");
        ReadSansyo(G.gDataFile, G.gWorkFile, QStringLiteral("ゑ"));
        QCOMPARE(listedCodes(G.gWorkFile), (QList<int>{10, 9, 20}));
        ReadSansyo(G.gDataFile, G.gWorkFile, QStringLiteral("え"));
        QCOMPARE(listedCodes(G.gWorkFile), (QList<int>{10, 21}));
    }

    void missingDataFileLeavesListEmpty()
    {
        ReadSansyo(G.gDataFile, G.gWorkFile, QStringLiteral("や"));
        QVERIFY_THROWS_EXCEPTION(DbError, ReadSansyo(fx->dataDir + QStringLiteral("none.mdb"), G.gWorkFile, QStringLiteral("や")));
        QCOMPARE(listedCodes(G.gWorkFile), QList<int>{});
    }

    // A data file in a folder whose name has a quote.
    void quoteInPath()
    {
        const QString dir = fx->dataDir + QStringLiteral("o'data/");
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(QFile::copy(G.gDataFile, dir + QStringLiteral("OzkData1.mdb")));
        ReadSansyo(dir + QStringLiteral("OzkData1.mdb"), G.gWorkFile, QStringLiteral("や"));
        QCOMPARE(listedCodes(G.gWorkFile), (QList<int>{3, 1, 2}));
    }

    // The dialog by keys: a kana button, the list, a row, 選択.
    void pickByKeys_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("や, second row") << 35 << 1 << "1" << "山田商店";
        QTest::newRow("い of the や row") << 36 << 0 << "11" << "伊藤";
        QTest::newRow("か, voiced half-width") << 5 << 2 << "5" << "ガス";
    }
    void pickByKeys()
    {
        QFETCH(int, button);
        QFETCH(int, downs);
        QFETCH(QString, code);
        QFETCH(QString, name);
        auto p = create();
        const int rc = show(p.get(), [&](QDialog* d) {
            auto* grid = d->findChild<QTableView*>(QStringLiteral("Grid参照"));
            QCOMPARE(grid->model()->rowCount(), 0);  // opens with an empty list
            pressKana(d, button);
            QVERIFY(grid->model()->rowCount() > downs);
            grid->setFocus();
            for (int i = 0; i < downs; ++i) QTest::keyClick(grid, Qt::Key_Down);
            pressChoose(d);
        });
        QCOMPARE(rc, int(kComponentOk));
        QCOMPARE(p->SetRetVal().toString(), code);
        QCOMPARE(p->pccode(), code);
        QCOMPARE(p->pc顧客名(), name);
    }

    // A list that cannot be read is told to the operator (in the dialog's
    // own message box) and stays empty; nothing is handed back.
    void failedReadIsTold()
    {
        auto p = create();
        QString told;
        show(p.get(), [&](QDialog* d) {
            auto* grid = d->findChild<QTableView*>(QStringLiteral("Grid参照"));
            pressKana(d, 35);
            QCOMPARE(grid->model()->rowCount(), 3);
            QVERIFY(QFile::rename(G.gDataFile, G.gDataFile + QStringLiteral(".away")));
            answerNextMessageBox(&told);
            pressKana(d, 5);
            QCOMPARE(grid->model()->rowCount(), 0);
            QVERIFY(QFile::rename(G.gDataFile + QStringLiteral(".away"), G.gDataFile));
            QVERIFY(reactivate(d));
            QTest::keyClick(focused(), Qt::Key_Escape);
        });
        QVERIFY2(told.startsWith(QStringLiteral("顧客マスタ を読み込めませんでした。")), qPrintable(told));
        QCOMPARE(p->SetRetVal().toString(), QString());
    }

    // Another kana replaces the list; the row with code 0 cannot be chosen.
    void replaceListAndCodeZero()
    {
        auto p = create();
        show(p.get(), [](QDialog* d) {
            auto* grid = d->findChild<QTableView*>(QStringLiteral("Grid参照"));
            pressKana(d, 35);  // や
            QCOMPARE(gridCodes(grid), (QList<int>{3, 1, 2}));
            pressKana(d, 5);  // か
            QCOMPARE(gridCodes(grid), (QList<int>{6, 0, 5, 4}));
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Down);  // ゼロ, code 0
            pressChoose(d);
            QVERIFY(d->isVisible());
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Down);
            QTest::keyClick(grid, Qt::Key_Return);  // Enter in the list takes the row
        });
        QCOMPARE(p->SetRetVal().toString(), QStringLiteral("5"));
    }

    // Closed without a pick (閉じる, Esc, the close box): nothing, even
    // after an earlier pick in the same process.
    void noPickHandsBackNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("閉じる") << "button";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close box") << "close";
    }
    void noPickHandsBackNothing()
    {
        QFETCH(QString, how);
        auto first = create();
        show(first.get(), [](QDialog* d) {
            pressKana(d, 35);
            d->findChild<QTableView*>(QStringLiteral("Grid参照"))->setFocus();
            pressChoose(d);
        });
        QCOMPARE(first->SetRetVal().toString(), QStringLiteral("3"));

        auto p = create();
        show(p.get(), [&](QDialog* d) {
            pressKana(d, 35);
            if (how == QLatin1String("button")) {
                QWidget* b = d->findChild<QWidget*>(QStringLiteral("cmd閉じる"));
                b->setFocus();
                QTest::keyClick(b, Qt::Key_Return);
            } else if (how == QLatin1String("esc")) {
                QTest::keyClick(focused(), Qt::Key_Escape);
            } else {
                d->close();
            }
        });
        QCOMPARE(p->SetRetVal().toString(), QString());
        QCOMPARE(p->pccode(), QString());
        QCOMPARE(p->pc顧客名(), QString());
    }
};

QTEST_MAIN(TestCustomerLookup)
#include "tst_customer_lookup.moc"
