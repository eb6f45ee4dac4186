#include "line_work.h"

#include "shared_state.h"

void FillProductPicks(const QString& table)
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    work.attach(G.gDataFile, QStringLiteral("d"), DbKind::Data);
    work.transaction([&] {
        work.exec(QStringLiteral("DELETE FROM %1").arg(Db::ident(table)));
        work.exec(QStringLiteral(R"(INSERT INTO %1 ("名称", "単位", "単価", "code")
                                    SELECT "名称", "単位", "単価", "code" FROM d."商品マスタ" ORDER BY rowid)")
                      .arg(Db::ident(table)));
    });
}

void FillUnitPicks(const QString& table, const QStringList& units)
{
    Db work = Db::open(G.gWorkFile, DbKind::Work);
    work.transaction([&] {
        work.exec(QStringLiteral("DELETE FROM %1").arg(Db::ident(table)));
        for (const QString& u : units)
            work.exec(QStringLiteral(R"(INSERT INTO %1 ("sname") VALUES (?))").arg(Db::ident(table)), {u});
    });
}
