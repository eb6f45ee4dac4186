#pragma once
// The words around the slip-paper catalogue: who the order sheet is
// addressed to, the notes under the order grid, and the title, picture and
// description of each product in the product view.
//
// They lie in the program folder beside the products' pictures, in the file
// "slip-paper.json" (UTF-8), so that a dealer can put in his own: the
// program carries the same words and uses them when the file is missing.
// The pictures are "<model code>D.png" in the program folder (the program
// draws its own when a file is missing).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

inline constexpr const char16_t* kSlipPaperTextsFile = u"slip-paper.json";

struct PaperProduct {
    QString model;        // the model code of 伝票価格表
    QString title;        // its kind and model code, over the picture
    QString picture;      // how the program draws it: "slip3", "slip4", "invoice", "statement", "envelope"
    QString description;  // paper, size, imprint, and for invoice forms the titles printed on them
};

struct OrderAddressee {
    QString name;          // the company name, without the honorific
    QStringList contact;   // three lines
};

struct SlipPaperTexts {
    // The lines under the order grid after its first, fixed line: prices
    // may change, they include shipping and tax, how to order and pay.
    QStringList notes;
    OrderAddressee distributor;  // addressee of rpt伝票発注用紙
    OrderAddressee seller;       // addressee of rptピコット伝票発注用紙
    // The products the view knows; the first is the sales-slip form, shown
    // for a model code the view does not know.
    QList<PaperProduct> products;

    // The product of a model code, or the first one.
    const PaperProduct& product(const QString& model) const;
};

// The words the program carries.
SlipPaperTexts builtInSlipPaperTexts();

// The words of the program folder's file. A folder without the file gives
// the program's own words. A file that cannot be read or is not of the
// form gives the program's own words too, and *error says why; a part the
// file lacks is taken from the program's own words.
SlipPaperTexts loadSlipPaperTexts(const QString& appDir, QString* error = nullptr);

// The file's content for a set of words.
QByteArray slipPaperTextsJson(const SlipPaperTexts& texts);

// The picture file of a product: appDir + model code + "D.png"; empty text
// for an empty model code or one that would name another folder.
QString paperPictureFile(const QString& appDir, const QString& model);
