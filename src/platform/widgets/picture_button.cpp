/*
 * Draws a fixed set of named pictures in code and builds a bevelled push button that shows one of
 * them with a caption. Each picture is a function drawing on a 32 × 32 grid through the Art
 * helper. renderPicture scales that grid to the requested pixel size and greys the result for the
 * disabled mode. PictureEngine wraps renderPicture as a QIcon that renders fresh at whatever size
 * it is painted. PictureButton stores a picture name, turns it into such an icon, and computes its
 * layout from the icon size and caption size (stacked, or side by side when too low), which
 * paintEvent then uses.
 */
#include "picture_button.h"

#include "twips.h"

#include <QIconEngine>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <initializer_list>

// ---------------------------------------------------------------------------
// The pictures. Each is drawn on a 32 × 32 grid, scaled to the icon size:
// flat colours, a dark outline, few details, so that they read at 32 px.

namespace {

const QColor kOutline(0x30, 0x30, 0x30);
const QColor kPaper(0xFB, 0xFB, 0xF5);
const QColor kLine(0x8A, 0x8A, 0x8A);
const QColor kBlue(0x2F, 0x6F, 0xB8);
const QColor kGreen(0x3C, 0x9A, 0x3C);
const QColor kRed(0xC8, 0x35, 0x2B);
const QColor kYellow(0xF2, 0xC2, 0x30);
const QColor kBrown(0x9A, 0x6A, 0x3A);
const QColor kSteel(0x8A, 0x96, 0xA4);
const QColor kGrey(0xB0, 0xB0, 0xB0);
const QColor kDark(0x50, 0x5A, 0x66);

// Holds a reference to the painter, so an Art must not outlive it; every shape helper sets both
// pen and brush before drawing, so no shape depends on what the previous one left. An invalid
// QColor() passed as fill or outline means no brush or no pen.
class Art {
public:
    explicit Art(QPainter& p) : p_(p) {}

