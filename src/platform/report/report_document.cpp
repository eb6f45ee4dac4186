#include "report_document.h"

#include "twips.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

struct FontEntry {
    QFont font;
    QFontMetricsF metrics;
};

QString fontKey(const ReportFont& f)
{
    return f.name + QLatin1Char('|') + QString::number(f.points) + QLatin1Char('|') + QLatin1Char(f.bold ? 'b' : '-') +
           QLatin1Char(f.italic ? 'i' : '-') + QLatin1Char(f.underline ? 'u' : '-');
}

QFont makeFont(const ReportFont& f)
{
    installFontSubstitutions();
    QFont q(f.name);
    // Twips as the drawing unit: a point is 20 of them.
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.points * 20.0))));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setKerning(false);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

const FontEntry& fontEntry(const ReportFont& f)
{
    static QHash<QString, FontEntry*> cache;
    const QString key = fontKey(f);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return **it;
    const QFont q = makeFont(f);
    auto* e = new FontEntry{q, QFontMetricsF(q)};
    cache.insert(key, e);
    return *e;
}

QString trimRight(const QString& s)
{
    int n = static_cast<int>(s.size());
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}

// Breaks the text of an item into lines placed in its field.
void layoutText(ReportItem& it)
{
    it.lines.clear();
    it.clipped = false;
    if (it.text.isEmpty()) return;
    const FontEntry& fe = fontEntry(it.font);
    QString text = it.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    const double left = it.rect.x() + it.padLeft;
    const double avail = std::max(0, it.rect.width() - it.padLeft - it.padRight);
    const double bottom = it.rect.y() + it.rect.height();
    const double step = fe.metrics.lineSpacing();
    double baseline = it.rect.y() + fe.metrics.ascent();

    auto place = [&](const QString& s) -> bool {
        if (!it.lines.empty() && baseline > bottom + 0.5) return false;
        const QString shown = it.align == ReportAlign::Left ? s : trimRight(s);
        const double w = fe.metrics.horizontalAdvance(shown);
        double x = left;
        if (it.align == ReportAlign::Right) x = left + avail - w;
        else if (it.align == ReportAlign::Center) x = left + (avail - w) / 2.0;
        if (!it.wordWrap && w > avail + 0.5) it.clipped = true;
        it.lines.push_back(ReportTextLine{shown, QPointF(x, baseline), w});
        baseline += step;
        return true;
    };

    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString& para : paragraphs) {
        if (!it.wordWrap || fe.metrics.horizontalAdvance(para) <= avail + 0.5) {
            if (!place(para)) return;
            continue;
        }
        QTextLayout layout(para, fe.font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(opt);
        layout.beginLayout();
        bool more = true;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(avail);
            if (!place(para.mid(line.textStart(), line.textLength()))) {
                more = false;
                break;
            }
        }
        layout.endLayout();
        if (!more) return;
    }
}

ReportPrintDialog& dialogSlot()
{
    static ReportPrintDialog dialog = defaultReportPrintDialog;
    return dialog;
}

}  // namespace

QFont reportQFont(const ReportFont& f) { return fontEntry(f).font; }

QStringList ReportPage::texts() const
{
    QStringList out;
    for (const ReportItem& it : items)
        if (it.kind == ReportItem::Kind::Text) out << it.text;
    return out;
}

const ReportItem* ReportPage::findText(const QString& text) const
{
    for (const ReportItem& it : items)
        if (it.kind == ReportItem::Kind::Text && it.text == text) return &it;
    return nullptr;
}

std::vector<const ReportItem*> ReportPage::itemsNamed(const QString& name) const
{
    std::vector<const ReportItem*> out;
    for (const ReportItem& it : items)
        if (it.name == name) out.push_back(&it);
    return out;
}

ReportDocument::ReportDocument() : pageSize(QPageSize::A4) {}

QSize ReportDocument::paperTwips() const
{
    const QSizeF def = pageSize.definitionSize();
    double factor = 20.0;  // points
    switch (pageSize.definitionUnits()) {
    case QPageSize::Millimeter: factor = 1440.0 / 25.4; break;
    case QPageSize::Inch: factor = 1440.0; break;
    case QPageSize::Cicero: factor = 20.0 * 12.0 * 1.066978; break;
    case QPageSize::Didot: factor = 20.0 * 1.066978; break;
    case QPageSize::Pica: factor = 240.0; break;
    case QPageSize::Point: factor = 20.0; break;
    }
    int w = static_cast<int>(std::lround(def.width() * factor));
    int h = static_cast<int>(std::lround(def.height() * factor));
    if (w > h) std::swap(w, h);
    return orientation == ReportOrientation::Landscape ? QSize(h, w) : QSize(w, h);
}

