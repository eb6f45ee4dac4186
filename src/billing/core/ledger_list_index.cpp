#include "ledger_list_index.h"

#include "db.h"

QString ledgerListIndex(Db& db, const QString& schema)
{
    const QString name = QStringLiteral("顧客元帳_一覧");
    const QVariant found =
        schema.isEmpty()
            ? db.scalar(QStringLiteral(R"(SELECT 1 FROM pragma_index_list(?) WHERE "name" = ?)"), {QStringLiteral("顧客元帳"), name})
            : db.scalar(QStringLiteral(R"(SELECT 1 FROM pragma_index_list(?, ?) WHERE "name" = ?)"),
                        {QStringLiteral("顧客元帳"), schema, name});
    return found.isValid() ? QStringLiteral(" INDEXED BY ") + Db::ident(name) : QString();
}