    void path(const QPainterPath& path, const QColor& fill, const QColor& outline = kOutline, qreal width = 1.2)
    {
        // An invalid outline gives no pen at all, which the pictures use for borderless inner
        // shapes such as the menu's slots or the calculator's keys.
        p_.setPen(outline.isValid() ? QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
        p_.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
        p_.drawPath(path);
    }
    // A radius of 0 gives a square-cornered rectangle; the outline width is always the path
    // default of 1.2.
    void rect(const QRectF& r, const QColor& fill, qreal radius = 0, const QColor& outline = kOutline)
    {
        QPainterPath pp;
        pp.addRoundedRect(r, radius, radius);
        path(pp, fill, outline);
    }
    void ellipse(const QRectF& r, const QColor& fill, const QColor& outline = kOutline, qreal width = 1.2)
    {
        QPainterPath pp;
        pp.addEllipse(r);
        path(pp, fill, outline, width);
    }
    // The first point starts the path, each later one adds a straight edge, and closeSubpath joins
    // the last point back to the first, so callers list each corner only once.
    void poly(std::initializer_list<QPointF> points, const QColor& fill, const QColor& outline = kOutline)
    {
        QPainterPath pp;
        bool first = true;
        for (const QPointF& pt : points) {
            if (first) pp.moveTo(pt);
            else pp.lineTo(pt);
            first = false;
        }
        pp.closeSubpath();
        path(pp, fill, outline);
    }
    // Only the pen matters here: drawLine ignores the brush, so the brush is left as it was.
    void line(QPointF a, QPointF b, const QColor& color, qreal width, Qt::PenCapStyle cap = Qt::RoundCap)
    {
        p_.setPen(QPen(color, width, Qt::SolidLine, cap, Qt::RoundJoin));
        p_.drawLine(a, b);
    }

    // A sheet of paper with a folded top right corner.
    void paper(const QRectF& r)
    {
        // Size of the folded corner in grid units; for r = (6, 3, 20, 26) the top edge stops at x
        // = 21 and the right edge starts at (26, 8).
        const qreal f = 5;
        poly({r.topLeft(), QPointF(r.right() - f, r.top()), QPointF(r.right(), r.top() + f), r.bottomRight(), r.bottomLeft()}, kPaper);
        // The small triangle of the fold is drawn after the sheet, in a darker paper colour, so it
        // covers the cut corner.
        poly({QPointF(r.right() - f, r.top()), QPointF(r.right() - f, r.top() + f), QPointF(r.right(), r.top() + f)}, QColor(0xD8, 0xD8, 0xD0));
    }
    // Ruled lines across a sheet.
    void lines(qreal x1, qreal x2, std::initializer_list<qreal> ys)
    {
        for (qreal y : ys) line(QPointF(x1, y), QPointF(x2, y), kLine, 1.4, Qt::FlatCap);
    }
    // The yen sign inside a box.
    void yen(const QRectF& b, const QColor& color, qreal width)
    {
        const qreal cx = b.center().x();
        // The arms of the yen sign meet at half the box height; the stem runs from there to the
        // bottom.
        const qreal my = b.top() + b.height() * 0.5;
        line(b.topLeft(), QPointF(cx, my), color, width);
        line(b.topRight(), QPointF(cx, my), color, width);
        line(QPointF(cx, my), QPointF(cx, b.bottom()), color, width, Qt::FlatCap);
        // Each cross bar reaches 42 % of the box width either side of the centre, at 12 % and 32 %
        // of the height below the meeting point.
        const qreal w = b.width() * 0.42;
        line(QPointF(cx - w, my + b.height() * 0.12), QPointF(cx + w, my + b.height() * 0.12), color, width * 0.8, Qt::FlatCap);
        line(QPointF(cx - w, my + b.height() * 0.32), QPointF(cx + w, my + b.height() * 0.32), color, width * 0.8, Qt::FlatCap);
    }
    void coin(const QRectF& r, qreal yenWidth)
    {
        ellipse(r, kYellow, QColor(0x8A, 0x6A, 0x10), 1.2);
        // The inner ring is inset 12 % on every side; a 26-unit coin gets a ring about 3.1 units
        // in.
        const QRectF inner = r.adjusted(r.width() * 0.12, r.height() * 0.12, -r.width() * 0.12, -r.height() * 0.12);
        // An invalid fill draws only the ring, leaving the gold face of the outer disc showing
        // through.
        ellipse(inner, QColor(), QColor(0xC8, 0x9A, 0x20), 1.0);
        yen(inner.adjusted(inner.width() * 0.24, inner.height() * 0.14, -inner.width() * 0.24, -inner.height() * 0.12),
            QColor(0x6A, 0x4A, 0x00), yenWidth);
    }
    QPainter& painter() { return p_; }

private:
    QPainter& p_;
};

void drawArrow(Art& a, bool left)
{
    // For a forward arrow every x becomes 32 − x, which mirrors the same points across the grid's
    // centre: the tip at x = 3 moves to x = 29.
    auto x = [left](qreal v) { return left ? v : 32 - v; };
    a.poly({{x(3), 16}, {x(15), 4.5}, {x(15), 11}, {x(28.5), 11}, {x(28.5), 21}, {x(15), 21}, {x(15), 27.5}}, kGreen);
}

void drawMenu(Art& a)
{
    a.rect(QRectF(3, 4, 26, 24), kBlue, 3);
    for (qreal y : {8.0, 14.0, 20.0})
        for (qreal x : {6.5, 17.0}) a.rect(QRectF(x, y, 8.5, 4), kPaper, 1, QColor());
}

void drawList(Art& a)
{
    a.paper(QRectF(6, 3, 20, 26));
    for (qreal y : {10.0, 15.0, 20.0, 25.0}) {
        a.ellipse(QRectF(9, y - 1.5, 3, 3), kBlue, QColor());
        a.line(QPointF(14, y), QPointF(22.5, y), kLine, 1.4, Qt::FlatCap);
    }
}

void drawClose(Art& a)
{
    a.rect(QRectF(5, 5, 22, 22), kRed, 4);
    a.line(QPointF(11, 11), QPointF(21, 21), Qt::white, 3.2);
    a.line(QPointF(21, 11), QPointF(11, 21), Qt::white, 3.2);
}

void drawExit(Art& a)
{
    a.rect(QRectF(3, 3, 14, 26), QColor(0x4A, 0x3A, 0x2A));
    a.poly({{3, 3}, {13, 6}, {13, 31}, {3, 29}}, kBrown);
    a.ellipse(QRectF(9.5, 16, 2.4, 2.4), kYellow, QColor());
    a.poly({{16, 13}, {22, 13}, {22, 8}, {30, 16}, {22, 24}, {22, 19}, {16, 19}}, kGreen);
}

void drawHint(Art& a)
{
    a.ellipse(QRectF(3, 3, 26, 26), kYellow, QColor(0x8A, 0x6A, 0x10));
    const QColor mark(0x1F, 0x3F, 0x7A);
    // The hook of the question mark is an open path, so it is drawn directly with no brush;
    // Art::path would fill it.
    QPainterPath hook;
    const QRectF arc(11.5, 7, 9, 9);
    // Starts on the circle at 160° and sweeps 250° the other way (negative is clockwise in Qt),
    // then drops to the stem's end at (16, 19.5).
    hook.arcMoveTo(arc, 160);
    hook.arcTo(arc, 160, -250);
    hook.lineTo(16, 19.5);
    a.painter().setPen(QPen(mark, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    a.painter().setBrush(Qt::NoBrush);
    a.painter().drawPath(hook);
    a.ellipse(QRectF(14, 22.2, 4, 4), mark, QColor());
}

void drawMemo(Art& a)
{
    a.poly({{5, 4}, {27, 4}, {27, 22}, {21, 28}, {5, 28}}, QColor(0xFB, 0xE2, 0x7A));
    a.poly({{21, 28}, {21, 22}, {27, 22}}, QColor(0xD8, 0xB8, 0x48));
    a.line(QPointF(9, 10), QPointF(23, 10), QColor(0x9A, 0x84, 0x40), 1.4, Qt::FlatCap);
    a.line(QPointF(9, 15), QPointF(23, 15), QColor(0x9A, 0x84, 0x40), 1.4, Qt::FlatCap);
    a.line(QPointF(9, 20), QPointF(17, 20), QColor(0x9A, 0x84, 0x40), 1.4, Qt::FlatCap);
}

void drawSave(Art& a)
{
    a.rect(QRectF(4, 4, 24, 24), QColor(0x2F, 0x5F, 0xA8), 2);
    a.rect(QRectF(10, 4, 12, 8), QColor(0xC8, 0xC8, 0xC8));
    a.rect(QRectF(17, 5.5, 3, 5), kDark, 0, QColor());
    a.rect(QRectF(8, 16, 16, 12), kPaper);
    a.lines(10, 22, {20, 24});
}

void drawDelete(Art& a)
{
    a.rect(QRectF(13, 3.5, 6, 3.5), kGrey, 1);
    a.poly({{8, 10}, {24, 10}, {22.5, 29}, {9.5, 29}}, kGrey);
    a.rect(QRectF(5.5, 7, 21, 3.5), QColor(0x8A, 0x8A, 0x8A), 1);
    for (qreal x : {12.5, 16.0, 19.5}) a.line(QPointF(x, 13.5), QPointF(x, 25.5), QColor(0x60, 0x60, 0x60), 1.5);
}

void drawClear(Art& a)
{
    QPainter& p = a.painter();
    // Turns the eraser about the grid centre: translate to (16, 16), rotate, translate back. save
    // and restore keep the rotation off the baseline drawn after it.
    p.save();
    p.translate(16, 16);
    p.rotate(-35);
    p.translate(-16, -16);
    a.rect(QRectF(4, 11, 24, 10), kPaper, 1.5);
    a.rect(QRectF(14, 11, 14, 10), kBlue, 1.5);
    p.restore();
    a.line(QPointF(3, 29), QPointF(16, 29), kLine, 1.6);
}

void drawPrint(Art& a)
{
    a.rect(QRectF(10, 3, 12, 10), kPaper);
    a.rect(QRectF(4, 11, 24, 12), QColor(0x8A, 0x8A, 0x8A), 2.5);
    a.ellipse(QRectF(22.5, 13.5, 3, 3), kGreen, QColor());
    a.rect(QRectF(9, 19, 14, 10), kPaper);
    a.lines(11.5, 20.5, {23, 26});
}

void drawSearch(Art& a)
{
    a.line(QPointF(19.5, 19.5), QPointF(27.5, 27.5), QColor(0x7A, 0x4A, 0x2A), 5);
    a.ellipse(QRectF(4, 4, 18, 18), QColor(0xBF, 0xE0, 0xF8), QColor(0x40, 0x40, 0x40), 2.4);
}

void drawSlip(Art& a)
{
    a.paper(QRectF(5, 3, 22, 26));
    a.rect(QRectF(8, 7, 14, 4), kBlue, 0, QColor());
    a.lines(8, 24, {14, 18, 22, 26});
    a.line(QPointF(18, 14), QPointF(18, 26), kLine, 1.4, Qt::FlatCap);
}

void drawEstimate(Art& a)
{
    a.paper(QRectF(3, 3, 19, 24));
    a.rect(QRectF(6, 7, 11, 3.5), kGreen, 0, QColor());
    a.lines(6, 18, {14, 18, 22});
    a.rect(QRectF(16, 13, 13, 17), kDark, 2);
    a.rect(QRectF(18.5, 15.5, 8, 3.5), QColor(0xC8, 0xF0, 0xC8), 0, QColor());
    for (qreal y : {21.0, 25.0})
        for (qreal x : {18.5, 23.5}) a.rect(QRectF(x, y, 3, 2.6), kPaper, 0, QColor());
}

void drawPayment(Art& a) { a.coin(QRectF(3, 3, 26, 26), 2.4); }

void drawBilling(Art& a)
{
    a.paper(QRectF(3, 3, 20, 26));
    a.rect(QRectF(6, 7, 12, 3.5), kRed, 0, QColor());
    a.lines(6, 19, {14, 18, 22});
    a.coin(QRectF(16, 16, 14, 14), 1.6);
}

void drawCustomer(Art& a)
{
    QPainterPath body;
    body.moveTo(4.5, 29);
    body.cubicTo(4.5, 20, 10, 16.5, 16, 16.5);
    body.cubicTo(22, 16.5, 27.5, 20, 27.5, 29);
    body.closeSubpath();
    a.path(body, kBlue);
    a.ellipse(QRectF(10.5, 3.5, 11, 11), QColor(0xF0, 0xC8, 0xA0));
}

void drawProduct(Art& a)
{
    a.poly({{16, 4}, {28, 10}, {16, 16}, {4, 10}}, QColor(0xE0, 0xB0, 0x70));
    a.poly({{4, 10}, {16, 16}, {16, 29}, {4, 23}}, QColor(0xC8, 0x90, 0x50));
    a.poly({{16, 16}, {28, 10}, {28, 23}, {16, 29}}, QColor(0xA8, 0x70, 0x30));
    a.line(QPointF(10, 7), QPointF(22, 13), QColor(0xF4, 0xD8, 0xA8), 2, Qt::FlatCap);
}

void drawCode(Art& a)
{
    a.rect(QRectF(4, 5, 24, 22), kPaper);
    a.rect(QRectF(4, 5, 24, 5.5), kBlue);
    for (qreal y : {16.0, 21.5}) a.line(QPointF(4.6, y), QPointF(27.4, y), kLine, 1.2, Qt::FlatCap);
    for (qreal x : {12.0, 20.0}) a.line(QPointF(x, 10.5), QPointF(x, 26.4), kLine, 1.2, Qt::FlatCap);
}

void drawCompany(Art& a)
{
    a.rect(QRectF(7, 4, 18, 25), QColor(0x9A, 0xA8, 0xB8));
    for (qreal y : {7.0, 11.5, 16.0})
        for (qreal x : {10.0, 14.5, 19.0}) a.rect(QRectF(x, y, 3, 3), QColor(0xE8, 0xF2, 0xFC), 0, QColor());
    a.rect(QRectF(13.5, 21.5, 5, 7.5), kDark, 0, QColor());
    a.line(QPointF(3, 29), QPointF(29, 29), kOutline, 1.6);
}

void drawMaintenance(Art& a)
{
    QPainterPath head;
    head.addEllipse(QPointF(16, 8.5), 7, 7);
    QPainterPath handle;
    handle.addRoundedRect(QRectF(13.3, 12, 5.4, 18), 2.7, 2.7);
    QPainterPath jaw;
    jaw.addRect(QRectF(13.5, 0, 5, 8.5));
    QPainter& p = a.painter();
    p.save();
    p.translate(16, 16);
    p.rotate(45);
    p.translate(-16, -16);
    // Head and handle are merged, the jaw's rectangle is cut out of the top of the head, and
    // simplified gives a single outline so no seam is drawn where the shapes joined.
    a.path(head.united(handle).subtracted(jaw).simplified(), kSteel);
    p.restore();
}

void drawEdit(Art& a)
{
    QPainter& p = a.painter();
    p.save();
    p.translate(16, 16);
    p.rotate(-45);
    p.translate(-16, -16);
    a.poly({{2, 16}, {8.5, 12.5}, {8.5, 19.5}}, QColor(0xF0, 0xD0, 0xA0));
    a.poly({{2, 16}, {4.5, 14.6}, {4.5, 17.4}}, kOutline);
    a.rect(QRectF(8.5, 12.5, 15, 7), kYellow);
    a.rect(QRectF(23.5, 12.5, 2.5, 7), kGrey, 0);
    a.rect(QRectF(26, 12.5, 4, 7), QColor(0xF0, 0x90, 0x90), 1.5);
    p.restore();
}

void drawPostal(Art& a)
{
    a.ellipse(QRectF(3, 3, 26, 26), QColor(0xD2, 0x3A, 0x2A), QColor(0x80, 0x20, 0x18));
    a.line(QPointF(9, 10), QPointF(23, 10), Qt::white, 3, Qt::FlatCap);
    a.line(QPointF(9, 15.5), QPointF(23, 15.5), Qt::white, 3, Qt::FlatCap);
    a.line(QPointF(16, 15.5), QPointF(16, 25), Qt::white, 3, Qt::FlatCap);
}

void drawCopy(Art& a)
{
    a.paper(QRectF(4, 3, 16, 20));
    a.paper(QRectF(12, 9, 16, 20));
    a.lines(15, 25, {16, 20, 24});
}

void drawCalc(Art& a)
{
    a.rect(QRectF(7, 3, 18, 26), kDark, 2);
    a.rect(QRectF(10, 6, 12, 5), QColor(0xC8, 0xF0, 0xC8), 0, QColor());
    for (qreal y : {14.0, 18.5, 23.0})
        for (qreal x : {10.0, 14.5, 19.0}) a.rect(QRectF(x, y, 3, 3), kPaper, 0, QColor());
}

void drawUnknown(Art& a) { a.rect(QRectF(6, 6, 20, 20), QColor(0xD0, 0xD0, 0xD0), 2, QColor(0x80, 0x80, 0x80)); }

using DrawFn = void (*)(Art&);
struct Picture {
    const char* name;
    DrawFn draw;
};

// Names are matched exactly and case-sensitively. This order is the order pictureNames returns.
const Picture kPictures[] = {
    {"back", [](Art& a) { drawArrow(a, true); }},
    {"forward", [](Art& a) { drawArrow(a, false); }},
    {"menu", drawMenu},
    {"close", drawClose},
    {"exit", drawExit},
    {"hint", drawHint},
    {"memo", drawMemo},
    {"save", drawSave},
    {"delete", drawDelete},
    {"clear", drawClear},
    {"print", drawPrint},
    {"search", drawSearch},
    {"slip", drawSlip},
    {"estimate", drawEstimate},
    {"payment", drawPayment},
    {"billing", drawBilling},
    {"list", drawList},
    {"customer", drawCustomer},
    {"product", drawProduct},
    {"code", drawCode},
    {"company", drawCompany},
    {"maintenance", drawMaintenance},
    {"edit", drawEdit},
    {"postal", drawPostal},
    {"copy", drawCopy},
    {"calc", drawCalc},
};

// A linear search; an unknown name returns drawUnknown, and hasPicture recognises a miss by
// comparing with that function pointer.
DrawFn findPicture(const QString& name)
{
    for (const Picture& p : kPictures)
        if (name == QLatin1String(p.name)) return p.draw;
    return drawUnknown;
}

// A disabled picture: the same drawing in light greys.
void greyOut(QImage& img)
{
    // Expects the premultiplied ARGB32 image that renderPicture makes. Fully transparent pixels
    // are left alone.
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            const int a = qAlpha(c);
            if (a == 0) continue;
            // Premultiplied: grey of the colour, lifted towards white.
            const int g = qGray(qRed(c), qGreen(c), qBlue(c));
            // In premultiplied form white at alpha a is (a, a, a), so averaging the grey with a
            // moves it halfway to white and keeps it no larger than a. Opaque black gives 127 and
            // opaque white stays 255.
            const int v = (g + a) / 2;
            line[x] = qRgba(v, v, v, a);
        }
    }
}

QImage renderPicture(const QString& name, const QSize& size, QIcon::Mode mode)
{
    // expandedTo keeps the image at least 1 × 1 for an empty size; the scale below still uses the
    // requested size, so such an image stays transparent.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The painter lives in its own block so it has finished with the image before greyOut
        // rewrites its pixels.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // Maps the 32-unit grid onto the image; a 48 × 48 request gives 1.5 pixels per unit.
        p.scale(size.width() / 32.0, size.height() / 32.0);
        Art art(p);
        findPicture(name)(art);
    }
    if (mode == QIcon::Disabled) greyOut(img);
    return img;
}

class PictureEngine : public QIconEngine {
public:
    PictureEngine(const QString& name, int size) : name_(name), size_(size) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // Renders at device pixels and tags the image with the same ratio, so drawImage fits it
        // back into rect without blurring; a 32 × 32 rect at ratio 2 renders 64 × 64.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QImage img = renderPicture(name_, (QSizeF(rect.size()) * dpr).toSize(), mode);
        img.setDevicePixelRatio(dpr);
        painter->drawImage(rect, img);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        return QPixmap::fromImage(renderPicture(name_, size, mode));
    }
    // Pictures are drawn at any size, so the requested size is always the actual one.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    // Reports only the size given at construction, which is the size the icon names as its own.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(size_, size_)}; }
    QIconEngine* clone() const override { return new PictureEngine(name_, size_); }
    QString key() const override { return QStringLiteral("ozk-picture"); }

private:
    QString name_;
    int size_;
};

