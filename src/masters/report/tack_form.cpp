/*
 * Builds the modeless start-position picker: twelve clickable cells laid out like the label sheet,
 * a caption, a guide and a close button. A cell's click calls tackClicked, which recolours every
 * cell through showStart and writes the index into the caller's int16 through start_. g_form keeps
 * the one open form. It is a QPointer, so it turns null once the form, deleted on close, is gone,
 * and ShowTackForm2601 then builds a new one.
 */
#include "tack_form.h"

#include "picture_button.h"
#include "twips.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

#include <functional>

namespace {

const QColor kWhite(255, 255, 255);

// A cell of the sheet: a panel that reports a click (press and release on it).
class TackCell : public QFrame {
public:
    TackCell(QWidget* parent, std::function<void()> clicked) : QFrame(parent), clicked_(std::move(clicked))
    {
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Raised);
        setLineWidth(2);
        setAutoFillBackground(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        // Only a left press arms the click.
        pressed_ = e->button() == Qt::LeftButton;
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A click needs a left press and a left release inside the cell, so dragging off the cell
        // before releasing cancels it.
        const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
        pressed_ = false;
        e->accept();
        if (click && clicked_) clicked_();
    }

private:
    std::function<void()> clicked_;
    bool pressed_ = false;
};

// Cleared by QPointer when the form deletes itself on close.
QPointer<TackForm2601> g_form;

}  // namespace

const QColor& TackForm2601::chosenColor()
{
    static const QColor green(123, 175, 114);
    return green;
}

TackForm2601::TackForm2601(QWidget* owner, std::int16_t& start)
    : QWidget(owner ? owner->window() : nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), start_(&start)
{
    setObjectName(QStringLiteral("TackForm2601"));
    // Each close destroys the form; the start value lives on in the caller's variable.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("タックシール印字位置指定"));
    setFont(pGothic(9));

    auto* sheet = new QLabel(QStringLiteral("エーワン 2 x 6"), this);
    sheet->setObjectName(QStringLiteral("Label1"));
    sheet->setGeometry(twRect(330, 60, 2595, 255));

    // The sheet: two columns, six rows of cells of 1200 × 465 twips.
    for (int k = 0; k < kCells; ++k) {
        auto* c = new TackCell(this, [this, k] { tackClicked(k); });
        c->setObjectName(QStringLiteral("tacks_%1").arg(k));
        // Even k goes left at 330 and odd k right at 1725; rows step 525 down from 345. For
        // example, k = 5 is at 1725, 345 + 2 × 525 = 1395.
        c->setGeometry(twRect(k % 2 == 0 ? 330 : 1725, 345 + (k / 2) * 525, 1200, 465));
        tacks << c;
    }

    auto* guide = new QLabel(QStringLiteral("印刷開始位置をクリックしてください"), this);
    guide->setObjectName(QStringLiteral("Label2"));
    guide->setAlignment(Qt::AlignCenter);
    guide->setGeometry(twRect(90, 3525, 3075, 255));

    cmd閉じる = new PictureButton(QStringLiteral("閉じる"), QStringLiteral("close"), this);
    cmd閉じる->setObjectName(QStringLiteral("cmd閉じる"));
    cmd閉じる->setGeometry(twRect(1035, 3870, 1185, 720));
    connect(cmd閉じる, &PictureButton::clicked, this, &QWidget::close);

    setFixedSize(tw(3255), tw(4740));
    // The caller's current value is highlighted before the form is first shown.
    showStart(*start_);

    // Centred on the owner's window (on the screen without an owner).
    const QRect around = parentWidget() ? parentWidget()->frameGeometry()
                                        : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect());
    // Without a valid owner rectangle or screen, the form keeps its default position.
    if (around.isValid()) move(around.center() - QPoint(width() / 2, height() / 2));
}

void TackForm2601::showStart(int k)
{
    for (int i = 0; i < kCells; ++i) {
        QPalette p = tacks[i]->palette();
        // Only the cell equal to k turns green; a k outside 0..11 leaves all twelve white.
        p.setColor(QPalette::Window, i == k ? chosenColor() : kWhite);
        tacks[i]->setPalette(p);
    }
}

void TackForm2601::tackClicked(int k)
{
    showStart(k);
    *start_ = static_cast<std::int16_t>(k);
}

void ShowTackForm2601(QWidget* owner, std::int16_t& start)
{
    if (!g_form) {
        g_form = new TackForm2601(owner, start);
    } else {
        // An open form is reused, and it shows the given start value.
        g_form->showStart(start);
    }
    g_form->show();
    g_form->raise();
    g_form->activateWindow();
}

TackForm2601* openTackForm2601() { return g_form; }

#include "moc_tack_form.cpp"
