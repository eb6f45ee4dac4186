/*
 * Turns twip lengths into pixels by the primary screen's logical dpi. It also registers installed
 * faces in place of the old Japanese font names before uiFont builds a QFont.
 */
#include "twips.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace {
double pixelsPerTwip()
{
    double dpi = 96.0;
    if (const QScreen* s = QGuiApplication::primaryScreen()) dpi = s->logicalDotsPerInch();
    // No screen, or a reading under 48, falls back to 96 dpi. At 96 dpi tw(1440) gives 96 and
    // tw(15) gives 1; at 144 dpi tw(15) rounds 1.5 up to 2.
    if (dpi < 48.0) dpi = 96.0;
    return dpi / 1440.0;
}
}  // namespace

int tw(int twips) { return qRound(twips * pixelsPerTwip()); }

QRect twRect(int x, int y, int w, int h) { return QRect(tw(x), tw(y), tw(w), tw(h)); }

void installFontSubstitutions()
{
    // uiFont calls this for every font it makes, and the flag keeps the map from being inserted
    // again.
    static bool done = false;
    if (done) return;
    done = true;
    const std::pair<const char16_t*, const char*> map[] = {
        {u"ＭＳ 明朝", "IPAMincho"},     {u"ＭＳ Ｐ明朝", "IPAPMincho"},
        {u"ＭＳ ゴシック", "IPAGothic"}, {u"ＭＳ Ｐゴシック", "IPAPGothic"},
        {u"MS Mincho", "IPAMincho"},     {u"MS PMincho", "IPAPMincho"},
        {u"MS Gothic", "IPAGothic"},     {u"MS PGothic", "IPAPGothic"},
        {u"MS UI Gothic", "IPAPGothic"},
    };
    for (const auto& [from, to] : map) QFont::insertSubstitution(QString::fromUtf16(from), QString::fromLatin1(to));
}

QFont uiFont(const QString& name, double points, bool bold)
{
    installFontSubstitutions();
    QFont f(name);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}