// Button bevel and spacing, in pixels.
constexpr int kBevel = 2;
// Padding between the bevel and the content: kPadH left and right, kPadV top and bottom. kGap
// separates picture and caption.
constexpr int kPadH = 6;
constexpr int kPadV = 4;
constexpr int kGap = 2;

}  // namespace

QStringList pictureNames()
{
    QStringList names;
    for (const Picture& p : kPictures) names << QLatin1String(p.name);
    return names;
}

bool hasPicture(const QString& name) { return findPicture(name) != drawUnknown; }

QIcon pictureIcon(const QString& name, int size) { return QIcon(new PictureEngine(name, size)); }

// ---------------------------------------------------------------------------

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent)
{
    setFont(pGothic(11.25));
    setIconSize(QSize(tw(480), tw(480)));
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rectangle with the back colour, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

PictureButton::PictureButton(const QString& caption, const QString& picture, QWidget* parent) : PictureButton(parent)
{
    setText(caption);
    setPicture(picture);
}

void PictureButton::setPicture(const QString& name)
{
    picture_ = name;
    // The icon's own size is taken from the button's icon size at this call. An empty name removes
    // the icon, and the layout then reserves no picture space.
    setIcon(name.isEmpty() ? QIcon() : pictureIcon(name, iconSize().width()));
}

void PictureButton::setBackColor(const QColor& color)
{
    // An unchanged colour skips the repaint.
    if (color == back_) return;
    back_ = color;
    update();
}

QSize PictureButton::captionSize() const
{
    if (text().isEmpty()) return QSize(0, 0);
    // With TextShowMnemonic the "&" of a shortcut takes no width, matching how the caption is
    // drawn.
    return fontMetrics().size(Qt::TextShowMnemonic, text());
}

QSize PictureButton::sizeHint() const
{
    const QSize cap = captionSize();
    const QSize pic = icon().isNull() ? QSize(0, 0) : iconSize();
    const int gap = (cap.isEmpty() || pic.isEmpty()) ? 0 : kGap;
    // The wider of caption and picture plus bevel and padding on both sides. A 32 × 32 picture
    // with a 40 × 15 caption gives 40 + 2 × 8 = 56 wide and 32 + 2 + 15 + 2 × 6 = 61 high.
    const int w = qMax(cap.width(), pic.width()) + 2 * (kBevel + kPadH);
    const int h = pic.height() + gap + cap.height() + 2 * (kBevel + kPadV);
    return QSize(w, h);
}

// The same as sizeHint, so together with the Minimum size policy a layout never shrinks the button
// below its natural size.
QSize PictureButton::minimumSizeHint() const { return sizeHint(); }

// A button too low for the picture above its caption (the rows of a choice
// panel) shows the picture at the left and the caption beside it.
bool PictureButton::sideBySide() const
{
    if (icon().isNull()) return false;
    const QSize cap = captionSize();
    if (cap.isEmpty()) return false;
    // Both conditions are needed: the button must be too low to stack the picture over the
    // caption, and more than twice as wide as it is high. With a 32-pixel picture and 15-pixel
    // caption, a 200 × 30 button goes side by side, while a 50 × 30 one stays stacked.
    return height() < iconSize().height() + kGap + cap.height() + 2 * kBevel && width() > 2 * height();
}

QRect PictureButton::pictureRect() const
{
    if (icon().isNull()) return QRect();
    const QSize cap = captionSize();
    QSize pic = iconSize();
    QRect r;
    if (sideBySide()) {
        // The picture shrinks to fit the height inside the bevel and one spare pixel each side; at
        // height 30 it becomes min(32, 30 − 6) = 24. The engine renders at that smaller size.
        const int side = qMin(pic.height(), height() - 2 * (kBevel + 1));
        r = QRect(QPoint(kBevel + kPadH, (height() - side) / 2), QSize(side, side));
    } else {
        const int gap = cap.isEmpty() ? 0 : kGap;
        // Centres the picture-plus-caption stack vertically.
        const int top = (height() - (pic.height() + gap + cap.height())) / 2;
        r = QRect(QPoint((width() - pic.width()) / 2, top), pic);
    }
    // A pressed or checked button shifts its content one pixel down and right, matching the sunk
    // bevel.
    if (isDown() || isChecked()) r.translate(1, 1);
    return r;
}

QRect PictureButton::captionRect() const
{
    const QSize cap = captionSize();
    if (cap.isEmpty()) return QRect();
    QRect r;
    if (sideBySide()) {
        // The caption box starts kPadH right of the picture and runs to the right padding;
        // paintEvent centres the text within it.
        const int left = pictureRect().right() + 1 + kPadH;
        r = QRect(left, (height() - cap.height()) / 2, width() - left - kBevel - kPadH, cap.height());
    } else {
        const QSize pic = icon().isNull() ? QSize(0, 0) : iconSize();
        const int gap = pic.isEmpty() ? 0 : kGap;
        const int top = (height() - (pic.height() + gap + cap.height())) / 2 + pic.height() + gap;
        // Stacked, the caption box spans the full width inside the bevel and sits just below the
        // picture and gap.
        r = QRect(kBevel, top, width() - 2 * kBevel, cap.height());
    }
    if (isDown() || isChecked()) r.translate(1, 1);
    return r;
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, back_);

    // A classic 3-D bevel: light above and left, shadow below and right;
    // a pressed button is drawn sunk in.
    const QColor light = back_.lighter(150);
    const QColor shadow = back_.darker(150);
    const QColor dark = Qt::black;
    const bool sunk = isDown() || isChecked();
    // Top and left edges take one colour, bottom and right the other. The second pen is drawn
    // last, so it owns the bottom-left and top-right corner pixels.
    auto frame = [&p](const QRect& rc, const QColor& topLeft, const QColor& bottomRight) {
        p.setPen(topLeft);
        p.drawLine(rc.topLeft(), rc.topRight());
        p.drawLine(rc.topLeft(), rc.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(rc.bottomLeft(), rc.bottomRight());
        p.drawLine(rc.topRight(), rc.bottomRight());
    };
    // Sunk: a black outer frame with a shadow inner edge at the top left. Raised: light top-left
    // and black bottom-right outside, with a shadow inner edge at the bottom right.
    if (sunk) {
        frame(r, dark, dark);
        frame(r.adjusted(1, 1, -1, -1), shadow, back_);
    } else {
        frame(r, light, dark);
        frame(r.adjusted(1, 1, -1, -1), back_, shadow);
    }

    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    // The Disabled mode reaches PictureEngine::paint and so the greyed rendering.
    if (!icon().isNull()) icon().paint(&p, pictureRect(), Qt::AlignCenter, mode);

    const QRect cap = captionRect();
    if (!cap.isEmpty()) {
        // The caption rectangle is exactly one line high, so AlignTop with TextSingleLine fills
        // it; the mnemonic "&" is drawn as an underline.
        const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine;
        if (isEnabled()) {
            p.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
            p.drawText(cap, flags, text());
        } else {
            // A disabled caption is embossed: a light copy one pixel down and right, with the
            // shadow-coloured text drawn over it.
            p.setPen(light);
            p.drawText(cap.translated(1, 1), flags, text());
            p.setPen(shadow);
            p.drawText(cap, flags, text());
        }
    }

    if (hasFocus()) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(kBevel + 2, kBevel + 2, -kBevel - 3, -kBevel - 3));
    }
}

void PictureButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad flag is masked off so Enter on the keypad counts too; Enter with Shift, Ctrl or
    // Alt goes to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // An auto-repeated Enter is accepted but does not click, so holding the key presses the
        // button once.
        if (!event->isAutoRepeat()) click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

#include "moc_picture_button.cpp"
