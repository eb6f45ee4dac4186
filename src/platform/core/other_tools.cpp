// What a file's schema needs of other tools' collations and functions
// (other_tools.h).
#include "other_tools.h"
#include "sql_tokens.h"

#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <map>
#include <sqlite3.h>

namespace {

// ---- What a statement calls, read from its tokens -------------------------

bool bareWord(const SqlToken& t, const char* word)
{
    return t.type == SqlToken::Type::Name && !t.quoted && sqlNameKey(t.text) == QLatin1String(word);
}

bool bareWordAmong(const SqlToken& t, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return bareWord(t, w); });
}

bool sqlKeyword(const SqlToken& t)
{
    if (t.type != SqlToken::Type::Name || t.quoted) return false;
    const QByteArray word = t.text.toUtf8();
    return sqlite3_keyword_check(word.constData(), int(word.size())) != 0;
}

bool opens(const SqlToken& t) { return t.type == SqlToken::Type::Operator && t.text == QLatin1String("("); }
bool closes(const SqlToken& t) { return t.type == SqlToken::Type::Operator && t.text == QLatin1String(")"); }

// The place after the ")" that closes the "(" at open (the end when none does).
qsizetype pastGroup(const QList<SqlToken>& tokens, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        if (opens(tokens[i])) ++depth;
        else if (closes(tokens[i]) && --depth == 0) return i + 1;
    }
    return tokens.size();
}

// Names, each once as SQLite compares names, as first written.
class NameSet {
public:
    void add(const QString& name)
    {
        if (keys_.insert(sqlNameKey(name)).second) names_ << name;
    }
    bool has(const QString& name) const { return keys_.count(sqlNameKey(name)) > 0; }
    const QStringList& names() const { return names_; }

private:
    QStringList names_;
    std::set<QString> keys_;
};

// Names a statement calls as functions or names as collations.
struct CalledNames {
    NameSet functions;
    NameSet collations;

    void add(const CalledNames& other)
    {
        for (const QString& f : other.functions.names()) functions.add(f);
        for (const QString& c : other.collations.names()) collations.add(c);
    }
};

// The functions called and the collations named in tokens [from, to) of an
// expression or of a trigger's body. A name before "(" is a call unless it
// is a keyword (IN, EXISTS, CAST, VALUES …; LIKE, GLOB and REPLACE are
// functions too), the type of a CAST, a table or view after INTO, FROM,
// JOIN, UPDATE, ON, REFERENCES or a ".", or a common table expression
// ("name(columns) AS"). REGEXP and MATCH call the functions of their names.
void readCalls(const QList<SqlToken>& tokens, qsizetype from, qsizetype to, CalledNames& calls)
{
    to = std::min(to, tokens.size());
    // The type names of CAST(… AS type(10, 2)).
    std::vector<bool> typeName(static_cast<size_t>(std::max<qsizetype>(to, 0)), false);
    for (qsizetype i = from; i + 1 < to; ++i) {
        if (!bareWord(tokens[i], "cast") || !opens(tokens[i + 1])) continue;
        const qsizetype end = std::min(pastGroup(tokens, i + 1), to);
        int depth = 0;
        bool pastAs = false;
        for (qsizetype j = i + 1; j < end; ++j) {
            if (opens(tokens[j])) ++depth;
            else if (closes(tokens[j])) --depth;
            else if (depth == 1 && bareWord(tokens[j], "as")) pastAs = true;
            else if (pastAs && depth == 1) typeName[static_cast<size_t>(j)] = true;
        }
    }
    for (qsizetype i = from; i < to; ++i) {
        const SqlToken& t = tokens[i];
        if (t.type != SqlToken::Type::Name || typeName[static_cast<size_t>(i)]) continue;
        const bool beforeOpen = i + 1 < to && opens(tokens[i + 1]);
        if (bareWord(t, "collate") && i + 1 < to && tokens[i + 1].type == SqlToken::Type::Name) {
            calls.collations.add(tokens[i + 1].text);
            ++i;
            continue;
        }
        if (bareWordAmong(t, {"regexp", "match"})) {
            calls.functions.add(t.text);
            continue;
        }
        if (!beforeOpen) continue;
        if (sqlKeyword(t) && !bareWordAmong(t, {"like", "glob", "replace"})) continue;
        if (i > from) {
            const SqlToken& before = tokens[i - 1];
            if (before.type == SqlToken::Type::Operator && before.text == QLatin1String(".")) continue;
            if (bareWordAmong(before, {"into", "from", "join", "update", "table", "index", "view", "trigger", "on", "references"})) continue;
        }
        const qsizetype after = pastGroup(tokens, i + 1);
        if (after < to && bareWord(tokens[after], "as")) continue;
        calls.functions.add(t.text);
    }
}

