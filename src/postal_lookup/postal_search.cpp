/*
 * Runs the postal searches on SQL databases. The work file holds the result tables w郵便番号 and
 * 郵便番号_市町村漢字, the postal database is attached to it as "y", and the read-only data file gives the
 * prefectures and the company's local area. Each search empties w郵便番号 and fills it again from y in
 * one transaction. On failure the tables are emptied where possible and the DbError is thrown
 * again to the dialog. The list helpers afterwards read the work tables back. Typed keys and
 * readings are turned into half-width kana, so readings are compared in that form, and prefix
 * searches use an upper bound.
 */
#include "postal_search.h"

#include "db.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// The 45 kana of the letter keys and the keys they lie on, position by position.
const QString& kanaKeys()
{
    // kanaKeys, lowerKeys and upperKeys line up index by index, and KeyToKana depends on that
    // alignment.
    static const QString s = QStringLiteral("ﾇﾌｱｳｴｵﾔﾕﾖﾜﾎﾍﾀﾃｲｽｶﾝﾅﾆﾗｾﾁﾄｼﾊｷｸﾏﾉﾘﾚｹﾑﾂｻｿﾋｺﾐﾓﾈﾙﾒﾛ");
    return s;
}
const QString& lowerKeys()
{
    static const QString s = QStringLiteral("1234567890-^qwertyuiopasdfghjkl;:]zxcvbnm,./\\");
    return s;
}
const QString& upperKeys()
{
    // This matches lowerKeys except that the letters are capitals, so a shifted letter gives the
    // same kana.
    static const QString s = QStringLiteral("1234567890-^QWERTYUIOPASDFGHJKL;:]ZXCVBNM,./\\");
    return s;
}

// Full-width katakana and signs -> their half-width forms, built from the
// compatibility forms of the half-width block.
const QHash<char16_t, QString>& halfWidthTable()
{
    static const QHash<char16_t, QString> table = [] {
        QHash<char16_t, QString> t;
        for (char16_t h = 0xFF61; h <= 0xFF9F; ++h) {
            const QString full = QString(QChar(h)).normalized(QString::NormalizationForm_KC);
            // NFKC turns each half-width character into its full-width form. Only one-character
            // results that differ are kept, so the table maps that full-width character back to
            // the half-width one.
            if (full.size() == 1 && full.at(0).unicode() != h) t.insert(full.at(0).unicode(), QString(QChar(h)));
        }
        // Kana without a half-width form of their own.
        t.insert(u'ヵ', QStringLiteral("ｶ"));
        t.insert(u'ヶ', QStringLiteral("ｹ"));
        t.insert(u'ヮ', QStringLiteral("ﾜ"));
        t.insert(u'ヰ', QStringLiteral("ｲ"));
        t.insert(u'ヱ', QStringLiteral("ｴ"));
        // These are the standalone voicing marks, beside the combining ones that toHalfWidthKana
        // handles through NFD.
        t.insert(0x309B, QStringLiteral("ﾞ"));  // ゛
        t.insert(0x309C, QStringLiteral("ﾟ"));  // ゜
        return t;
    }();
    return table;
}

const QString kY = QStringLiteral("y");  // alias of the attached postal database

// The work file with the postal database attached as "y".
Db openWithPostal(const PostalFiles& f)
{
    Db work = Db::open(f.work, DbKind::Work);
    // Every search reads y.郵便番号 or y.市町村名 through this alias.
    work.attach(f.yubin, kY, DbKind::Postal);
    return work;
}

// After a failed search the lists are emptied, so that the dialog never
// shows hits of an earlier search as those of this one.
void emptyAfterFailure(const QString& workPath, bool cities)
{
    try {
        Db work = Db::open(workPath, DbKind::Work);
        work.transaction([&] {
            // Only read市町村 passes true, since only it fills the city table.
            if (cities) work.exec(QStringLiteral(R"(DELETE FROM "郵便番号_市町村漢字")"));
            work.exec(QStringLiteral(R"(DELETE FROM "w郵便番号")"));
        });
    } catch (const DbError&) {
        // They cannot even be emptied: the search's own failure is the one reported.
    }
}

