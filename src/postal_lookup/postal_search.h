#pragma once
// The searches of the postal-code dialog, on the files given by path: the
// work file (tables "w郵便番号" and "郵便番号_市町村漢字"), the postal
// database "yubin.mdb" (tables "郵便番号" and "市町村名", read only) and the
// data file (tables "都道府県" and "自社情報", read only).
//
// Each search empties "w郵便番号" and fills it again, in the order the grid
// shows; the postal database is attached to the work file by its path (a
// bound value) so that rows are copied in one statement. A search that
// fails (a file missing or unreadable) empties "w郵便番号" where it still
// can and throws DbError; the dialog tells the operator. Typed texts reach the statements only as bound
// values, so quotes and other characters are searched for as they are.
#include <QString>
#include <QStringList>
#include <optional>

// The module values that the class and the dialog share: the three paths
// of the last FormShow and the choice of the last showing.
struct ModTorvo {
    QString gDataPath;
    QString gWorkPath;
    QString gYubinPath;
    QString gRet郵便番号;
    QString gRet住所;
};
// The one set of the library.
ModTorvo& modTorvo();

// The kana of a key of the kana keyboard: a half-width kana of the 45 letter
// keys gives itself; the key's letter or sign (digits, "-^", letters in
// either case, ";:]", ",./\") gives the kana printed on that key; anything
// else gives an empty text.
QString KeyToKana(QChar c);
QString KeyToKana(int keyCode);

// A typed reading in the form the postal database holds readings in:
// hiragana and full-width katakana become half-width katakana (voiced and
// semi-voiced ones as a letter and its mark, small ones small), full-width
// letters and digits half-width; half-width text stays as it is.
QString toHalfWidthKana(const QString& text);

// The paths a search works on.
struct PostalFiles {
    QString work;
    QString yubin;
};

// Empties "w郵便番号". Throws DbError when the work file cannot be opened.
void GridClear(const QString& workPath);

// The prefecture names of "都道府県" of the data file, by 都道府県コード (a
// Null name gives an empty entry). Throws DbError.
QStringList read都道府県(const QString& dataPath);

// The company's local area as prefecture and city. The area ("自社情報",
// first row, when YubinLocalEriaSw is on) is split after the longest name
// of `prefectures` that begins it: "東京都府中市" gives 東京都 / 府中市,
// "東京都" alone gives 東京都 / "". Without an area, or when no prefecture
// begins it, both are empty. Throws DbError when the data file or the
// fields cannot be read.
struct LocalArea {
    QString 都道府県;
    QString 市町村;
};
LocalArea ChkLocalEria(const QString& dataPath, const QStringList& prefectures);
LocalArea splitLocalArea(const QString& area, const QStringList& prefectures);

// Cities of the prefecture into "郵便番号_市町村漢字" (in the postal
// database's order); "w郵便番号" is emptied.
void read市町村(const PostalFiles& f, const QString& prefecture);
// Every row of the city (null towns included) with its town reading,
// ordered by city reading, town reading and code.
void read町名(const PostalFiles& f, const QString& prefecture, const QString& city);
// The rows of one town of the city, in the same order.
void ReadGrid町名(const PostalFiles& f, const QString& prefecture, const QString& city, const QString& town);
// By postal code: exactly 7 characters finds the first row of that code;
// any other length every code containing the text, in code order. Rows
// without a city are left out. *hitPrefecture (when given) is set to the
// prefecture of the exact hit, or emptied.
void Seek郵便番号(const PostalFiles& f, const QString& code, QString* hitPrefecture = nullptr);
// By reading, a prefix match: kind 0 on the city reading, 1 on the town
// reading; the reading is taken in half-width form (toHalfWidthKana).
// Ordered by that reading and then by code. Rows without a city are left
// out. An empty reading finds nothing.
void Seek市町村かな(const PostalFiles& f, int kind, const QString& reading);

// What the dialog's lists show, read from the work file. Throw DbError.
QStringList cityList(const QString& workPath);
// The distinct towns of "w郵便番号" in grid order, empty ones left out.
QStringList townList(const QString& workPath);
// The code of the first grid row, or nothing.
std::optional<QString> firstCode(const QString& workPath);
// The rowid of the first row (in grid order) of "w郵便番号" whose town
// reading begins with `kana`, or -1.
qint64 firstRowIdWithTownKana(const QString& workPath, const QString& kana);

// The smallest text greater than every text that begins with `prefix`, for
// a prefix range "x >= prefix and x < bound" (empty when there is none).
QString prefixUpperBound(const QString& prefix);
