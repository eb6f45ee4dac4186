#include "report_document.h"

#include "archive_support.h"
#include "message_seam.h"
#include "twips.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStorageInfo>
#include <QTextLayout>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Whether a file holds a whole PDF as its writer finished it: not empty,
// ending in "%%EOF" (a line end may follow) after "startxref" and an offset
// that lies in the file at its cross-reference section. A file cut short
// (a disk that filled up), never written or not a plain file (a device)
// fails.
bool isWholePdf(const QString& path)
{
    if (!QFileInfo(path).isFile()) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const qint64 size = f.size();
    if (size <= 0) return false;
    const qint64 tailSize = std::min<qint64>(size, 1024);
    if (!f.seek(size - tailSize)) return false;
    QByteArray tail = f.read(tailSize);
    if (tail.size() != tailSize) return false;
    while (tail.endsWith('\n') || tail.endsWith('\r')) tail.chop(1);
    static const QByteArray eof("%%EOF");
    static const QByteArray startxref("startxref");
    if (!tail.endsWith(eof)) return false;
    const qsizetype at = tail.lastIndexOf(startxref);
    if (at < 0) return false;
    const qsizetype from = at + startxref.size();
    bool number = false;
    const qint64 xref = tail.mid(from, tail.size() - eof.size() - from).trimmed().toLongLong(&number);
    if (!number || xref <= 0 || xref >= size || !f.seek(xref)) return false;
    // A cross-reference table, or (PDF 1.5) the object of a cross-reference stream.
    const QByteArray head = f.read(4);
    return head == "xref" || (!head.isEmpty() && head.at(0) >= '0' && head.at(0) <= '9');
}

// The system's error number for why a file takes no more bytes: one byte
// written at its end (taken back again), else ENOSPC when its disk has no
// room left; 0 when neither tells. A file the probe had to make is removed
// again; a device or pipe is never waited for.
int writeRefusal(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    const bool existed = ::stat(name.constData(), &before) == 0;
    const int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | (existed ? 0 : O_CREAT | O_EXCL), 0644);
    if (fd < 0) return errno;
    const bool wrote = ::write(fd, "\n", 1) == 1;
    const int err = errno;
    if (!existed) {
        ::unlink(name.constData());
    } else if (wrote && S_ISREG(before.st_mode)) {
        // Should this fail, the byte stays at the end of a file that is not whole anyway.
        [[maybe_unused]] const int takenBack = ::ftruncate(fd, before.st_size);
    }
    ::close(fd);
    if (!wrote) return err;
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    if (disk.isValid() && disk.isReady() && disk.bytesAvailable() == 0) return ENOSPC;
    return 0;
}

// What a PDF writer opened under the name chosen, looked at right after it
// opened it: a plain file, known by its disk and inode, the one that can be
// removed again should the pages not reach it whole; a link to a plain file
// (the link and its target are never removed, whatever was written through
// it); or something else (a device, a pipe), which is only told.
struct OpenedFile {
    enum class Kind { Other, Plain, Link };
    Kind kind = Kind::Other;
    dev_t device = 0;  // Plain
    ino_t inode = 0;   // Plain
    QString target;    // Link: the file it leads to
};

OpenedFile openedFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) return {};
    if (S_ISREG(st.st_mode)) return {OpenedFile::Kind::Plain, st.st_dev, st.st_ino, {}};
    struct stat to {};
    if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &to) == 0 && S_ISREG(to.st_mode))
        return {OpenedFile::Kind::Link, 0, 0, QFileInfo(path).canonicalFilePath()};
    return {};
}

// Removes the plain file a writer opened and did not fill whole, so that no
// cut file stays under the name chosen; whatever else lies under that name by
// now stays. True when the file is gone.
bool removeCutFile(const QString& path, const OpenedFile& opened)
{
    if (opened.kind != OpenedFile::Kind::Plain) return false;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != opened.device || st.st_ino != opened.inode)
        return false;
    return ::unlink(name.constData()) == 0;
}

// What the operator is told of a cut file that was removed.
const QString kCutFileRemoved = QStringLiteral("書きかけのファイルを削除したため、何も書き込まれていません。");

// What the operator is told of the target of a link the pages did not reach
// whole: it stays as far as it was written.
QString cutTargetKept(const QString& target)
{
    return QStringLiteral("リンク先のファイル「%1」は途中までしか書き込まれていません（リンク先は削除しないため、そのまま残っています）。")
        .arg(QDir::toNativeSeparators(target));
}

