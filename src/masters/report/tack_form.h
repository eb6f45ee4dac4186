#pragma once
// タックシール印字位置指定: the label at which the next address-label print
// starts on its first sheet, so that a partly used sheet can be used up.
// Twelve cells laid out as the sheet (two across, six down); the cell of the
// current start position is green, the others white. A click on a cell makes
// it the start position (the value the form was shown for, which the owner
// keeps and which outlives the form). The form is modeless: the customer
// screen stays usable beside it; 閉じる closes it.
#include <QColor>
#include <QList>
#include <QWidget>
#include <cstdint>

class PictureButton;
class QFrame;

class TackForm2601 : public QWidget {
    Q_OBJECT
public:
    // A window of its own, above its owner's window and centred on it.
    TackForm2601(QWidget* owner, std::int16_t& start);

    static constexpr int kCells = 12;
    // Cell k (0 top left, 1 top right, ... 11 bottom right).
    QFrame* cell(int k) const { return tacks.at(k); }
    PictureButton* closeButton() const { return cmd閉じる; }
    // Highlights cell k alone (a value outside 0 to 11 highlights none).
    void showStart(int k);

    static const QColor& chosenColor();

private:
    void tackClicked(int k);

    std::int16_t* start_;
    QList<QFrame*> tacks;
    PictureButton* cmd閉じる = nullptr;
};

// オプション of the customer screen's print choice: shows the form on the
// label position now chosen (start, which each click sets). Only one is
// shown at a time: while one is open it is brought to the front.
void ShowTackForm2601(QWidget* owner, std::int16_t& start);
// The form now shown, or nullptr.
TackForm2601* openTackForm2601();
