#pragma once
// The product view "KtPaper" ("専用伝票の紹介"): the title, picture and
// description of one slip-paper product, with its prices by quantity from
// the catalogue of the current data file. Modeless, without a close box:
// its 閉じる button (or Esc) closes it.
//
// The picture is the program folder's "<model code>D.png"; when the folder
// has none, the program draws the product's picture itself.
#include <QDialog>

class QLabel;
class QPlainTextEdit;

class PaperView : public QDialog {
    Q_OBJECT
public:
    // Shows the product of G.gPaper型番; an empty model code shows the
    // sales-slip product (and becomes its model code).
    explicit PaperView(QWidget* parent = nullptr);

    // Fills the title, the picture and the description for a model code;
    // a code the view does not know shows the sales-slip product.
    void SetContents(const QString& model);

    QLabel* titleLabel() const { return Ltitle; }
    QLabel* picture() const { return PaperPic; }
    QPlainTextEdit* contents() const { return txtContents; }

private:
    QLabel* Ltitle = nullptr;
    QLabel* PaperPic = nullptr;
    QPlainTextEdit* txtContents = nullptr;
};
