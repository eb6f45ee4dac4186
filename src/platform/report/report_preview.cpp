/*
 * Shows a ReportDocument one page at a time inside a scroll area, with paging, zoom and printing
 * driven from a toolbar, from keys and from the mouse wheel. ReportPreview holds the state in
 * page_, zoom_ and fit_. PageView only reads that state back through owner_ to size and paint
 * itself, so every change ends in view_->updateSize(). Zoom is either a fixed factor, set through
 * setZoom, zoomStep or Ctrl+wheel, or a fit mode that applyFit recomputes whenever the viewport or
 * the window is resized. Key presses that reach the scroll area are rerouted through eventFilter
 * into keyPressEvent before the scroll area acts on them.
 */
#include "report_preview.h"

#include "twips.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace {

// Added on each side of the paper in PageView's size and subtracted from the viewport in applyFit,
// so both places depend on this one value.
constexpr int kDesk = 16;  // grey border around the page, pixels
const QColor kDeskColor(128, 128, 128);
// Listed in the zoom box after its two fit entries (indexes 0 and 1) and used by zoomStep, which
// needs them ascending: it scans forward for the next larger step and backward for the next
// smaller.
constexpr std::array<int, 8> kZoomSteps = {25, 50, 75, 100, 125, 150, 200, 300};

}  // namespace

// The page itself, painted at the preview's zoom.
class PageView : public QWidget {
public:
    // Declared opaque because paintEvent first fills its whole rect with the desk colour, so Qt
    // need not clear the background.
    explicit PageView(ReportPreview* owner) : QWidget(owner), owner_(owner) { setAttribute(Qt::WA_OpaquePaintEvent); }

    // A twip is 1/1440 inch. At zoom 1.0 and 96 logical DPI this gives 96/1440 ≈ 0.0667 pixels per
    // twip, so a paper width of 11906 twips becomes about 794 pixels.
    double pixelsPerTwip() const { return owner_->zoom() * logicalDpiX() / 1440.0; }
    QSize paperPixels() const
    {
        const QSize t = owner_->document().paperTwips();
        const double s = pixelsPerTwip();
        // Each side is kept at least one pixel, so a tiny zoom never gives a zero-sized widget.
        return QSize(std::max(1, qRound(t.width() * s)), std::max(1, qRound(t.height() * s)));
    }
    void updateSize()
    {
        const QSize p = paperPixels();
        // A fixed size lets the QScrollArea show scroll bars once the page plus its desk border
        // outgrows the viewport.
        setFixedSize(p.width() + 2 * kDesk, p.height() + 2 * kDesk);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), kDeskColor);
        const QSize paper = paperPixels();
        const QRect sheet(kDesk, kDesk, paper.width(), paper.height());
        // The shadow sits 4 pixels right and down and is drawn before the white sheet, so only its
        // edge shows.
        p.fillRect(sheet.translated(4, 4), QColor(64, 64, 64));
        p.fillRect(sheet, Qt::white);
        // With no pages only the blank sheet is drawn, and renderPage is not called.
        if (owner_->pageCount() == 0) return;
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The clip is set in widget pixels before the origin moves to the sheet's corner and the
        // scale is applied, so renderPage draws in twips and cannot spill onto the desk.
        p.setClipRect(sheet);
        p.translate(kDesk, kDesk);
        const double s = pixelsPerTwip();
        p.scale(s, s);
        owner_->document().renderPage(p, owner_->currentPage(), true);
    }
    void wheelEvent(QWheelEvent* e) override
    {
        if (e->modifiers() & Qt::ControlModifier) {
            // Each notch multiplies or divides by 1.25 (100% → 125% → 156.25%) through setZoom,
            // which leaves fit mode. A wheel without Ctrl falls through to scrolling.
            if (e->angleDelta().y() > 0) owner_->setZoom(owner_->zoom() * 1.25);
            else if (e->angleDelta().y() < 0) owner_->setZoom(owner_->zoom() / 1.25);
            e->accept();
            return;
        }
        QWidget::wheelEvent(e);
    }

private:
    ReportPreview* owner_;
};

