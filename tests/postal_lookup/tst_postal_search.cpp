// The postal-code searches on the fixture database: by code (exact and
// partial), by city or town reading (a true prefix match, voiced readings
// included, typed kana in any width), the city and town lists, the local
// area preset, the key-to-kana table, and failures (a missing database, a
// quote in a reading or in a path).
#include "fixture.h"
#include "postal_fixture.h"
#include "postal_search.h"

#include <QTest>

// Runs every search against a small fixture database whose rows give the expected hits their exact
// contents and order.
class TestPostalSearch : public QObject {
    Q_OBJECT

private:
    // Created once in initTestCase, so a change to the company row must be undone by the test that
    // makes it.
    std::unique_ptr<DataFolderFixture> fx;
    // Points into a subfolder whose name holds a quote; makeFixturePostal builds the database
    // there.
    QString yubin;
    PostalFiles files() const { return PostalFiles{G.gWorkFile, yubin}; }

private slots:
    // One data folder for the whole run: every search empties its table first.
    void initTestCase()
    {
        fx = std::make_unique<DataFolderFixture>();
        // A quote in the folder name: paths reach SQL only as bound values.
        yubin = fx->dataDir + QStringLiteral("o'yubin/yubin.mdb");
        // Builds the fixture database; every expected hit below names one of its rows.
        makeFixturePostal(yubin);
    }
    void cleanupTestCase() { fx.reset(); }