// Runs fill on the work file (emptying "w郵便番号" first) in one
// transaction. On failure "w郵便番号" is emptied where it can be and the
// failure goes on to the caller.
template <class Fill>
void refill(const PostalFiles& f, Fill fill)
{
    try {
        Db work = openWithPostal(f);
        work.transaction([&] {
            // Emptying and filling share one transaction, so the rows of a new search never add to
            // the rows of an earlier one.
            work.exec(QStringLiteral(R"(DELETE FROM "w郵便番号")"));
            fill(work);
        });
    } catch (const DbError&) {
        // Emptied first, then thrown again, so FmTorvo::search reports it over a grid that shows
        // no stale hits.
        emptyAfterFailure(f.work, false);
        throw;
    }
}

// This leaves 町名かな unset. Only read町名 fills it, so the grid's letter-key jump finds rows only
// after a city search.
const QString kInsertHits = QStringLiteral(
    R"(INSERT INTO "w郵便番号" ("番号", "県漢字", "市町村漢字", "町名漢字") )");

}  // namespace

ModTorvo& modTorvo()
{
    // One instance per process, shared by the component class and the dialog.
    static ModTorvo m;
    return m;
}

QString KeyToKana(QChar c)
{
    // A character that is already one of the kana comes back unchanged.
    if (kanaKeys().contains(c)) return QString(c);
    qsizetype p = lowerKeys().indexOf(c);
    if (p < 0) p = upperKeys().indexOf(c);
    // A character at index p of either key string gives the kana at index p. A character in
    // neither string, or an index past the kana, gives empty text.
    if (p < 0 || p >= kanaKeys().size()) return {};
    return QString(kanaKeys().at(p));
}

QString KeyToKana(int keyCode)
{
    // Key codes of zero or less, or above the 16-bit range, give empty text.
    if (keyCode <= 0 || keyCode > 0xFFFF) return {};
    return KeyToKana(QChar(static_cast<char16_t>(keyCode)));
}

QString toHalfWidthKana(const QString& text)
{
    const auto& table = halfWidthTable();
    QString out;
    out.reserve(text.size() * 2);
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        // Hiragana sit 0x60 below katakana, so U+3042 あ becomes U+30A2 ア before the lookup.
        if (u >= 0x3041 && u <= 0x3096) u = static_cast<char16_t>(u + 0x60);  // hiragana -> katakana
        else if (u == 0x309D || u == 0x309E) u = static_cast<char16_t>(u + 0x60);
        if (u >= 0xFF01 && u <= 0xFF5E) {  // full-width ASCII
            // Full-width ASCII is shifted down by 0xFEE0; Ａ (U+FF21) becomes A (U+0041).
            out += QChar(static_cast<char16_t>(u - 0xFEE0));
            continue;
        }
        if (u == 0x3000) {
            out += QLatin1Char(' ');
            continue;
        }
        const auto it = table.constFind(u);
        if (it != table.constEnd()) {
            out += it.value();
            continue;
        }
        // Voiced and semi-voiced kana: the letter and its mark.
        const QString d = QString(QChar(u)).normalized(QString::NormalizationForm_D);
        if (d.size() == 2 && (d.at(1).unicode() == 0x3099 || d.at(1).unicode() == 0x309A)) {
            const auto base = table.constFind(d.at(0).unicode());
            if (base != table.constEnd()) {
                out += base.value();
                out += d.at(1).unicode() == 0x3099 ? QStringLiteral("ﾞ") : QStringLiteral("ﾟ");
                continue;
            }
        }
        // A character with no half-width form is kept as it is.
        out += QChar(u);
    }
    return out;
}

QString prefixUpperBound(const QString& prefix)
{
    // The last code point is raised by one, so [prefix, bound) holds exactly the strings that
    // start with prefix under code-point order. A last character at U+10FFFF is dropped and the
    // one before it is raised instead. The surrogate range is skipped.
    QList<uint> cps = prefix.toUcs4();
    while (!cps.isEmpty()) {
        uint last = cps.takeLast();
        if (last >= 0x10FFFF) continue;  // no greater character: drop it and raise the one before
        ++last;
        if (last >= 0xD800 && last <= 0xDFFF) last = 0xE000;
        cps.append(last);
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), cps.size());
    }
    // An empty prefix, or one of nothing but U+10FFFF, has no bound, and callers then leave out
    // the upper test.
    return {};
}