// The place of the first token after "ON table" of an index's or a trigger's
// statement (after the table's name, with its schema when given).
qsizetype pastOnTable(const QList<SqlToken>& tokens)
{
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (!bareWord(tokens[i], "on")) continue;
        qsizetype j = i + 2;
        while (j + 1 < tokens.size() && tokens[j].text == QLatin1String(".") && tokens[j].type == SqlToken::Type::Operator) j += 2;
        return j;
    }
    return tokens.size();
}

// A column as its table's statement declares it.
struct DeclaredColumn {
    QString collation;      // its COLLATE
    CalledNames generated;  // what its GENERATED … AS (…) calls
};

// The columns of a CREATE TABLE statement by name (sqlNameKey), and every
// name the statement calls (column types such as NUMERIC(10,2) are none).
struct DeclaredTable {
    std::map<QString, DeclaredColumn> columns;
    CalledNames calls;
};

DeclaredTable readTable(const QString& sql)
{
    DeclaredTable table;
    const QList<SqlToken> tokens = sqlTokens(sql);
    qsizetype open = 0;
    while (open < tokens.size() && !opens(tokens[open])) ++open;
    const qsizetype close = pastGroup(tokens, open) - 1;
    // The definitions between the commas of the column list.
    std::vector<std::pair<qsizetype, qsizetype>> definitions;
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open + 1; i < close; ++i) {
        if (opens(tokens[i])) ++depth;
        else if (closes(tokens[i])) --depth;
        else if (depth == 0 && tokens[i].type == SqlToken::Type::Operator && tokens[i].text == QLatin1String(",")) {
            definitions.emplace_back(start, i);
            start = i + 1;
        }
    }
    if (start < close) definitions.emplace_back(start, close);
    for (const auto& [from, to] : definitions) {
        if (from >= to) continue;
        if (bareWordAmong(tokens[from], {"constraint", "primary", "unique", "check", "foreign"})) {
            readCalls(tokens, from, to, table.calls);
            continue;
        }
        DeclaredColumn column;
        // The type: names up to the first constraint, then their sizes in brackets.
        qsizetype j = from + 1;
        while (j < to && tokens[j].type == SqlToken::Type::Name
               && !bareWordAmong(tokens[j], {"constraint", "primary", "not", "null", "unique", "check", "default", "collate",
                                             "references", "generated", "as"}))
            ++j;
        if (j > from + 1 && j < to && opens(tokens[j])) j = pastGroup(tokens, j);
        for (qsizetype k = j; k < to; ++k) {
            if (bareWord(tokens[k], "collate") && k + 1 < to) column.collation = tokens[k + 1].text;
            if (bareWord(tokens[k], "as") && k + 1 < to && opens(tokens[k + 1])) {
                const qsizetype end = pastGroup(tokens, k + 1);
                readCalls(tokens, k + 2, end - 1, column.generated);
                k = end - 1;
            }
        }
        readCalls(tokens, j, to, table.calls);
        table.columns.emplace(sqlNameKey(tokens[from].text), column);
    }
    return table;
}

// ---- Stand-ins --------------------------------------------------------------

