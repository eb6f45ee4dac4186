#pragma once
// The print choices of the list screens, as panels lying over the screen,
// hidden until a print button shows them:
//   - the choice panel: 印刷開始 (print), 印刷プレビュー (preview) and
//     キャンセル, picture buttons named <buttonName>_0 to _2, one under the
//     other; a click hands its index to the screen;
//   - the option panel: the heading "印刷選択", one option per printout
//     (radio buttons <optionName>_0, _1, ...), 印刷開始 (cmd印刷開始) and
//     閉じる (cmd選択閉じる).
// The screen decides what each choice prints and where the focus goes after.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QFrame;
class QRadioButton;
class QWidget;

// The choice panel's buttons, by index.
namespace PrintChoice {
enum : int { kPrint = 0, kPreview = 1, kCancel = 2 };
}

// Places of a choice panel on its screen, in twips, and its buttons' font.
struct PrintChoiceShape {
    int x = 0, y = 0, width = 2700, height = 1830;
    int buttonStep = 570, buttonWidth = 2520, buttonHeight = 510;
    double fontSize = 9.75;
};

QFrame* addPrintChoicePanel(QWidget* screen, const QString& name, const QString& buttonName, const PrintChoiceShape& shape,
                            std::function<void(int)> chosen);

// Shows a panel over everything else on its screen with the focus on first.
void showPrintPanel(QFrame* panel, QWidget* first);

class PrintOptionPanel : public QObject {
public:
    // The panel at (x, y) of the screen (twips), the options under the
    // heading; start runs on 印刷開始, close on 閉じる.
    PrintOptionPanel(QWidget* screen, const QString& name, int x, int y, const QStringList& options,
                     const QString& optionName, std::function<void()> start, std::function<void()> close);

    QFrame* frame() const { return frame_; }
    QRadioButton* option(int index) const;
    // Shows the panel with the first option chosen and the focus on 印刷開始.
    void show();

private:
    QFrame* frame_ = nullptr;
    QString optionName_;
};
