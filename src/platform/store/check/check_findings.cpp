// The findings of a check, and the words for the operator of what needs
// another tool's collation or function.
#include "check_findings.h"
#include "sql_tokens.h"

namespace integrity {
namespace {

QString needWords(const OtherToolNames& needs)
{
    QStringList words;
    for (const QString& c : needs.collations) words << QStringLiteral("照合順序「%1」").arg(shownName(c));
    for (const QString& f : needs.functions) words << QStringLiteral("関数「%1」").arg(shownName(f));
    for (const QString& m : needs.modules) words << QStringLiteral("モジュール「%1」").arg(shownName(m));
    return QStringLiteral("ほかのツールの") + words.join(u'、');
}

// What needs another tool's collation, function or module, in words for
// the operator: the table, and the index, key, constraint, column, trigger
// or the table's definition as the operator wrote it; where it is in the way
// of saving, the program's tables it cannot save into while it stays (or,
// for a column's collation, read in full).
QString partWords(const OtherToolUse& p)
{
    if (p.kind == OtherToolUse::Kind::Collation)
        return QStringLiteral("表「%1」の項目「%2」は、%3を使います。この項目の照合順序がある間は、このプログラムで表「%1」を読み込めないことがあります"
                              "（照合順序を変えたツールで元に戻してください）")
            .arg(p.table, p.name, needWords(p.needs));
    if (p.kind == OtherToolUse::Kind::VirtualTable)
        return QStringLiteral("仮想表「%1」は、%2を使います。この仮想表を使うトリガーがある間は、このプログラムから表「%3」に保存できません"
                              "（仮想表とトリガーを作ったツールで削除してください）")
            .arg(p.table, needWords(p.needs), p.blocks.join(QStringLiteral("」、表「")));
    QString named, what;
    switch (p.kind) {
    case OtherToolUse::Kind::Index: named = QStringLiteral("索引「%1」").arg(p.name), what = QStringLiteral("索引"); break;
    case OtherToolUse::Kind::PrimaryKey: named = QStringLiteral("主キー（%1）").arg(p.name), what = QStringLiteral("主キー"); break;
    case OtherToolUse::Kind::Unique: named = QStringLiteral("一意の制約（%1）").arg(p.name), what = QStringLiteral("一意の制約"); break;
    case OtherToolUse::Kind::Column: named = QStringLiteral("項目「%1」").arg(p.name), what = QStringLiteral("項目"); break;
    case OtherToolUse::Kind::Trigger: named = QStringLiteral("トリガー「%1」").arg(p.name), what = QStringLiteral("トリガー"); break;
    case OtherToolUse::Kind::Table:
        named = p.needs.modules.isEmpty() ? QStringLiteral("定義（CHECK 制約など）") : QStringLiteral("保存で動くトリガーなど"), what = QStringLiteral("定義");
        break;
    case OtherToolUse::Kind::Collation:
    case OtherToolUse::Kind::VirtualTable: break;
    }
    const bool uses = p.kind == OtherToolUse::Kind::Trigger || p.kind == OtherToolUse::Kind::Table;
    QString words = uses ? QStringLiteral("表「%1」の%2は、%3を使います").arg(p.table, named, needWords(p.needs))
                         : QStringLiteral("表「%1」の%2は、%3が必要なため検査できません").arg(p.table, named, needWords(p.needs));
    if (p.blocksSaving()) {
        const QString tables = QStringLiteral("表「%1」").arg(p.blocks.join(QStringLiteral("」、表「")));
        words += p.kind == OtherToolUse::Kind::Trigger
                     ? QStringLiteral("。このトリガーがある間は、このプログラムから%1に保存できません（トリガーを作ったツールで削除してください）").arg(tables)
                 : p.kind == OtherToolUse::Kind::Table && !p.needs.modules.isEmpty()
                     ? QStringLiteral("。これがある間は、このプログラムから%1に保存できません（仮想表とトリガーを作ったツールで削除してください）").arg(tables)
                 : p.kind == OtherToolUse::Kind::Table
                     ? QStringLiteral("。この定義がある間は、このプログラムから%1に保存できません（定義を変えたツールで元に戻してください）").arg(tables)
                     : QStringLiteral("。この%1がある間は、このプログラムから%2に保存でき%3（%1を作ったツールで削除してください）")
                           .arg(what, tables,
                                // Reading its own table may go through it; another table's read never does.
                                p.blocks.contains(p.table) ? QStringLiteral("ず、読み込めないこともあります") : QStringLiteral("ません"));
    }
    return words;
}

}  // namespace

void Collector::usesOtherTool(const OtherToolUse& p)
{
    add({FileFinding::Kind::Unchecked,
         p.kind == OtherToolUse::Kind::Trigger          ? QStringLiteral("ほかのツールの関数を使うトリガーがあります")
         : p.kind == OtherToolUse::Kind::Table        ? QStringLiteral("ほかのツールの照合順序や関数を使う表の定義があります")
         : p.kind == OtherToolUse::Kind::Collation    ? QStringLiteral("ほかのツールの照合順序を使う項目があります")
         : p.kind == OtherToolUse::Kind::VirtualTable ? QStringLiteral("ほかのツールのモジュールを使う仮想表があります")
                                                      : QStringLiteral("検査できない部分があります"),
         partWords(p), p.blocksSaving()});
}

}  // namespace integrity
