/*
 * Holds the module values shared by the component and its dialog, the kana button captions, the
 * kana tables and the search that refills "w顧客参照" from the data file's 顧客マスタ. A button's hiragana
 * becomes the set of full-width katakana first letters it covers. The search matches those letters
 * against the folded reading, and the half-width form against the reading as stored.
 */
#include "pelsa_search.h"

#include "db.h"
#include "kana.h"

#include <QHash>

namespace {

const QString& hiraganaTable()
{
    // The three tables run in parallel, one position per kana, so a hiragana's index picks its
    // katakana and half-width forms.
    static const QString s = QStringLiteral("あいうえおかきくけこさしすせそたちつてと") + QStringLiteral("なにぬねのはひふへほまみむめも")
                             + QStringLiteral("やいゆえよらりるれろわいうゑをん");
    return s;
}
const QString& katakanaTable()
{
    static const QString s = QStringLiteral("アイウエオカキクケコサシスセソタチツテト") + QStringLiteral("ナニヌネノハヒフヘホマミムメモ")
                             + QStringLiteral("ヤイユエヨラリルレロワイユヱヲン");
    return s;
}
const QString& halfWidthTable()
{
    static const QString s = QStringLiteral("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄ") + QStringLiteral("ﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓ")
                             + QStringLiteral("ﾔｲﾕｴﾖﾗﾘﾙﾚﾛﾜｲｳｴｦﾝ");
    return s;
}

const QString kBlank = QStringLiteral("　");

// The letter a katakana is listed under: voicing marks taken off, small
// kana made full size.
char16_t indexBase(char16_t c)
{
    static const QHash<char16_t, char16_t> small = {
        {u'ァ', u'ア'}, {u'ィ', u'イ'}, {u'ゥ', u'ウ'}, {u'ェ', u'エ'}, {u'ォ', u'オ'}, {u'ッ', u'ツ'},
        {u'ャ', u'ヤ'}, {u'ュ', u'ユ'}, {u'ョ', u'ヨ'}, {u'ヮ', u'ワ'}, {u'ヵ', u'カ'}, {u'ヶ', u'ケ'},
    };
    if (const auto it = small.constFind(c); it != small.constEnd()) return it.value();
    // Canonical decomposition splits a voiced letter into its base and the mark, so ガ gives カ and
    // パ gives ハ; a letter with no decomposition gives itself.
    const QString d = QString(QChar(c)).normalized(QString::NormalizationForm_D);
    return d.isEmpty() ? c : d.at(0).unicode();
}

}  // namespace

ModPelsa& modPelsa()
{
    // One instance serves the whole library: FormShow writes the paths and clears the pick, the
    // dialog writes the pick, and SetRetVal reads it.
    static ModPelsa m;
    return m;
}

const QStringList& kanaButtonCaptions()
{
    static const QStringList captions = [] {
        const QString left = QStringLiteral("あいうえおかきくけこさしすせそたちつてとなにぬねの");
        const QString right = QStringLiteral("はひふへほまみむめもやいゆゑよらりるれろわゐをん");
        QStringList l;
        for (QChar c : left) l << QString(c);
        for (QChar c : right) l << QString(c);
        l << kBlank;
        return l;
    }();
    return captions;
}

void Getカナ表記(const QString& kana, QString& katakana, QString& halfWidth)
{
    katakana.clear();
    halfWidth.clear();
    if (kana.size() != 1) return;
    // indexOf takes the first occurrence, so a kana repeated in the table always maps through its
    // first position.
    const qsizetype p = hiraganaTable().indexOf(kana.at(0));
    if (p < 0) return;
    katakana = QString(katakanaTable().at(p));
    halfWidth = QString(halfWidthTable().at(p));
}

QStringList indexLetters(const QString& kana)
{
    if (kana.isEmpty() || kana == kBlank) return {};
    QString katakana, half;
    Getカナ表記(kana, katakana, half);
    // A kana outside the table (ゐ) stands for itself.
    const QString folded = katakana.isEmpty() ? kanaFold(kana.left(1)) : katakana;
    if (folded.isEmpty()) return {};
    const char16_t base = indexBase(folded.at(0).unicode());
    QStringList letters{QString(QChar(base))};
    // Scans the katakana block ァ to ヺ for every other letter with the same base. For つ, the base ツ
    // brings in ヅ by decomposition and ッ through the small-kana map.
    for (char16_t c = 0x30A1; c <= 0x30FA; ++c)
        if (c != base && indexBase(c) == base) letters << QString(QChar(c));
    return letters;
}

void Clear顧客参照(const QString& workPath)
{
    Db work = Db::open(workPath, DbKind::Work);
    work.exec(QStringLiteral(R"(DELETE FROM "w顧客参照")"));
}

void ReadSansyo(const QString& dataPath, const QString& workPath, const QString& kana)
{
    try {
        Db work = Db::open(workPath, DbKind::Work);
        // The data file is attached as schema "d" so that one INSERT … SELECT copies customers
        // straight into the work table.
        work.attach(dataPath, QStringLiteral("d"), DbKind::Data);
        work.transaction([&] {
            // The table is emptied in the same transaction as the insert, so the list never mixes
            // two searches.
            work.exec(QStringLiteral(R"(DELETE FROM "w顧客参照")"));
            QString where;
            QVariantList params;
            // The blank button matches a reading that is null or consists only of ASCII and
            // full-width spaces.
            if (kana == kBlank) {
                where = QStringLiteral(R"("ふりがな" IS NULL OR trim("ふりがな", ' 　') = '')");
            } else {
                const QStringList letters = indexLetters(kana);
                // A kana with no index letters leaves the table emptied, so the list shows nobody.
                if (letters.isEmpty()) return;
                QStringList marks;
                // Each letter adds one ? and one bound value. For example, か gives IN (?,?,?)
                // bound to カ, ガ and ヵ.
                for (const QString& l : letters) {
                    marks << QStringLiteral("?");
                    params << l;
                }
                where = QStringLiteral(R"(substr(KANA_FOLD("ふりがな"), 1, 1) IN ()") + marks.join(QLatin1Char(','))
                        + QLatin1Char(')');
                // The half-width form as typed: ｴ is the half-width form of
                // both エ and ヱ, and folds to エ, so ゑ lists it here.
                QString katakana, half;
                Getカナ表記(kana, katakana, half);
                if (!half.isEmpty()) {
                    where += QStringLiteral(R"( OR substr("ふりがな", 1, 1) = ?)");
                    params << half;
                }
            }
            work.exec(QStringLiteral(R"(INSERT INTO "w顧客参照" ("code", "名称", "住所1")
                                        SELECT "code", "名称", "住所1" FROM "d"."顧客マスタ" WHERE )")
                          + where + QStringLiteral(R"( ORDER BY "ふりがな" COLLATE KANA, "code")"),
                      params);
        });
    } catch (const DbError&) {
        // The list never shows the customers of an earlier kana as those of
        // this one.
        try {
            Clear顧客参照(workPath);
        } catch (const DbError&) {
            // It cannot even be emptied: the search's own failure is the one reported.
        }
        // Rethrows the search's own DbError to the caller.
        throw;
    }
}