int standInOrder(void*, int n1, const void* s1, int n2, const void* s2)
{
    const int c = std::memcmp(s1, s2, static_cast<size_t>(std::min(n1, n2)));
    return c != 0 ? c : n1 - n2;
}

void standInValue(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }

// Whether list holds name, as SQLite compares names.
bool holds(const QStringList& list, const QString& name)
{
    return std::any_of(list.begin(), list.end(), [&](const QString& n) { return sqlNameKey(n) == sqlNameKey(name); });
}

// The names among called that are lacking.
OtherToolNames lackingAmong(const CalledNames& called, const CalledNames& lacking)
{
    OtherToolNames names;
    for (const QString& c : called.collations.names())
        if (lacking.collations.has(c)) names.collations << c;
    for (const QString& f : called.functions.names())
        if (lacking.functions.has(f)) names.functions << f;
    return names;
}

// The first name a statement of SQLite's check needs and the connection
// lacks, from its failure to prepare; false when it prepares or fails for
// another reason.
bool lackedBy(sqlite3* h, const char* sql, LackedDefinition& lacked)
{
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
    sqlite3_finalize(s);
    if (rc == SQLITE_OK) return false;
    lacked = lackedDefinitionOf(QString::fromUtf8(sqlite3_errmsg(h)));
    return !lacked.name.isEmpty();
}

QStringList namesOf(Db& db, const QString& sql)
{
    QStringList names;
    QSqlQuery q = db.exec(sql);
    while (db.next(q)) names << q.value(0).toString();
    return names;
}

// One object of the schema.
struct SchemaObject {
    QString type;
    QString name;
    QString table;
    QString sql;
};

// An index of a table with its columns as pragma_index_xinfo gives them.
struct ListedIndex {
    QString name;
    QString origin;  // "c" CREATE INDEX, "u" UNIQUE, "pk" PRIMARY KEY
    QStringList keyColumns;
    QStringList collations;
};

}  // namespace

void registerStandIns(sqlite3* h, const OtherToolNames& names)
{
    for (const QString& c : names.collations)
        sqlite3_create_collation_v2(h, c.toUtf8().constData(), SQLITE_UTF8, nullptr, standInOrder, nullptr);
    for (const QString& f : names.functions)
        sqlite3_create_function_v2(h, f.toUtf8().constData(), -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, standInValue, nullptr,
                                   nullptr, nullptr);
}

QString shownName(const QString& name)
{
    constexpr int kShown = 40;
    return name.size() <= kShown ? name : name.left(kShown) + QStringLiteral("…（%1文字）").arg(name.size());
}

