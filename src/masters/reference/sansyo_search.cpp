#include "sansyo_search.h"

#include "db.h"

namespace {

// Empties the table and fills it with the statement, in one transaction.
// On failure the table is emptied where it can be and the failure goes on.
void fill(const QString& dataPath, const QString& workPath, const QString& table, const QString& insert,
          const QVariantList& params)
{
    const QString del = QStringLiteral("DELETE FROM ") + Db::ident(table);
    try {
        Db work = Db::open(workPath, DbKind::Work);
        work.attach(dataPath, QStringLiteral("d"), DbKind::Data);
        work.transaction([&] {
            work.exec(del);
            work.exec(insert, params);
        });
    } catch (const DbError&) {
        // The list never shows the rows of an earlier search as those of this one.
        try {
            Db work = Db::open(workPath, DbKind::Work);
            work.exec(del);
        } catch (const DbError&) {
            // It cannot even be emptied: the search's own failure is the one reported.
        }
        throw;
    }
}

}  // namespace

void Read参照顧客(const QString& dataPath, const QString& workPath, const QString& text)
{
    const QVariant t = dbStr(text.trimmed());
    fill(dataPath, workPath, QStringLiteral("w参照顧客"),
                QStringLiteral(R"(INSERT INTO "w参照顧客" ("code", "名称", "ふりがな", "住所1")
                                  SELECT "code", "名称", "ふりがな", "住所1" FROM "d"."顧客マスタ"
                                  WHERE ? = ''
                                     OR instr(KANA_FOLD(ifnull("名称", '')), KANA_FOLD(?)) > 0
                                     OR instr(KANA_FOLD(ifnull("ふりがな", '')), KANA_FOLD(?)) > 0
                                     OR CAST("code" AS TEXT) = ?
                                  ORDER BY "ふりがな" COLLATE KANA, "code")"),
                {t, t, t, t});
}

void Read参照メモ(const QString& dataPath, const QString& workPath, const QString& text)
{
    const QVariant t = dbStr(text.trimmed());
    fill(dataPath, workPath, QStringLiteral("w参照メモ"),
                QStringLiteral(R"(INSERT INTO "w参照メモ" ("code", "sname")
                                  SELECT "code", "sname" FROM "d"."コードマスタ"
                                  WHERE "kcode" = 'メモ' AND ifnull("sname", '') <> ''
                                    AND (? = '' OR instr(KANA_FOLD("sname"), KANA_FOLD(?)) > 0)
                                  ORDER BY "code")"),
                {t, t});
}

void Read参照商品(const QString& dataPath, const QString& workPath, const QString& text)
{
    const QVariant t = dbStr(text.trimmed());
    fill(dataPath, workPath, QStringLiteral("w参照商品"),
                QStringLiteral(R"(INSERT INTO "w参照商品" ("code", "名称", "単位", "単価", "非課税")
                                  SELECT "code", "名称", "単位", "単価", ifnull("非課税", 0) FROM "d"."商品マスタ"
                                  WHERE ? = ''
                                     OR instr(KANA_FOLD(ifnull("名称", '')), KANA_FOLD(?)) > 0
                                     OR CAST("code" AS TEXT) = ?
                                  ORDER BY "code", rowid)"),
                {t, t, t});
}
