#pragma once
// A small postal database for the tests, made with the program's own schema:
// the Chiyoda rows (one code twice, one row without a town), Fuchu, a
// Sapporo ward, two cities whose readings begin with ｶ (one voiced), and a
// row without a city.
#include "db.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

struct PostalRow {
    const char* code;
    const char* pref;
    const char* city;  // nullptr: Null
    const char* town;  // nullptr: Null
    const char* prefKana;
    const char* cityKana;
    const char* townKana;
};

inline const QList<PostalRow>& fixturePostalRows()
{
    static const QList<PostalRow> rows = {
        {"1000000", "東京都", "千代田区", nullptr, "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ", nullptr},
        {"1000001", "東京都", "千代田区", "千代田", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ", "ﾁﾖﾀﾞ"},
        {"1000002", "東京都", "千代田区", "皇居外苑", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ", "ｺｳｷｮｶﾞｲｴﾝ"},
        {"1000003", "東京都", "千代田区", "一ツ橋", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ", "ﾋﾄﾂﾊﾞｼ"},
        {"1000003", "東京都", "千代田区", "大手町", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ", "ｵｵﾃﾏﾁ"},
        {"1010021", "東京都", "千代田区", "外神田", "ﾄｳｷｮｳﾄ", "ﾁﾖﾀﾞｸ", "ｿﾄｶﾝﾀﾞ"},
        {"1009999", "東京都", nullptr, nullptr, "ﾄｳｷｮｳﾄ", nullptr, nullptr},
        {"1830000", "東京都", "府中市", nullptr, "ﾄｳｷｮｳﾄ", "ﾌﾁｭｳｼ", nullptr},
        {"1830001", "東京都", "府中市", "浅間町", "ﾄｳｷｮｳﾄ", "ﾌﾁｭｳｼ", "ｾﾝｹﾞﾝﾁｮｳ"},
        {"0600000", "北海道", "札幌市中央区", nullptr, "ﾎｯｶｲﾄﾞｳ", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ", nullptr},
        {"0600001", "北海道", "札幌市中央区", "北一条西", "ﾎｯｶｲﾄﾞｳ", "ｻｯﾎﾟﾛｼﾁｭｳｵｳｸ", "ｷﾀ1ｼﾞｮｳﾆｼ"},
        {"4480000", "愛知県", "刈谷市", nullptr, "ｱｲﾁｹﾝ", "ｶﾘﾔｼ", nullptr},
        {"4430000", "愛知県", "蒲郡市", nullptr, "ｱｲﾁｹﾝ", "ｶﾞﾏｺﾞｵﾘｼ", nullptr},
        {"4430001", "愛知県", "蒲郡市", "形原町", "ｱｲﾁｹﾝ", "ｶﾞﾏｺﾞｵﾘｼ", "ｶﾀﾊﾗﾁｮｳ"},
    };
    return rows;
}

inline QVariant fixtureText(const char* s) { return s ? QVariant(QString::fromUtf8(s)) : dbNullText(); }

// Makes the fixture database at path (its folder is created).
inline void makeFixturePostal(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    Db db = Db::create(path, DbKind::Postal);
    db.transaction([&] {
        for (const PostalRow& r : fixturePostalRows())
            db.exec(QStringLiteral(R"(INSERT INTO "郵便番号" ("番号", "県漢字", "市町村漢字", "町名漢字", "県かな", "市町村かな", "町名かな")
                                      VALUES (?, ?, ?, ?, ?, ?, ?))"),
                    {fixtureText(r.code), fixtureText(r.pref), fixtureText(r.city), fixtureText(r.town),
                     fixtureText(r.prefKana), fixtureText(r.cityKana), fixtureText(r.townKana)});
        // Cities as the converter lists them: each prefecture's by reading.
        db.exec(QStringLiteral(R"(INSERT INTO "市町村名" ("県漢字", "市町村漢字")
                                  SELECT "県漢字", "市町村漢字" FROM "郵便番号" WHERE "市町村漢字" IS NOT NULL
                                  GROUP BY "県漢字", "市町村漢字" ORDER BY "県漢字", min("市町村かな"))"));
    });
}

// The rows of "w郵便番号" in grid order, one text per row:
// "番号 県漢字 市町村漢字 町名漢字" (a Null shown as "-").
inline QStringList workHits(const QString& workPath)
{
    Db work = Db::open(workPath, DbKind::Work);
    QSqlQuery q = work.exec(QStringLiteral(R"(SELECT "番号", "県漢字", "市町村漢字", "町名漢字" FROM "w郵便番号" ORDER BY rowid)"));
    QStringList rows;
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < 4; ++i) f << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
        rows << f.join(QLatin1Char(' '));
    }
    return rows;
}
