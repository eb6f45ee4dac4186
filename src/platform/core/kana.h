#pragma once
// Folding of readings so that hiragana, katakana and half-width katakana (and
// full- and half-width letters and digits) sort and match alike.
#include <QString>

// The folded form: full-width katakana for every kana, half-width for
// letters, digits and blanks; everything else unchanged.
QString kanaFold(const QString& s);

// Compares two texts by their folded forms; <0, 0 or >0.
int kanaCompare(const QString& a, const QString& b);