// A null document is replaced by a default-constructed one, so doc_ is never null and document()
// and pageCount() can dereference it.
ReportPreview::ReportPreview(std::shared_ptr<const ReportDocument> doc, QWidget* parent)
    : QWidget(parent, Qt::Window), doc_(doc ? std::move(doc) : std::make_shared<const ReportDocument>())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(doc_->title.isEmpty() ? QStringLiteral("印刷プレビュー") : doc_->title);
    setFont(pGothic(9));

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 4);
    auto button = [&](const QString& name, const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        // Short captions such as the arrow glyphs get narrow buttons.
        if (caption.size() <= 2) b->setMaximumWidth(44);
        bar->addWidget(b);
        return b;
    };
    QPushButton* print = button(QStringLiteral("printButton"), QStringLiteral("印刷"), QStringLiteral("印刷 (Ctrl+P)"));
    bar->addSpacing(12);
    first_ = button(QStringLiteral("firstPageButton"), QStringLiteral("|◀"), QStringLiteral("最初のページ"));
    prev_ = button(QStringLiteral("previousPageButton"), QStringLiteral("◀"), QStringLiteral("前のページ (PageUp)"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    pageLabel_->setMinimumWidth(90);
    pageLabel_->setAlignment(Qt::AlignCenter);
    bar->addWidget(pageLabel_);
    next_ = button(QStringLiteral("nextPageButton"), QStringLiteral("▶"), QStringLiteral("次のページ (PageDown)"));
    last_ = button(QStringLiteral("lastPageButton"), QStringLiteral("▶|"), QStringLiteral("最後のページ"));
    bar->addSpacing(12);
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("zoomBox"));
    zoomBox_->addItem(QStringLiteral("ページ全体"));
    zoomBox_->addItem(QStringLiteral("ページ幅"));
    // The percentage is stored as item data, and setZoom matches the current zoom against it to
    // select an entry.
    for (int z : kZoomSteps) zoomBox_->addItem(QString::number(z) + QLatin1Char('%'), z);
    bar->addWidget(zoomBox_);
    QPushButton* out = button(QStringLiteral("zoomOutButton"), QStringLiteral("縮小"), QStringLiteral("縮小 (Ctrl+-)"));
    QPushButton* in = button(QStringLiteral("zoomInButton"), QStringLiteral("拡大"), QStringLiteral("拡大 (Ctrl++)"));
    bar->addStretch(1);
    QPushButton* close = button(QStringLiteral("closeButton"), QStringLiteral("閉じる"), QStringLiteral("閉じる (Esc)"));

    view_ = new PageView(this);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pageArea"));
    scroll_->setWidget(view_);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    QPalette desk = scroll_->palette();
    desk.setColor(QPalette::Dark, kDeskColor);
    scroll_->setPalette(desk);
    // Filtering the scroll area catches the keys it would use itself. Filtering its viewport
    // catches the resizes that drive applyFit.
    scroll_->setFocusPolicy(Qt::StrongFocus);
    scroll_->installEventFilter(this);
    scroll_->viewport()->installEventFilter(this);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addLayout(bar);
    box->addWidget(scroll_, 1);

    connect(print, &QPushButton::clicked, this, [this] { printPages(); });
    connect(first_, &QPushButton::clicked, this, [this] { goToPage(0); });
    connect(prev_, &QPushButton::clicked, this, [this] { goToPage(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { goToPage(page_ + 1); });
    connect(last_, &QPushButton::clicked, this, [this] { goToPage(pageCount() - 1); });
    connect(out, &QPushButton::clicked, this, [this] { zoomStep(-1); });
    connect(in, &QPushButton::clicked, this, [this] { zoomStep(+1); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // activated fires only on the user's choice, so the setCurrentIndex calls in setZoom and
    // applyFit do not loop back here.
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) {
        if (index == 0) fitWholePage();
        else if (index == 1) fitPageWidth();
        else setZoom(zoomBox_->itemData(index).toInt() / 100.0);
    });

    QSize size(900, 1000);
    // Starts at 900×1000, and each side shrinks independently to 90% of the primary screen's free
    // area where that is smaller.
    if (const QScreen* s = QGuiApplication::primaryScreen()) size = size.boundedTo(s->availableGeometry().size() * 0.9);
    resize(size);
    refresh();
    // Applies the default fit_ (PageWidth) once here. Resize events reapply it when the layout
    // gives the viewport its real size.
    applyFit();
    scroll_->setFocus();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::goToPage(int index)
{
    // Out-of-range indexes are clamped, so previous on page 0 or next on the last page changes
    // nothing, and with no pages the range is 0..0. For example, with 3 pages goToPage(7) goes to
    // 2.
    index = std::clamp(index, 0, std::max(0, pageCount() - 1));
    if (index == page_) return;
    page_ = index;
    scroll_->verticalScrollBar()->setValue(0);
    refresh();
    emit pageChanged(page_);
}

void ReportPreview::setZoom(double z)
{
    // An explicit zoom leaves fit mode, so later resizes keep this factor.
    fit_ = Fit::None;
    zoom_ = std::clamp(z, 0.1, 5.0);
    int match = -1;
    for (int i = 2; i < zoomBox_->count(); ++i)
        if (qAbs(zoomBox_->itemData(i).toInt() / 100.0 - zoom_) < 0.001) match = i;
    // The loop skips the two fit entries. Index -1 clears the selection when the zoom is not a
    // listed step, for example 156.25% after a wheel step.
    zoomBox_->setCurrentIndex(match);
    view_->updateSize();
}

void ReportPreview::fitWholePage()
{
    fit_ = Fit::WholePage;
    zoomBox_->setCurrentIndex(0);
    applyFit();
}

void ReportPreview::fitPageWidth()
{
    fit_ = Fit::PageWidth;
    zoomBox_->setCurrentIndex(1);
    applyFit();
}

void ReportPreview::applyFit()
{
    if (fit_ == Fit::None) return;
    const QSize t = doc_->paperTwips();
    const double perTwipAt1 = view_->logicalDpiX() / 1440.0;
    const QSize room = scroll_->viewport()->size() - QSize(2 * kDesk, 2 * kDesk);
    // The width fit reserves room for a vertical scroll bar, since a page taller than the viewport
    // shows one. For example, at 96 DPI a viewport 900 wide leaves 868, minus a 17-pixel bar gives
    // 851, and 851 / 793.7 ≈ 1.07 for paper 11906 twips wide. The whole-page fit takes the smaller
    // of the two ratios so both sides fit.
    const double byWidth = (room.width() - scroll_->verticalScrollBar()->sizeHint().width()) / (t.width() * perTwipAt1);
    const double byHeight = room.height() / (t.height() * perTwipAt1);
    zoom_ = std::clamp(fit_ == Fit::PageWidth ? byWidth : std::min(byWidth, byHeight), 0.1, 5.0);
    zoomBox_->setCurrentIndex(fit_ == Fit::PageWidth ? 1 : 0);
    view_->updateSize();
}

void ReportPreview::zoomStep(int direction)
{
    // The zoom is rounded to a whole percent, and the first step strictly beyond it is chosen;
    // past either end it stays at 25 or 300. For example, 110% steps up to 125 and down to 100.
    const int now = qRound(zoom_ * 100);
    int target = direction > 0 ? kZoomSteps.back() : kZoomSteps.front();
    if (direction > 0) {
        for (int z : kZoomSteps)
            if (z > now) {
                target = z;
                break;
            }
    } else {
        for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
            if (*it < now) {
                target = *it;
                break;
            }
    }
    setZoom(target / 100.0);
}

void ReportPreview::refresh()
{
    const int n = pageCount();
    pageLabel_->setText(n == 0 ? QStringLiteral("0 / 0") : QStringLiteral("%1 / %2").arg(page_ + 1).arg(n));
    first_->setEnabled(page_ > 0);
    prev_->setEnabled(page_ > 0);
    next_->setEnabled(page_ + 1 < n);
    last_->setEnabled(page_ + 1 < n);
    view_->updateSize();
}

bool ReportPreview::printPages()
{
    // The printer is created once and kept, so choices made in the dialog carry over to the next
    // print from this window.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!askReportPrinter(*printer_, *doc_, this)) return false;
    const bool ok = printOrTellWhyNot(*doc_, *printer_);
    // The print range goes back to all pages after each job, while the other printer settings are
    // kept.
    printer_->setPrintRange(QPrinter::AllPages);
    return ok;
}

void ReportPreview::keyPressEvent(QKeyEvent* e)
{
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_PageDown: goToPage(page_ + 1); return;
    case Qt::Key_PageUp: goToPage(page_ - 1); return;
    case Qt::Key_Home:
        if (ctrl) {
            goToPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (ctrl) {
            goToPage(pageCount() - 1);
            return;
        }
        break;
    case Qt::Key_Plus:
    // Equal also counts as zoom-in with Ctrl, for keyboards where + is typed with Shift on the =
    // key.
    case Qt::Key_Equal:
        if (ctrl) {
            zoomStep(+1);
            return;
        }
        break;
    case Qt::Key_Minus:
        if (ctrl) {
            zoomStep(-1);
            return;
        }
        break;
    case Qt::Key_P:
        if (ctrl) {
            printPages();
            return;
        }
        break;
    case Qt::Key_Escape: close(); return;
    default: break;
    }
    // Unhandled keys reach QWidget::keyPressEvent, which ignores them; eventFilter relies on that
    // through isAccepted.
    QWidget::keyPressEvent(e);
}

bool ReportPreview::eventFilter(QObject* watched, QEvent* e)
{
    // The fit follows the room the page has, once the window is laid out.
    if (watched == scroll_->viewport() && e->type() == QEvent::Resize) applyFit();
    // PageUp, PageDown and Esc are always taken from the scroll area, so they page through the
    // document instead of scrolling it. Other Ctrl keys are consumed only if keyPressEvent left
    // them accepted.
    if (watched == scroll_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        switch (k->key()) {
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
        case Qt::Key_Escape:
            keyPressEvent(k);
            return true;
        default:
            if (k->modifiers() & Qt::ControlModifier) {
                keyPressEvent(k);
                return k->isAccepted();
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void ReportPreview::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Window resizes also refit. applyFit returns at once unless a fit mode is active.
    applyFit();
}

#include "moc_report_preview.cpp"
