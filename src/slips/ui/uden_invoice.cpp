// The invoice of the slip on the screen: 請求書 (F4) shows the panel
// Sel請求書, whose choices print the invoice with or without the date, show
// it in the preview, or cancel. The invoice is printed from what the screen
// shows, without saving and without the input check, but only for the slip
// the screen holds and without a line whose amount would not be saved; the
// company's invoice paper chooses the layout (the printer the program hands
// in, registerSlipScreens).
#include "uden.h"

#include "bound_grid.h"
#include "inputs.h"
#include "picture_button.h"
#include "shared_state.h"
#include "twips.h"

#include <QFrame>

namespace {

struct InvoiceChoice {
    const char16_t* caption;
    const char* picture;
};
const InvoiceChoice kInvoiceChoices[] = {
    {u"印　　　刷", "print"}, {u"日付なし印刷", "print"}, {u"印刷プレビュー", "search"}, {u"キャンセル", "close"}};
constexpr int kInvoicePrint = 0;
constexpr int kInvoiceUndated = 1;
constexpr int kInvoicePreview = 2;
constexpr int kInvoiceCancel = 3;

}  // namespace

void SalesSlipScreen::buildInvoicePanel()
{
    Sel請求書 = new QFrame(this);
    Sel請求書->setObjectName(QStringLiteral("Sel請求書"));
    Sel請求書->setFrameShape(QFrame::Panel);
    Sel請求書->setFrameShadow(QFrame::Raised);
    Sel請求書->setAutoFillBackground(true);
    Sel請求書->setGeometry(twRect(2550, 3750, 2235, 2010));
    for (int i = 0; i < 4; ++i) {
        const InvoiceChoice& c = kInvoiceChoices[i];
        auto* b = new PictureButton(QString::fromUtf16(c.caption), QString::fromLatin1(c.picture), Sel請求書);
        b->setObjectName(QStringLiteral("CmdPrn請求書_%1").arg(i));
        b->setFont(pGothic(9));
        b->setGeometry(twRect(90, 90 + i * 465, 2055, 420));
    }
    auto choice = [this](int i, auto run) {
        connect(button(QStringLiteral("CmdPrn請求書_%1").arg(i)), &PictureButton::clicked, this, run);
    };
    choice(kInvoicePrint, [this] { printInvoice(true, false); });
    choice(kInvoiceUndated, [this] { printInvoice(false, false); });
    choice(kInvoicePreview, [this] { printInvoice(true, true); });
    choice(kInvoiceCancel, [this] { hideInvoicePanel(); });
    Sel請求書->hide();

    button(QStringLiteral("cmd請求書"))->setEnabled(true);
    connect(button(QStringLiteral("cmd請求書")), &PictureButton::clicked, this, [this] { showInvoicePanel(); });
}

void SalesSlipScreen::showInvoicePanel()
{
    // One of the two panels at a time.
    SelEnt->hide();
    Sel請求書->show();
    Sel請求書->raise();
    button(QStringLiteral("CmdPrn請求書_0"))->setFocus(Qt::OtherFocusReason);
}

void SalesSlipScreen::hideInvoicePanel()
{
    Sel請求書->hide();
    repaint();
    txt伝票番号->setFocus();
}

// The panel stays on the screen while the invoice is prepared and printed.
// Only a line whose amount would not be saved is refused.
void SalesSlipScreen::printInvoice(bool dated, bool preview)
{
    Grid明細->commitPendingEdit();
    if (!numberIsHeld()) return;
    // A customer that could not be read is read first: printed is what was read or typed.
    if (!preview && (block_->unread() || block_->changedUnseen())) {
        Sel請求書->hide();
        if (!customerReadForSave(QStringLiteral("請求書"), QStringLiteral("印刷"))) return;
    }
    const std::optional<売上伝票> slip = gatherSlip();
    const SlipField refused = slip ? PrintCheck(*slip) : SlipField::None;
    if (refused != SlipField::None) {
        Sel請求書->hide();
        return focusField(refused);
    }
    if (slip && invoicePrinter_) invoicePrinter_(*slip, dated, preview, this);
    hideInvoicePanel();
}