// The operator's words for a file the pages did not reach whole: what could
// not be done with it (action), what became of it, what to check and the
// system's reason. A plain file the writer opened (`opened`) is removed,
// after the system was asked why it takes no more, and the operator told so;
// of a link to a plain file, the operator is told that its target is cut.
QString fileFault(const QString& path, const QString& action, const OpenedFile& opened = {})
{
    const int refusal = writeRefusal(path);
    QString outcome;
    if (removeCutFile(path, opened)) outcome = kCutFileRemoved;
    else if (opened.kind == OpenedFile::Kind::Link) outcome = cutTargetKept(opened.target);
    // What to check follows the system's error number, never its words
    // (they are in the operator's language).
    if (refusal != 0) return fileFailureText(action, path, refusal, outcome);
    return fileFailureText(action, path, QStringLiteral("ファイルが途中で終わっています"), outcome);
}

QString printerFault(const QPrinter& printer, const QString& what)
{
    return QStringLiteral("プリンター「%1」%2。プリンターの電源、用紙と接続を確認してください。").arg(printer.printerName(), what);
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
    OpenedFile opened;
    bool ended = false;
    {
        QPdfWriter w(path);
        w.setResolution(1440);
        w.setCreator(QStringLiteral("販売管理OZK"));
        w.setTitle(title);
        w.setPageLayout(QPageLayout(pageSize,
                                    orientation == ReportOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0)));
        QPainter p;
        // Not begun, the writer has not opened the file: whatever is there stays.
        if (!p.begin(&w)) return false;
        opened = openedFile(path);
        for (int i = 0; i < pageCount(); ++i) {
            if (i > 0) w.newPage();
            renderPage(p, i);
        }
        ended = p.end();
    }
    // The writer does not report a write that failed: the file tells. A file
    // cut short does not stay.
    if (ended && isWholePdf(path)) return true;
    removeCutFile(path, opened);
    return false;
}

void ReportDocument::applyPaperTo(QPrinter& printer) const
{
    printer.setFullPage(true);
    if (paperFromLayout) printer.setPageSize(pageSize);
    printer.setPageOrientation(orientation == ReportOrientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!title.isEmpty()) printer.setDocName(title);
}

ReportPrintResult ReportDocument::print(QPrinter& printer) const
{
    using Status = ReportPrintResult::Status;
    if (pageCount() == 0) return {Status::NoPageInRange, QStringLiteral("印刷するページがありません。")};
    printer.setFullPage(true);
    int first = 0;
    int last = pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = std::min(last, std::max(first, printer.toPage() - 1));
        if (first > last)
            return {Status::NoPageInRange,
                    QStringLiteral("指定されたページ範囲（%1～%2ページ）に印刷するページがありません。この印刷は全部で %3ページです。")
                        .arg(printer.fromPage())
                        .arg(std::max(printer.fromPage(), printer.toPage()))
                        .arg(pageCount())};
    }
    // Printed to a file, the file itself tells whether the pages reached it
    // (Qt's PDF output does not report a write that failed); Qt writes PDF
    // whatever the output format when a file is named. A plain file they did
    // not reach whole is removed: the writer emptied it when it opened it,
    // and a cut file left under the name chosen could be sent on as whole.
    // A link and its target stay; the operator is told that the target is
    // cut. A print that did not begin has opened nothing and removes nothing.
    const QString file = printer.outputFileName();
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QPainter p;
    if (!p.begin(&printer)) {
        return {Status::Failed, file.isEmpty() ? printerFault(printer, QStringLiteral("に出力を始められません"))
                                               : fileFault(file, QStringLiteral("書き込めません"))};
    }
    const OpenedFile opened = file.isEmpty() ? OpenedFile{} : openedFile(file);
    const double scale = printer.resolution() / 1440.0;
    bool sheetsOut = true;
    bool firstSheet = true;
    for (int c = 0; c < copies && sheetsOut; ++c)
        for (int i = first; i <= last; ++i) {
            if (!firstSheet && !printer.newPage()) {
                sheetsOut = false;
                break;
            }
            firstSheet = false;
            p.save();
            p.scale(scale, scale);
            renderPage(p, i);
            p.restore();
        }
    const bool ended = p.end();
    const bool whole = sheetsOut && ended && printer.printerState() != QPrinter::Error;
    if (!file.isEmpty()) {
        if (whole && isWholePdf(file)) return {};
        return {Status::Failed, fileFault(file, QStringLiteral("最後まで書き込めません"), opened)};
    }
    if (!whole) return {Status::Failed, printerFault(printer, QStringLiteral("がエラーを報告しました"))};
    return {};
}

bool printOrTellWhyNot(const ReportDocument& doc, QPrinter& printer)
{
    const ReportPrintResult result = doc.print(printer);
    if (!result.printed()) tellPrintFailure(result);
    return result.printed();
}

void tellPrintFailure(const ReportPrintResult& result)
{
    MsgRequest r;
    r.title = QStringLiteral("印刷エラー");
    r.text = QStringLiteral("印刷できませんでした。\r\n理由: ") + result.reason;
    r.icon = MsgIcon::Exclamation;
    r.buttons = MsgButtons::Ok;
    showMessage(r);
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