void ReportDocument::removePage(int index)
{
    if (index < 0 || index >= pageCount()) return;
    pages.erase(pages.begin() + index);
}

void ReportDocument::append(const ReportDocument& more)
{
    pages.insert(pages.end(), more.pages.begin(), more.pages.end());
}

void ReportDocument::finish()
{
    const QString count = QString::number(pageCount());
    for (ReportPage& p : pages)
        for (ReportItem& it : p.items) {
            if (it.kind != ReportItem::Kind::Text) continue;
            if (it.pageCountSlot) it.text = count;
            layoutText(it);
        }
}

void ReportDocument::renderPage(QPainter& p, int index, bool screen) const
{
    if (index < 0 || index >= pageCount()) return;
    const double scale = std::abs(p.transform().m11()) + std::abs(p.transform().m12());
    p.save();
    p.setBrush(Qt::NoBrush);
    for (const ReportItem& it : page(index).items) {
        switch (it.kind) {
        case ReportItem::Kind::Text: {
            if (it.lines.empty()) break;
            p.setFont(fontEntry(it.font).font);
            p.setPen(Qt::black);
            if (it.clipped) {
                p.save();
                p.setClipRect(QRectF(it.rect.x(), it.rect.y() - 10000.0, it.rect.width(), it.rect.height() + 20000.0),
                              Qt::IntersectClip);
            }
            for (const ReportTextLine& l : it.lines)
                if (!l.text.isEmpty()) p.drawText(l.origin, l.text);
            if (it.clipped) p.restore();
            break;
        }
        case ReportItem::Kind::Line:
        case ReportItem::Kind::Box: {
            QPen pen(Qt::black, it.penWidth);
            pen.setCapStyle(Qt::SquareCap);
            pen.setJoinStyle(Qt::MiterJoin);
            if (screen && it.penWidth * scale < 1.0) {
                pen.setWidth(0);
                pen.setCosmetic(true);
            }
            p.setPen(pen);
            if (it.kind == ReportItem::Kind::Line) p.drawLine(QLineF(it.line));
            else p.drawRect(QRectF(it.rect));
            break;
        }
        }
    }
    p.restore();
}

bool ReportDocument::exportPdf(const QString& path) const
{
    QPdfWriter w(path);
    w.setResolution(1440);
    w.setCreator(QStringLiteral("販売管理OZK"));
    w.setTitle(title);
    w.setPageLayout(QPageLayout(pageSize,
                                orientation == ReportOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                QMarginsF(0, 0, 0, 0)));
    QPainter p;
    if (!p.begin(&w)) return false;
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0) w.newPage();
        renderPage(p, i);
    }
    return p.end();
}

void ReportDocument::applyPaperTo(QPrinter& printer) const
{
    printer.setFullPage(true);
    if (paperFromLayout) printer.setPageSize(pageSize);
    printer.setPageOrientation(orientation == ReportOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!title.isEmpty()) printer.setDocName(title);
}

bool ReportDocument::print(QPrinter& printer) const
{
    if (pageCount() == 0) return false;
    printer.setFullPage(true);
    int first = 0;
    int last = pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(0, printer.fromPage() - 1);
        last = std::min(last, std::max(first, printer.toPage() - 1));
        if (first > last) return false;
    }
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QPainter p;
    if (!p.begin(&printer)) return false;
    const double scale = printer.resolution() / 1440.0;
    bool firstSheet = true;
    for (int c = 0; c < copies; ++c)
        for (int i = first; i <= last; ++i) {
            if (!firstSheet && !printer.newPage()) {
                p.end();
                return false;
            }
            firstSheet = false;
            p.save();
            p.scale(scale, scale);
            renderPage(p, i);
            p.restore();
        }
    return p.end();
}

void setReportPrintDialog(ReportPrintDialog dialog) { dialogSlot() = dialog ? std::move(dialog) : defaultReportPrintDialog; }

const ReportPrintDialog& reportPrintDialog() { return dialogSlot(); }

bool askReportPrinter(QPrinter& printer, const ReportDocument& doc, QWidget* parent)
{
    doc.applyPaperTo(printer);
    const ReportPrintDialog& dialog = reportPrintDialog();
    return dialog && dialog(printer, parent);
}

bool defaultReportPrintDialog(QPrinter& printer, QWidget* parent)
{
    QPrintDialog dlg(&printer, parent);
    dlg.setWindowTitle(QStringLiteral("印刷"));
    dlg.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                   QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    return dlg.exec() == QDialog::Accepted;
}