    void keyToKana_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("kana");
        // Upper and lower case of a key map to the same kana.
        QTest::newRow("t") << "t" << "ｶ";
        QTest::newRow("T") << "T" << "ｶ";
        // A half-width kana passes through unchanged.
        QTest::newRow("kana itself") << "ｶ" << "ｶ";
        QTest::newRow("1") << "1" << "ﾇ";
        QTest::newRow("^") << "^" << "ﾍ";
        QTest::newRow("a") << "a" << "ﾁ";
        QTest::newRow("]") << "]" << "ﾑ";
        QTest::newRow("backslash") << "\\" << "ﾛ";
        QTest::newRow("/") << "/" << "ﾒ";
        // Keys with no kana of their own, such as the prolonged sound, the voiced mark, @ and
        // hiragana, give an empty string.
        QTest::newRow("prolonged sound key") << "ｰ" << "";
        QTest::newRow("voiced mark") << "ﾞ" << "";
        QTest::newRow("@") << "@" << "";
        QTest::newRow("hiragana") << "か" << "";
    }
    void keyToKana()
    {
        QFETCH(QString, key);
        QFETCH(QString, kana);
        QCOMPARE(KeyToKana(key.at(0)), kana);
        // The QChar overload and the int overload must give the same answer for each key.
        QCOMPARE(KeyToKana(static_cast<int>(key.at(0).unicode())), kana);
    }

    void halfWidthReading_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("half");
        // A voiced kana becomes its base letter followed by a separate voiced mark, in hiragana
        // and katakana input alike.
        QTest::newRow("hiragana voiced") << "ちよだく" << "ﾁﾖﾀﾞｸ";
        QTest::newRow("katakana") << "チヨダク" << "ﾁﾖﾀﾞｸ";
        QTest::newRow("half-width stays") << "ﾁﾖﾀﾞｸ" << "ﾁﾖﾀﾞｸ";
        // The semi-voiced mark is split off the same way, and small kana stay small.
        QTest::newRow("semi-voiced, small") << "さっぽろ" << "ｻｯﾎﾟﾛ";
        QTest::newRow("vu") << "ヴ" << "ｳﾞ";
        // Full-width digits become ASCII digits inside the reading.
        QTest::newRow("full-width digits") << "キタ１ジョウ" << "ｷﾀ1ｼﾞｮｳ";
        QTest::newRow("long vowel") << "ルー" << "ﾙｰ";
        QTest::newRow("quote kept") << "ﾁ'" << "ﾁ'";
    }
    void halfWidthReading()
    {
        QFETCH(QString, typed);
        QFETCH(QString, half);
        QCOMPARE(toHalfWidthKana(typed), half);
    }

    void byCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("hits");
        QTest::addColumn<QString>("prefecture");
        QTest::newRow("exact") << "1000001" << QStringList{"1000001 東京都 千代田区 千代田"} << "東京都";
        // When several rows share a code, an exact search returns only the first of them.
        QTest::newRow("exact, shared code: first row only") << "1000003" << QStringList{"1000003 東京都 千代田区 一ツ橋"}
                                                           << "東京都";
        QTest::newRow("exact, no town") << "0600000" << QStringList{"0600000 北海道 札幌市中央区 -"} << "北海道";
        QTest::newRow("exact, unknown") << "1234567" << QStringList{} << "";
        // The first row for this code has no city, so the search returns nothing and reports no
        // prefecture.
        QTest::newRow("exact, first row without city") << "1009999" << QStringList{} << "";
        // A partial code may match anywhere in the code, and the hits come back sorted by code.
        QTest::newRow("partial: anywhere, in code order")
            << "30000" << QStringList{"1830000 東京都 府中市 -", "4430000 愛知県 蒲郡市 -"} << "";
        QTest::newRow("partial: rows without city left out") << "9999" << QStringList{} << "";
        QTest::newRow("partial: three digits") << "183" << QStringList{"1830000 東京都 府中市 -", "1830001 東京都 府中市 浅間町"} << "";
        // A shared code shows up once for each of its rows, while the row without a city is still
        // left out.
        QTest::newRow("partial: shared code twice, no city left out")
            << "100000" << QStringList{"1000000 東京都 千代田区 -", "1000001 東京都 千代田区 千代田", "1000002 東京都 千代田区 皇居外苑",
                                       "1000003 東京都 千代田区 一ツ橋", "1000003 東京都 千代田区 大手町"}
            << "";
        // More than seven digits matches nothing.
        QTest::newRow("eight digits") << "10000011" << QStringList{} << "";
    }
    void byCode()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, hits);
        QFETCH(QString, prefecture);
        // Starts as "stale" so the test proves the search always overwrites it, with an empty
        // string when there is no hit.
        QString hitPref = QStringLiteral("stale");
        // The optional third argument receives the prefecture of the hit.
        Seek郵便番号(files(), code, &hitPref);
        QCOMPARE(workHits(G.gWorkFile), hits);
        QCOMPARE(hitPref, prefecture);
    }

    void byReading_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QStringList>("hits");
        // All six Chiyoda rows of the fixture, in the order that a city-reading search returns
        // them.
        const QStringList chiyoda{"1000000 東京都 千代田区 -",        "1000001 東京都 千代田区 千代田",
                                  "1000002 東京都 千代田区 皇居外苑", "1000003 東京都 千代田区 一ツ橋",
                                  "1000003 東京都 千代田区 大手町",   "1010021 東京都 千代田区 外神田"};
        QTest::newRow("city, half-width") << 0 << "ﾁﾖﾀﾞｸ" << chiyoda;
        QTest::newRow("city, prefix") << 0 << "ﾁﾖ" << chiyoda;
        QTest::newRow("city, hiragana typed") << 0 << "ちよだ" << chiyoda;
        // Voiced readings sort after every plain letter: a true prefix match finds them.
        QTest::newRow("city, voiced found, by reading then code")
            << 0 << "ｶ" << QStringList{"4480000 愛知県 刈谷市 -", "4430000 愛知県 蒲郡市 -", "4430001 愛知県 蒲郡市 形原町"};
        QTest::newRow("city, voiced prefix") << 0 << "ｶﾞﾏ" << QStringList{"4430000 愛知県 蒲郡市 -", "4430001 愛知県 蒲郡市 形原町"};
        // A prefix longer than every stored reading matches nothing.
        QTest::newRow("city, longer than every reading") << 0 << "ﾁﾖﾀﾞｸﾁﾖﾀﾞ" << QStringList{};
        QTest::newRow("town") << 1 << "ｿﾄ" << QStringList{"1010021 東京都 千代田区 外神田"};
        QTest::newRow("town, voiced") << 1 << "ﾋﾄﾂﾊﾞ" << QStringList{"1000003 東京都 千代田区 一ツ橋"};
        // Digits inside a town reading are matched as they are.
        QTest::newRow("town, digits in reading") << 1 << "ｷﾀ1" << QStringList{"0600001 北海道 札幌市中央区 北一条西"};
        // The quote is searched for literally; no reading holds one, so nothing is found.
        QTest::newRow("a quote is searched for as typed") << 0 << "ﾁ'" << QStringList{};
        // An empty reading returns no rows rather than every row.
        QTest::newRow("empty reading finds nothing") << 0 << "" << QStringList{};
    }
    void byReading()
    {
        QFETCH(int, kind);
        QFETCH(QString, reading);
        QFETCH(QStringList, hits);
        Seek市町村かな(files(), kind, reading);
        QCOMPARE(workHits(G.gWorkFile), hits);
    }

    // Prefecture, city and town narrow step by step; the town list is
    // filled from the city's rows and the town readings only there.
    void chainOfLists()
    {
        // Fills the grid first, so the next call is seen emptying it.
        Seek郵便番号(files(), QStringLiteral("0000"));
        read市町村(files(), QStringLiteral("東京都"));
        QCOMPARE(cityList(G.gWorkFile), (QStringList{"千代田区", "府中市"}));
        QCOMPARE(workHits(G.gWorkFile), QStringList{});  // emptied

        read町名(files(), QStringLiteral("東京都"), QStringLiteral("千代田区"));
        // Every row of the city, the town-less one first (by town reading).
        QCOMPARE(workHits(G.gWorkFile),
                 (QStringList{"1000000 東京都 千代田区 -", "1000003 東京都 千代田区 大手町", "1000002 東京都 千代田区 皇居外苑",
                              "1010021 東京都 千代田区 外神田", "1000001 東京都 千代田区 千代田", "1000003 東京都 千代田区 一ツ橋"}));
        QCOMPARE(townList(G.gWorkFile), (QStringList{"大手町", "皇居外苑", "外神田", "千代田", "一ツ橋"}));
        // firstCode gives the code of the work table's first row, here the town-less one.
        QCOMPARE(firstCode(G.gWorkFile), std::optional<QString>(QStringLiteral("1000000")));
        // The jump by typed kana works in this list: ｿ → 外神田.
        const qint64 id = firstRowIdWithTownKana(G.gWorkFile, QStringLiteral("ｿ"));
        {
            // Opens the work file to turn the rowid back into a town name.
            Db work = Db::open(G.gWorkFile, DbKind::Work);
            QCOMPARE(work.scalar(R"(SELECT "町名漢字" FROM "w郵便番号" WHERE rowid = ?)", {id}).toString(), QStringLiteral("外神田"));
        }
        QCOMPARE(firstRowIdWithTownKana(G.gWorkFile, QStringLiteral("ﾇ")), qint64(-1));

        ReadGrid町名(files(), QStringLiteral("東京都"), QStringLiteral("千代田区"), QStringLiteral("千代田"));
        QCOMPARE(workHits(G.gWorkFile), QStringList{"1000001 東京都 千代田区 千代田"});
        // Only the city's list carries town readings.
        QCOMPARE(firstRowIdWithTownKana(G.gWorkFile, QStringLiteral("ﾁ")), qint64(-1));

        read市町村(files(), QStringLiteral("沖縄県"));
        // The fixture has no rows for this prefecture, so its city list is empty.
        QCOMPARE(cityList(G.gWorkFile), QStringList{});
    }

    void localArea_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("prefecture");
        QTest::addColumn<QString>("city");
        // The longest prefecture name that begins the area.
        QTest::newRow("府 inside the city name") << "東京都府中市" << "東京都" << "府中市";
        // 京都府 is the prefecture that begins this area, and the rest of the text becomes the city.
        QTest::newRow("京都府") << "京都府京都市" << "京都府" << "京都市";
        QTest::newRow("北海道") << "北海道札幌市" << "北海道" << "札幌市";
        QTest::newRow("県") << "神奈川県横浜市" << "神奈川県" << "横浜市";
        // A prefecture with nothing after it gives an empty city.
        QTest::newRow("prefecture alone") << "東京都" << "東京都" << "";
        // An area that does not begin with a prefecture gives neither prefecture nor city.
        QTest::newRow("no prefecture") << "札幌市" << "" << "";
        QTest::newRow("empty") << "" << "" << "";
    }
    void localArea()
    {
        QFETCH(QString, area);
        QFETCH(QString, prefecture);
        QFETCH(QString, city);
        {
            Db data = fx->data();
            // The area text is passed as a bound value, so any text can go in without breaking the
            // SQL.
            data.exec(R"(UPDATE "自社情報" SET "YubinLocalEriaSw" = 1, "YubinLocalEria" = ?)", {area});
        }
        // ChkLocalEria matches the area against the prefecture list read from the same data file.
        const LocalArea a = ChkLocalEria(G.gDataFile, read都道府県(G.gDataFile));
        QCOMPARE(a.都道府県, prefecture);
        QCOMPARE(a.市町村, city);
    }

    void localAreaOff_data()
    {
        QTest::addColumn<QVariant>("sw");
        QTest::addColumn<QVariant>("area");
        QTest::addColumn<bool>("noRow");
        // The switch turned off, a Null switch, a Null area and a missing company row all give an
        // empty preset.
        QTest::newRow("switch off") << QVariant(0) << QVariant("東京都府中市") << false;
        QTest::newRow("switch Null") << QVariant(dbNullInt()) << QVariant("東京都府中市") << false;
        QTest::newRow("area Null") << QVariant(1) << QVariant(dbNullText()) << false;
        QTest::newRow("no company row") << QVariant(1) << QVariant("東京都府中市") << true;
    }
    void localAreaOff()
    {
        QFETCH(QVariant, sw);
        QFETCH(QVariant, area);
        QFETCH(bool, noRow);
        {
            Db data = fx->data();
            data.exec(R"(UPDATE "自社情報" SET "YubinLocalEriaSw" = ?, "YubinLocalEria" = ?)", {sw, area});
            // Deletes the company row so that ChkLocalEria finds no row at all.
            if (noRow) data.exec(R"(DELETE FROM "自社情報")");
        }
        const LocalArea a = ChkLocalEria(G.gDataFile, read都道府県(G.gDataFile));
        // Puts a company row back, because the data folder is shared by the rest of the run.
        if (noRow) {
            Db data = fx->data();
            data.exec(R"(INSERT INTO "自社情報" ("年号") VALUES ('西暦'))");
        }
        QVERIFY(a.都道府県.isEmpty());
        QVERIFY(a.市町村.isEmpty());
    }

    void prefectureList()
    {
        const QStringList p = read都道府県(G.gDataFile);
        QCOMPARE(p.size(), 47);
        QCOMPARE(p.first(), QStringLiteral("北海道"));
        // Index 12 is the thirteenth entry, so the list follows a fixed order and not name order.
        QCOMPARE(p.at(12), QStringLiteral("東京都"));
        QCOMPARE(p.last(), QStringLiteral("沖縄県"));
    }

    // A search that cannot read the postal database leaves the grid empty
    // (never the rows of the search before) and reports it to the caller.
    void missingDatabaseEmptiesTheGrid()
    {
        // Fills the grid so the test can see that the failed search empties it.
        Seek郵便番号(files(), QStringLiteral("0000"));
        QVERIFY(!workHits(G.gWorkFile).isEmpty());
        const PostalFiles missing{G.gWorkFile, fx->dataDir + QStringLiteral("none/yubin.mdb")};
        // Throws DbError, yet the grid is emptied first, as the next check shows.
        QVERIFY_THROWS_EXCEPTION(DbError, Seek市町村かな(missing, 0, QStringLiteral("ﾁ")));
        QCOMPARE(workHits(G.gWorkFile), QStringList{});
        read市町村(files(), QStringLiteral("東京都"));
        // A city list that cannot be read is emptied the same way.
        QVERIFY_THROWS_EXCEPTION(DbError, read市町村(missing, QStringLiteral("東京都")));
        QCOMPARE(cityList(G.gWorkFile), QStringList{});
        // A data file given as the postal database is refused, not read.
        QVERIFY_THROWS_EXCEPTION(DbError, Seek郵便番号(PostalFiles{G.gWorkFile, G.gDataFile}, QStringLiteral("1000001")));
    }

    void prefixBound()
    {
        // The bound is the prefix with its last character raised by one code point; every text
        // that begins with the prefix sorts below it.
        QCOMPARE(prefixUpperBound(QStringLiteral("ｶ")), QStringLiteral("ｷ"));
        // Only the last character is raised, so ﾞ becomes ﾟ, and this is how voiced readings stay
        // inside the range.
        QCOMPARE(prefixUpperBound(QStringLiteral("ﾁﾖﾀﾞ")), QStringLiteral("ﾁﾖﾀﾟ"));
        // An empty prefix gives an empty bound.
        QCOMPARE(prefixUpperBound(QString()), QString());
    }
};

QTEST_MAIN(TestPostalSearch)
#include "tst_postal_search.moc"
