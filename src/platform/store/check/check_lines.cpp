// What a line of SQLite's checks means: the words matched against every
// table, index and column of the file, and a column's values read directly
// where a line of them must be confirmed.
#include "check_lines.h"
#include "raw_statement.h"
#include "sql_tokens.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace integrity {

bool ColumnValues::holds(Db& db, const QString& kind, const QString& table, const QString& column)
{
    const QString key = kind + QLatin1Char('|') + columnKey(table, column);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto it = known_.find(key);
        if (it != known_.end()) return it->second;
    }
    const QString c = Db::ident(column);
    QString condition;
    // typeof(): SQLite takes "C IS NULL" of a NOT NULL column for false unread.
    if (kind == QLatin1String("NULL")) condition = QStringLiteral("typeof(%1) = 'null'").arg(c);
    else if (kind == QLatin1String("NUMERIC")) condition = QStringLiteral("typeof(%1) IN ('integer', 'real')").arg(c);
    else if (kind == QLatin1String("TEXT")) condition = QStringLiteral("typeof(%1) = 'text' AND ozk_numeric_text(%1)").arg(c);
    else {
        // A STRICT table's column: the types its declared type takes.
        static const std::map<QString, QString> takes = {{QStringLiteral("non-INT"), QStringLiteral("'integer'")},
                                                         {QStringLiteral("non-INTEGER"), QStringLiteral("'integer'")},
                                                         {QStringLiteral("non-REAL"), QStringLiteral("'integer', 'real'")},
                                                         {QStringLiteral("non-TEXT"), QStringLiteral("'text'")},
                                                         {QStringLiteral("non-BLOB"), QStringLiteral("'blob'")}};
        const auto t = takes.find(kind);
        if (t == takes.end()) return true;
        condition = QStringLiteral("typeof(%1) NOT IN ('null', %2)").arg(c, t->second);
    }
    RawStatement st(db, QStringLiteral("SELECT 1 FROM %1 NOT INDEXED WHERE %2 LIMIT 1").arg(Db::ident(table), condition));
    const int rc = sqlite3_step(st.s);
    st.check(rc);
    const bool held = rc == SQLITE_ROW;
    const std::lock_guard<std::mutex> lock(mutex_);
    known_[key] = held;
    return held;
}

CheckLine classifyCheckLine(const QString& line, const Plan& plan, ColumnValues& values, Db& db, const std::set<QString>* concerned)
{
    static const QRegularExpression indexLine(QStringLiteral("^(?:row \\d+ missing from|wrong # of entries in|(non-unique entry in)) index (.+)$"),
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression columnLine(QStringLiteral("^(NULL|NUMERIC|TEXT|non-[A-Z]+) value in (.+)$"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression keyOrder(QStringLiteral("^row not in PRIMARY KEY order for (.+)$"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression constraint(QStringLiteral("^CHECK constraint failed in (.+)$"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression pageError(QStringLiteral("error code[= ](\\d+)"));
    const auto outside = [concerned](const QString& table) { return concerned && !concerned->count(sqlNameKey(table)); };
    CheckLine l;
    if (line == QLatin1String("ok")) {
        l.meaning = LineMeaning::Sound;
        return l;
    }
    if (const QRegularExpressionMatch c = columnLine.match(line); c.hasMatch()) {
        // "T.C": every table and column of the file the words fit. The line
        // is left aside only when it is for each of them.
        const QString kind = c.captured(1);
        const auto [first, last] = plan.columnsNamed.equal_range(c.captured(2));
        l.oneTable = first != last && std::next(first) == last;
        for (auto fit = first; fit != last; ++fit) {
            const auto& [table, column] = fit->second;
            l.table = table;
            if (outside(table)) {
                l.meaning = LineMeaning::OtherTable;
            } else if (plan.uncheckedColumns.count(columnKey(table, column))) {
                l.meaning = LineMeaning::NotChecked;
            } else if (plan.readItself.count(sqlNameKey(table))) {
                l.meaning = LineMeaning::ReadItself;
            } else {
                bool held = true;
                try {
                    held = values.holds(db, kind, table, column);
                } catch (const DbError& e) {
                    // A disk that fails a read ends the check; a table that cannot be
                    // read directly leaves the line standing (its damage is found too).
                    if (e.fault() == DbFault::DiskError) throw;
                }
                l.meaning = held ? LineMeaning::Damage : LineMeaning::FalseValue;
            }
            if (l.meaning == LineMeaning::Damage) return l;
        }
        if (first == last) l.meaning = LineMeaning::Damage;
        return l;
    }
    if (const QRegularExpressionMatch m = indexLine.match(line); m.hasMatch()) {
        l.index = m.captured(2);
        l.duplicate = m.capturedLength(1) > 0;
        const auto t = plan.tableOf.find(sqlNameKey(l.index));
        if (t != plan.tableOf.end()) l.table = t->second;
    } else if (const QRegularExpressionMatch k = keyOrder.match(line); k.hasMatch()) {
        if (plan.tableByKey.count(sqlNameKey(k.captured(1)))) l.table = k.captured(1);
    } else if (const QRegularExpressionMatch x = constraint.match(line); x.hasMatch()) {
        if (plan.tableByKey.count(sqlNameKey(x.captured(1)))) l.table = x.captured(1);
    } else if (const QRegularExpressionMatch p = pageError.match(line); p.hasMatch() && (p.captured(1).toInt() & 0xff) == SQLITE_IOERR) {
        l.meaning = LineMeaning::DiskError;
        l.diskCode = p.captured(1).toInt();
        return l;
    }
    // A line that names no table of the file stands, whatever check gave it.
    if (!l.table.isEmpty() && outside(l.table)) {
        l.meaning = LineMeaning::OtherTable;
    } else if (!l.index.isEmpty() && plan.uncheckedIndexes.count(sqlNameKey(l.index))) {
        l.meaning = LineMeaning::NotChecked;
    } else if (keyOrder.match(line).hasMatch() && plan.uncheckedKeys.count(sqlNameKey(l.table))) {
        l.meaning = LineMeaning::NotChecked;
    }
    return l;
}

QStringList linesOfRow(const QString& row)
{
    if (!row.startsWith(QLatin1String("*** in database "))) return {row};
    QStringList lines = row.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeFirst();
    return lines;
}

}  // namespace integrity