void GridClear(const QString& workPath)
{
    Db work = Db::open(workPath, DbKind::Work);
    work.exec(QStringLiteral(R"(DELETE FROM "w郵便番号")"));
}

QStringList read都道府県(const QString& dataPath)
{
    Db data = Db::openReadOnly(dataPath, DbKind::Data);
    QSqlQuery q = data.exec(QStringLiteral(R"(SELECT "都道府県" FROM "都道府県" ORDER BY "都道府県コード", rowid)"));
    QStringList list;
    while (data.next(q)) list << (q.value(0).isNull() ? QString(QLatin1String("")) : q.value(0).toString());
    return list;
}

LocalArea splitLocalArea(const QString& area, const QStringList& prefectures)
{
    QString best;
    for (const QString& p : prefectures)
        if (!p.isEmpty() && p.size() > best.size() && area.startsWith(p)) best = p;
    if (best.isEmpty()) return {};
    return LocalArea{best, area.mid(best.size())};
}

LocalArea ChkLocalEria(const QString& dataPath, const QStringList& prefectures)
{
    Db data = Db::openReadOnly(dataPath, DbKind::Data);
    QSqlQuery q = data.exec(
        QStringLiteral(R"(SELECT "YubinLocalEriaSw", "YubinLocalEria" FROM "自社情報" ORDER BY rowid LIMIT 1)"));
    if (!data.next(q)) return {};
    // The local area is used only when dbOn reports the switch on and the area is not null.
    if (!dbOn(q.value(0)) || q.value(1).isNull()) return {};
    return splitLocalArea(q.value(1).toString(), prefectures);
}

void read市町村(const PostalFiles& f, const QString& prefecture)
{
    try {
        Db work = openWithPostal(f);
        work.transaction([&] {
            // Both tables are emptied, so the city list and the grid start over together.
            work.exec(QStringLiteral(R"(DELETE FROM "郵便番号_市町村漢字")"));
            work.exec(QStringLiteral(R"(DELETE FROM "w郵便番号")"));
            work.exec(QStringLiteral(R"(INSERT INTO "郵便番号_市町村漢字" ("市町村漢字")
                                        SELECT "市町村漢字" FROM "y"."市町村名"
                                        WHERE "県漢字" = ? ORDER BY rowid)"),
                      {dbStr(prefecture)});
        });
    } catch (const DbError&) {
        emptyAfterFailure(f.work, true);
        throw;
    }
}

void read町名(const PostalFiles& f, const QString& prefecture, const QString& city)
{
    refill(f, [&](Db& work) {
        // This search alone fills 町名かな, which firstRowIdWithTownKana searches.
        work.exec(QStringLiteral(R"(INSERT INTO "w郵便番号" ("番号", "県漢字", "市町村漢字", "町名漢字", "町名かな")
                                    SELECT "番号", "県漢字", "市町村漢字", "町名漢字", "町名かな" FROM "y"."郵便番号"
                                    WHERE "県漢字" = ? AND "市町村漢字" = ?
                                    ORDER BY "市町村かな", "町名かな", "番号", rowid)"),
                  {dbStr(prefecture), dbStr(city)});
    });
}

void ReadGrid町名(const PostalFiles& f, const QString& prefecture, const QString& city, const QString& town)
{
    refill(f, [&](Db& work) {
        work.exec(kInsertHits + QStringLiteral(R"(SELECT "番号", "県漢字", "市町村漢字", "町名漢字" FROM "y"."郵便番号"
                                    WHERE "県漢字" = ? AND "市町村漢字" = ? AND "町名漢字" = ?
                                    ORDER BY "市町村かな", "町名かな", "番号", rowid)"),
                  {dbStr(prefecture), dbStr(city), dbStr(town)});
    });
}

