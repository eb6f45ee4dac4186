/*
 * Builds the modeless product dialog and fills it for one model code: the title, a picture scaled
 * into its box, and the description followed by the product's price tiers from the data file. The
 * constructor lays out the widgets, settles the model code in G.gPaper型番 and calls SetContents
 * once. SetContents can be called again to show another product in the same dialog.
 */
#include "paper_view.h"

#include "db.h"
#include "paper_pictures.h"
#include "picture_button.h"
#include "shared_state.h"
#include "slip_paper.h"
#include "slip_paper_texts.h"
#include "twips.h"
#include "write_guard.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>

PaperView::PaperView(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("KtPaper"));
    setWindowTitle(QStringLiteral("専用伝票の紹介"));
    // Closing deletes the dialog, so any showing after a close builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFont(pGothic(9));
    setFixedSize(tw(7800), tw(8640));

    Ltitle = new QLabel(this);
    Ltitle->setObjectName(QStringLiteral("Ltitle"));
    Ltitle->setAlignment(Qt::AlignCenter);
    Ltitle->setFont(pGothic(12, true));
    Ltitle->setGeometry(twRect(120, 120, 7560, 420));

    PaperPic = new QLabel(this);
    PaperPic->setObjectName(QStringLiteral("PaperPic"));
    PaperPic->setAlignment(Qt::AlignCenter);
    PaperPic->setFrameShape(QFrame::Box);
    PaperPic->setGeometry(twRect(120, 600, 7560, 4920));

    txtContents = new QPlainTextEdit(this);
    txtContents->setObjectName(QStringLiteral("txtContents"));
    txtContents->setReadOnly(true);
    txtContents->setGeometry(twRect(120, 5640, 7560, 1920));

    auto* close = new PictureButton(QStringLiteral("閉じる"), QStringLiteral("close"), this);
    close->setObjectName(QStringLiteral("cmd閉じる"));
    close->setFont(pGothic(9));
    close->setGeometry(twRect(6720, 7680, 960, 840));
    connect(close, &PictureButton::clicked, this, &QDialog::close);

    // An empty model code is replaced by the first product of the loaded texts, and the shared
    // value keeps that code.
    if (G.gPaper型番.isEmpty()) G.gPaper型番 = loadSlipPaperTexts(G.gAppDir).products.first().model;
    SetContents(G.gPaper型番);

    // Centres the dialog on the primary screen's available area; without a screen it stays where
    // Qt places it.
    if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
}

void PaperView::SetContents(const QString& model)
{
    // The folder's words were reported when the company screen loaded them.
    const SlipPaperTexts texts = loadSlipPaperTexts(G.gAppDir);
    const PaperProduct& p = texts.product(model);
    Ltitle->setText(p.title);

    // A picture file of the folder (a dealer's photograph), else the program's drawing.
    QImage image;
    // An empty path or a file that cannot be read leaves the image null, and the drawn picture is
    // used instead.
    if (const QString file = paperPictureFile(G.gAppDir, p.model); !file.isEmpty()) QImageReader(file).read(&image);
    if (image.isNull()) image = drawPaperPicture(p);
    const QSize room = PaperPic->contentsRect().size();
    PaperPic->setPixmap(QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));

    QList<PriceTier> tiers;
    // If the catalogue cannot be read, tiers stay empty and the description is shown without the
    // price section.
    RunRead(QStringLiteral("伝票価格表"), [&] {
        Db data = Db::open(G.gDataFile, DbKind::Data);
        tiers = PriceTiers(data, p.model);
    });
    QString text = p.description;
    if (!tiers.isEmpty()) text += QStringLiteral("\n\n数量と単価\n") + PriceTierText(tiers);
    txtContents->setPlainText(text);
}

#include "moc_paper_view.cpp"
