#pragma once
// The customer list by kana: the module values of the component, the kana
// table and the search that fills the work table "w顧客参照".
#include <QString>
#include <QStringList>

// The module values of the library: the paths of the last FormShow and the
// pick of the last showing (empty when nothing was chosen).
struct ModPelsa {
    QString dataPath;
    QString workPath;
    QString code;
    QString name;
};
ModPelsa& modPelsa();

// The captions of the 50 kana buttons, index 0 (あ) to 49 (the blank
// button "　"), row by row through the left block, then the right block.
const QStringList& kanaButtonCaptions();

// The katakana and half-width forms of a kana of the kana table (the first
// occurrence counts: the い of the や row gives イ and ｲ, ゑ gives ヱ and
// ｴ); both empty for a kana not in the table.
void Getカナ表記(const QString& kana, QString& katakana, QString& halfWidth);

// The first letters (in the folded, full-width katakana form of KANA_FOLD)
// that list a reading under the kana's button: the letter itself with its
// voiced, semi-voiced and small forms (か: カ ガ ヵ; つ: ツ ヅ ッ; は: ハ バ
// パ). Empty for the blank button.
QStringList indexLetters(const QString& kana);

// Empties "w顧客参照". Throws DbError when the work file cannot be written.
void Clear顧客参照(const QString& workPath);

// Fills "w顧客参照" with code, 名称 and 住所1 of every customer of the data
// file whose reading begins with the kana, written in hiragana, katakana or
// half-width katakana (ゑ: ゑ, ヱ or ｴ), voiced or not, ordered by reading and
// code. The blank button lists the customers without a reading. On failure
// (a file missing or unreadable) the list is emptied where it can be and
// DbError is thrown.
void ReadSansyo(const QString& dataPath, const QString& workPath, const QString& kana);
