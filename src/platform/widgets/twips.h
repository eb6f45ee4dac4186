#pragma once
// Screen layouts are given in twips (1440 to the inch): 15 twips make a
// pixel on a 96-dpi screen. Layout code converts with these helpers, which
// also follow the screen's scale.
#include <QFont>
#include <QRect>
#include <QString>

// Pixels for a length in twips on the primary screen.
int tw(int twips);
QRect twRect(int x, int y, int w, int h);

// The installed Japanese face for a font name of the old desktop
// ("ＭＳ Ｐゴシック" → IPAPGothic, "ＭＳ 明朝" → IPAMincho, ...).
// Registered once at start-up so every QFont with the old name finds it.
void installFontSubstitutions();

// A font by its old name and size in points.
QFont uiFont(const QString& name, double points, bool bold = false);
inline QFont pGothic(double points, bool bold = false) { return uiFont(QStringLiteral("ＭＳ Ｐゴシック"), points, bold); }
