#include "kana.h"

namespace {
bool needsCompat(const QString& s)
{
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if ((u >= 0xFF00 && u <= 0xFFEF) || (u >= 0x3099 && u <= 0x309C) || u == 0x3000) return true;
    }
    return false;
}
}  // namespace

QString kanaFold(const QString& s)
{
    // Compatibility composition turns half-width katakana (with their voiced
    // marks) into full-width ones and full-width letters into plain ones.
    QString r = needsCompat(s) ? s.normalized(QString::NormalizationForm_KC) : s;
    for (QChar& c : r) {
        const char16_t u = c.unicode();
        if (u >= 0x3041 && u <= 0x3096) c = QChar(u + 0x60);          // hiragana -> katakana
        else if (u == 0x309D || u == 0x309E) c = QChar(u + 0x60);    // iteration marks
    }
    return r;
}

int kanaCompare(const QString& a, const QString& b)
{
    return QString::compare(kanaFold(a), kanaFold(b), Qt::CaseSensitive);
}
