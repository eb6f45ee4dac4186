/*
 * Draws a product's picture on an image of the fixed picture size: a shaded backdrop, then the
 * sheets for the product's picture kind, then its model code in the bottom right corner. The
 * helpers draw through one shared QPainter, and its pen, brush and font carry over from one call
 * to the next. For example, the delivery note's total box is drawn hollow only because table left
 * the brush empty. The parts of each form are placed as fractions of the rectangle they are given,
 * so the same helpers serve the landscape delivery note and the portrait invoice page.
 */
#include "paper_pictures.h"

#include "slip_paper_texts.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kInk(0x1F, 0x3A, 0x6E);     // the forms' printed rules
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kTint(0xE8, 0xF0, 0xFA);    // shaded heads of tables
const QColor kKraft(0xD9, 0xB9, 0x8C);   // envelope paper

// Sizes are pixel sizes, cut down to whole pixels, and callers pass fractions of a shape's height
// or width, so text scales with the shape. If the named family is absent, Qt substitutes another
// font.
QFont face(double pixels, bool bold = false)
{
    QFont f(QStringLiteral("IPAPGothic"));
    f.setPixelSize(static_cast<int>(pixels));
    f.setBold(bold);
    return f;
}

void background(QPainter& p)
{
    // A vertical gradient from the top edge to the bottom edge, filling the whole image, gives
    // every picture kind the same backdrop.
    QLinearGradient g(0, 0, 0, kPaperPictureHeight);
    g.setColorAt(0, QColor(0xF4, 0xF1, 0xEA));
    g.setColorAt(1, QColor(0xDD, 0xD8, 0xCC));
    p.fillRect(QRect(0, 0, kPaperPictureWidth, kPaperPictureHeight), g);
}

// A sheet with a soft shadow.
void sheet(QPainter& p, const QRectF& r, const QColor& color)
{
    // The shadow is a translucent black copy offset 4 pixels right and down. It is drawn first, so
    // the sheet covers all of it except a strip along its lower right edges.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRect(r.translated(4, 4));
    p.setBrush(color);
    p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 1));
    p.drawRect(r);
}

// A ruled table: a shaded head row with captions, then empty rows.
void table(QPainter& p, const QRectF& r, const QStringList& heads, const QList<double>& widths, int rows)
{
    // The head row is one of rows + 1 equal bands. For example, the delivery note's table is 0.46
    // × 230 = 105.8 high with 6 rows, so each band is about 15.1 and the captions get 9-pixel
    // text.
    const double rowH = r.height() / (rows + 1);
    p.setPen(QPen(kInk, 1));
    p.setBrush(kTint);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), rowH));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    // Rules are drawn at the band boundaries only; the outer rectangle already gives the top and
    // bottom edges.
    for (int i = 1; i <= rows; ++i) p.drawLine(QPointF(r.left(), r.top() + rowH * i), QPointF(r.right(), r.top() + rowH * i));
    double x = r.left();
    p.setFont(face(rowH * 0.6));
    for (int i = 0; i < heads.size(); ++i) {
        // widths are fractions of the table width, and a missing fraction reads as 0 through
        // value(). Each column separator runs the full height, through the head and the rows. None
        // follows the last column, whose right edge is the frame.
        const double w = r.width() * widths.value(i);
        p.drawText(QRectF(x, r.top(), w, rowH), Qt::AlignCenter, heads[i]);
        x += w;
        if (i + 1 < heads.size()) p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
}

// The top copy of a delivery-note set: title, addressee line, date, lines,
// total box; a perforation along the left edge.
void deliveryNote(QPainter& p, const QRectF& r, const QString& title)
{
    p.setPen(QPen(kInk, 1));
    p.setFont(face(r.height() * 0.075, true));
    p.drawText(QRectF(r.left(), r.top() + r.height() * 0.04, r.width(), r.height() * 0.1), Qt::AlignCenter, title);
    // m is the side margin, 7% of the sheet width. The addressee line ends at mid-sheet, and 様
    // follows just after it.
    const double m = r.width() * 0.07;
    const double y = r.top() + r.height() * 0.2;
    p.drawLine(QPointF(r.left() + m, y + 14), QPointF(r.left() + r.width() * 0.5, y + 14));
    p.setFont(face(r.height() * 0.045));
    p.drawText(QPointF(r.left() + r.width() * 0.5 + 4, y + 12), QStringLiteral("様"));
    p.drawText(QRectF(r.right() - r.width() * 0.4, y, r.width() * 0.4 - m, 16), Qt::AlignRight,
               QStringLiteral("年　月　日"));
    table(p, QRectF(r.left() + m, r.top() + r.height() * 0.34, r.width() - 2 * m, r.height() * 0.46),
          {QStringLiteral("品　名"), QStringLiteral("数量"), QStringLiteral("単価"), QStringLiteral("金額")},
          {0.46, 0.14, 0.18, 0.22}, 6);
    // The total box lines up with the table's right edge. For example, on the 330-wide top sheet
    // at x 40, m is 23.1 and the box spans 214.9 to 346.9, the same right edge as the table.
    const QRectF total(r.right() - m - r.width() * 0.4, r.top() + r.height() * 0.84, r.width() * 0.4, r.height() * 0.08);
    p.drawRect(total);
    p.drawText(total.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("合計"));
    // The perforation is drawn last because it switches the pen to grey dots; modelMark sets its
    // own pen afterwards.
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1, Qt::DotLine));
    p.drawLine(QPointF(r.left() + 10, r.top() + 4), QPointF(r.left() + 10, r.bottom() - 4));
}