OtherTools otherToolsOf(Db& db, const std::set<QString>& programTables)
{
    std::vector<SchemaObject> objects;
    {
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT type, name, tbl_name, sql FROM sqlite_schema WHERE type IN ('table', 'index', 'trigger') AND sql IS NOT NULL ORDER BY rowid"));
        while (db.next(q)) objects.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    }

    // Every name the statements call or collate by, and the collations the
    // indexes' columns take (a column's declared one among them).
    CalledNames called;
    std::map<QString, DeclaredTable> declared;           // by table (sqlNameKey)
    std::map<QString, CalledNames> callsOf;              // by index or trigger (sqlNameKey)
    std::map<QString, QStringList> namesIn;              // every name token of an index's or trigger's statement
    std::map<QString, std::vector<ListedIndex>> indexes;  // by table (sqlNameKey)
    std::map<QString, QString> tableNames;               // sqlNameKey → as written
    for (const SchemaObject& o : objects) {
        const QList<SqlToken> tokens = sqlTokens(o.sql);
        if (o.type == QLatin1String("table")) {
            if (canonicalSql(o.sql).startsWith(QLatin1String("\"create\" \"virtual\""))) continue;
            DeclaredTable t = readTable(o.sql);
            called.add(t.calls);
            for (const auto& [name, column] : t.columns) {
                called.add(column.generated);
                if (!column.collation.isEmpty()) called.collations.add(column.collation);
            }
            declared.emplace(sqlNameKey(o.name), std::move(t));
            tableNames.emplace(sqlNameKey(o.name), o.name);
            continue;
        }
        CalledNames calls;
        readCalls(tokens, pastOnTable(tokens), tokens.size(), calls);
        called.add(calls);
        callsOf.emplace(sqlNameKey(o.name), calls);
        QStringList names;
        for (const SqlToken& t : tokens)
            if (t.type == SqlToken::Type::Name) names << sqlNameKey(t.text);
        namesIn.emplace(sqlNameKey(o.name), names);
    }
    for (const auto& [key, table] : tableNames) {
        std::vector<ListedIndex>& listed = indexes[key];
        QSqlQuery x = db.exec(QStringLiteral(R"(SELECT l.name, l.origin, x.name, x.coll, x.key FROM pragma_index_list(?) AS l, pragma_index_xinfo(l.name) AS x ORDER BY l.seq, x.seqno)"),
                              {table});
        while (db.next(x)) {
            const QString index = x.value(0).toString();
            if (listed.empty() || listed.back().name != index) listed.push_back({index, x.value(1).toString(), {}, {}});
            ListedIndex& i = listed.back();
            const QString column = x.value(2).toString();
            const QString collation = x.value(3).toString();
            if (x.value(4).toBool() && !column.isEmpty()) i.keyColumns << column;
            if (!collation.isEmpty()) {
                if (!holds(i.collations, collation)) i.collations << collation;
                called.collations.add(collation);
            }
        }
    }

    // Those the connection lacks get their stand-ins; SQLite's checks, prepared
    // with them, confirm that none is missed (a name that was is looked for again).
    OtherTools found;
    CalledNames lacking;
    {
        NameSet known;
        for (const QString& f : namesOf(db, QStringLiteral("SELECT name FROM pragma_function_list"))) known.add(f);
        for (const QString& m : namesOf(db, QStringLiteral("SELECT name FROM pragma_module_list"))) known.add(m);
        NameSet collations;
        for (const QString& c : namesOf(db, QStringLiteral("SELECT name FROM pragma_collation_list"))) collations.add(c);
        for (const QString& f : called.functions.names())
            if (!known.has(f)) lacking.functions.add(f);
        for (const QString& c : called.collations.names())
            if (!collations.has(c)) lacking.collations.add(c);
    }
    sqlite3* h = db.handle();
    registerStandIns(h, {lacking.collations.names(), lacking.functions.names()});
    OtherToolNames missed;
    for (const char* check : {"PRAGMA quick_check", "PRAGMA integrity_check"}) {
        LackedDefinition lacked;
        while (lackedBy(h, check, lacked)) {
            NameSet& names = lacked.collation ? lacking.collations : lacking.functions;
            if (names.has(lacked.name)) {
                // Its stand-in was refused (a function's name past 255 bytes): the check cannot be prepared.
                if (std::strcmp(check, "PRAGMA quick_check") == 0) found.quickCheckNeeds = lacked.name;
                break;
            }
            names.add(lacked.name);
            (lacked.collation ? missed.collations : missed.functions) << lacked.name;
            OtherToolNames one;
            (lacked.collation ? one.collations : one.functions) << lacked.name;
            registerStandIns(h, one);
        }
    }
    found.lacking = {lacking.collations.names(), lacking.functions.names()};
    if (found.lacking.empty()) return found;

    // What needs them. A name the reading of the statements missed is taken
    // as needed by every index that names it at all.
    const auto missedIn = [&](const QString& object) {
        OtherToolNames names;
        const auto it = namesIn.find(sqlNameKey(object));
        if (it == namesIn.end()) return names;
        for (const QString& c : missed.collations)
            if (it->second.contains(sqlNameKey(c))) names.collations << c;
        for (const QString& f : missed.functions)
            if (it->second.contains(sqlNameKey(f))) names.functions << f;
        return names;
    };
    const auto join = [](OtherToolNames& into, const OtherToolNames& more) {
        for (const QString& c : more.collations)
            if (!holds(into.collations, c)) into.collations << c;
        for (const QString& f : more.functions)
            if (!holds(into.functions, f)) into.functions << f;
    };
    for (const auto& [key, table] : tableNames) {
        const DeclaredTable& t = declared[key];
        const bool programs = programTables.count(key) > 0;
        // The generated columns computed when read (a stored one is read as stored), the NOT NULL ones apart.
        std::set<QString> computed, computedNotNull;
        {
            QSqlQuery c = db.exec(QStringLiteral(R"(SELECT name, "notnull" FROM pragma_table_xinfo(?) WHERE hidden = 2)"), {table});
            while (db.next(c)) {
                computed.insert(sqlNameKey(c.value(0).toString()));
                if (c.value(1).toBool()) computedNotNull.insert(c.value(0).toString());
            }
        }
        // What reading a column needs: the names its value is computed with.
        const auto columnNeeds = [&](const QString& column) {
            const auto c = t.columns.find(sqlNameKey(column));
            return c == t.columns.end() || !computed.count(sqlNameKey(column)) ? OtherToolNames()
                                                                               : lackingAmong(c->second.generated, lacking);
        };
        // In the order they were made (SQLite lists the last made first).
        const std::vector<ListedIndex>& listed = indexes[key];
        for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
            const ListedIndex& i = *it;
            OtherToolNames needs;
            for (const QString& c : i.collations)
                if (lacking.collations.has(c)) needs.collations << c;
            for (const QString& column : i.keyColumns) join(needs, columnNeeds(column));
            if (i.origin == QLatin1String("c")) {
                const auto calls = callsOf.find(sqlNameKey(i.name));
                if (calls != callsOf.end()) join(needs, lackingAmong(calls->second, lacking));
                // The columns its expressions and condition read.
                for (const QString& name : namesIn[sqlNameKey(i.name)]) {
                    const auto c = t.columns.find(name);
                    if (c == t.columns.end()) continue;
                    join(needs, columnNeeds(name));
                    if (lacking.collations.has(c->second.collation) && !holds(needs.collations, c->second.collation))
                        needs.collations << c->second.collation;
                }
                join(needs, missedIn(i.name));
            }
            if (needs.empty()) continue;
            OtherToolUse p;
            p.kind = i.origin == QLatin1String("pk") ? OtherToolUse::Kind::PrimaryKey
                     : i.origin == QLatin1String("u") ? OtherToolUse::Kind::Unique
                                                      : OtherToolUse::Kind::Index;
            p.table = table;
            p.name = p.kind == OtherToolUse::Kind::Index ? i.name : i.keyColumns.join(QStringLiteral("、"));
            p.index = i.name;
            p.needs = needs;
            p.blocksSaving = programs;
            found.uses.push_back(p);
        }
        // A NOT NULL generated column computed when read: SQLite's checks compute it with the stand-ins.
        for (const QString& column : computedNotNull) {
            const OtherToolNames needs = columnNeeds(column);
            if (needs.empty()) continue;
            OtherToolUse p;
            p.kind = OtherToolUse::Kind::Column;
            p.table = table;
            p.name = column;
            p.needs = needs;
            p.blocksSaving = programs;
            found.uses.push_back(p);
        }
    }
    // A trigger on a table of the program's is prepared with every write into the table.
    for (const SchemaObject& o : objects) {
        if (o.type != QLatin1String("trigger") || !programTables.count(sqlNameKey(o.table))) continue;
        OtherToolNames needs = lackingAmong(callsOf[sqlNameKey(o.name)], lacking);
        join(needs, missedIn(o.name));
        if (needs.empty()) continue;
        OtherToolUse p;
        p.kind = OtherToolUse::Kind::Trigger;
        p.table = o.table;
        p.name = o.name;
        p.needs = needs;
        p.blocksSaving = true;
        found.uses.push_back(p);
    }
    return found;
}