void Seek郵便番号(const PostalFiles& f, const QString& code, QString* hitPrefecture)
{
    if (hitPrefecture) hitPrefecture->clear();
    refill(f, [&](Db& work) {
        // An empty code leaves the table empty.
        if (code.isEmpty()) return;
        // Seven characters are taken as a whole code and matched exactly. Any other length matches
        // as a substring anywhere in the code, so "123" finds every code containing 123.
        if (code.size() == 7) {
            // The first row of the code only; nothing when that row has no city.
            work.exec(kInsertHits + QStringLiteral(R"(SELECT "番号", "県漢字", "市町村漢字", "町名漢字"
                                        FROM (SELECT * FROM "y"."郵便番号" WHERE "番号" = ? ORDER BY rowid LIMIT 1)
                                        WHERE "市町村漢字" IS NOT NULL)"),
                      {code});
            if (hitPrefecture) {
                // The hit's prefecture is read back from the row just inserted; an invalid result
                // means no row was inserted.
                const QVariant p = work.scalar(QStringLiteral(R"(SELECT "県漢字" FROM "w郵便番号" ORDER BY rowid LIMIT 1)"));
                if (p.isValid() && !p.isNull()) *hitPrefecture = p.toString();
            }
        } else {
            work.exec(kInsertHits + QStringLiteral(R"(SELECT "番号", "県漢字", "市町村漢字", "町名漢字" FROM "y"."郵便番号"
                                        WHERE instr("番号", ?) > 0 AND "市町村漢字" IS NOT NULL
                                        ORDER BY "番号", rowid)"),
                      {code});
        }
    });
}

void Seek市町村かな(const PostalFiles& f, int kind, const QString& reading)
{
    const QString k = toHalfWidthKana(reading);
    const QString column = kind == 0 ? QStringLiteral("市町村かな") : QStringLiteral("町名かな");
    refill(f, [&](Db& work) {
        if (k.isEmpty()) return;
        // The reading is matched as a prefix: the range is from k up to, but not including, its
        // upper bound.
        const QString upper = prefixUpperBound(k);
        // The column name is quoted by Db::ident before it is spliced into the SQL; the readings
        // are bound as parameters.
        const QString col = Db::ident(column);
        QString where = col + QStringLiteral(" >= ?");
        QVariantList params{k};
        if (!upper.isEmpty()) {
            where += QStringLiteral(" AND ") + col + QStringLiteral(" < ?");
            params << upper;
        }
        work.exec(kInsertHits + QStringLiteral(R"(SELECT "番号", "県漢字", "市町村漢字", "町名漢字" FROM "y"."郵便番号" WHERE )")
                      + where + QStringLiteral(R"( AND "市町村漢字" IS NOT NULL ORDER BY )") + col
                      + QStringLiteral(R"(, "番号", rowid)"),
                  params);
    });
}

QStringList cityList(const QString& workPath)
{
    QStringList list;
    Db work = Db::open(workPath, DbKind::Work);
    QSqlQuery q = work.exec(QStringLiteral(R"(SELECT "市町村漢字" FROM "郵便番号_市町村漢字" ORDER BY rowid)"));
    while (work.next(q)) list << q.value(0).toString();
    return list;
}

QStringList townList(const QString& workPath)
{
    QStringList list;
    Db work = Db::open(workPath, DbKind::Work);
    QSqlQuery q = work.exec(QStringLiteral(R"(SELECT "町名漢字" FROM "w郵便番号"
                                              WHERE "町名漢字" IS NOT NULL AND "町名漢字" <> ''
                                              GROUP BY "町名漢字" ORDER BY min(rowid))"));
    while (work.next(q)) list << q.value(0).toString();
    return list;
}

std::optional<QString> firstCode(const QString& workPath)
{
    Db work = Db::open(workPath, DbKind::Work);
    QSqlQuery q = work.exec(QStringLiteral(R"(SELECT "番号" FROM "w郵便番号" ORDER BY rowid LIMIT 1)"));
    // std::nullopt only when the work table is empty.
    if (work.next(q)) return q.value(0).toString();
    return std::nullopt;
}

qint64 firstRowIdWithTownKana(const QString& workPath, const QString& kana)
{
    if (kana.isEmpty()) return -1;
    Db work = Db::open(workPath, DbKind::Work);
    const QString upper = prefixUpperBound(kana);
    // kana is never empty here, so upper is never empty and the range is closed on both ends.
    QSqlQuery q = work.exec(QStringLiteral(R"(SELECT rowid FROM "w郵便番号" WHERE "町名かな" >= ? AND "町名かな" < ?
                                              ORDER BY rowid LIMIT 1)"),
                            {kana, upper});
    if (work.next(q)) return q.value(0).toLongLong();
    return -1;
}