// An A4 invoice form: title, the total section's boxes, the detail table.
void invoiceForm(QPainter& p, const QRectF& r, const QString& title, const QStringList& heads, const QList<double>& widths)
{
    p.setPen(QPen(kInk, 1));
    // The title size follows the width here, because the page is portrait: 0.075 × 190 gives
    // 14-pixel text.
    p.setFont(face(r.width() * 0.075, true));
    p.drawText(QRectF(r.left(), r.top() + r.height() * 0.03, r.width(), r.height() * 0.07), Qt::AlignCenter, title);
    const double m = r.width() * 0.07;
    p.drawLine(QPointF(r.left() + m, r.top() + r.height() * 0.16), QPointF(r.left() + r.width() * 0.5, r.top() + r.height() * 0.16));
    // Six equal cells with short forms of the total section's titles, over one empty row, stand
    // for the total boxes.
    const QStringList sums = {QStringLiteral("前回"), QStringLiteral("入金"), QStringLiteral("繰越"), QStringLiteral("買上"),
                              QStringLiteral("税"), QStringLiteral("請求")};
    table(p, QRectF(r.left() + m, r.top() + r.height() * 0.2, r.width() - 2 * m, r.height() * 0.09), sums,
          {1.0 / 6, 1.0 / 6, 1.0 / 6, 1.0 / 6, 1.0 / 6, 1.0 / 6}, 1);
    // 14 rows in 0.6 × 268 = 160.8 give bands of about 10.7 and 6-pixel captions.
    table(p, QRectF(r.left() + m, r.top() + r.height() * 0.33, r.width() - 2 * m, r.height() * 0.6), heads, widths, 14);
}

void modelMark(QPainter& p, const PaperProduct& product)
{
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setFont(face(15, true));
    // The model code is right-aligned 12 pixels from the right edge in the bottom 26 pixels. It is
    // drawn after all sheets, so none of them covers it.
    p.drawText(QRectF(0, kPaperPictureHeight - 26, kPaperPictureWidth - 12, 22), Qt::AlignRight | Qt::AlignVCenter, product.model);
}

}  // namespace

QImage drawPaperPicture(const PaperProduct& product)
{
    // The image's pixels start uninitialised; background paints every one of them before anything
    // else is drawn.
    QImage img(kPaperPictureWidth, kPaperPictureHeight, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    background(p);

    const QString kind = product.picture;
    if (kind == QStringLiteral("slip3") || kind == QStringLiteral("slip4")) {
        // The copies fanned out behind the top one, each of its own colour.
        const QList<QColor> copies = kind == QStringLiteral("slip4")
                                         ? QList<QColor>{QColor(0xCF, 0xE4, 0xF7), QColor(0xFF, 0xF4, 0xB8), QColor(0xFF, 0xD9, 0xE2)}
                                         : QList<QColor>{QColor(0xFF, 0xF4, 0xB8), QColor(0xFF, 0xD9, 0xE2)};
        const QRectF top(40, 40, 330, 230);
        // Copies are drawn from the farthest to the nearest, each step 18 right and 10 down, so
        // nearer copies overlap farther ones and copies[0] lies just behind the top sheet. For
        // example, with slip4, i = 3 first draws copies[2] at (94, 70).
        for (int i = static_cast<int>(copies.size()); i >= 1; --i) sheet(p, top.translated(i * 18, i * 10), copies[i - 1]);
        sheet(p, top, kPaper);
        deliveryNote(p, top, QStringLiteral("納　品　書"));
    } else if (kind == QStringLiteral("invoice") || kind == QStringLiteral("statement")) {
        const QRectF page(150, 14, 190, 268);
        // One grey sheet, 14 right and 8 down, stands for the rest of the pack behind the page.
        sheet(p, page.translated(14, 8), QColor(0xF2, 0xF2, 0xF2));
        sheet(p, page, kPaper);
        if (kind == QStringLiteral("invoice"))
            invoiceForm(p, page, QStringLiteral("請　求　書"),
                        {QStringLiteral("日付"), QStringLiteral("品名"), QStringLiteral("数量"), QStringLiteral("金額")},
                        {0.18, 0.46, 0.14, 0.22});
        else
            invoiceForm(p, page, QStringLiteral("請求明細書"),
                        {QStringLiteral("日付"), QStringLiteral("品名"), QStringLiteral("金額"), QStringLiteral("残高")},
                        {0.16, 0.44, 0.2, 0.2});
    } else if (kind == QStringLiteral("envelope")) {
        const QRectF env(60, 70, 360, 190);
        // A darker sheet offset right and up gives a second envelope behind the front one.
        sheet(p, env.translated(14, -14), kKraft.darker(108));
        sheet(p, env, kKraft);
        // The window, through which the addressee of the form shows.
        const QRectF window(env.left() + 40, env.top() + 50, 190, 80);
        p.setPen(QPen(QColor(0x8A, 0x70, 0x50), 1));
        p.setBrush(QColor(0xF6, 0xF8, 0xFA));
        p.drawRoundedRect(window, 6, 6);
        p.setPen(QPen(QColor(0x50, 0x50, 0x50), 2));
        // Three grey lines, each 25 pixels shorter than the one above, stand for an address seen
        // through the window.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(window.left() + 16, window.top() + 22 + i * 20), QPointF(window.right() - 30 - i * 25, window.top() + 22 + i * 20));
        p.setPen(QPen(kInk, 1));
        p.setFont(face(13));
        p.drawText(QRectF(env.left(), env.bottom() - 30, env.width() - 20, 24), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("長形3号"));
    } else {
        // An unknown or empty kind gets a blank sheet; the model mark still names the product.
        sheet(p, QRectF(110, 30, 260, 250), kPaper);
    }
    modelMark(p, product);
    return img;
}
