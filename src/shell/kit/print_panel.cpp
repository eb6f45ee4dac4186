/*
 * Builds the two print panels that lie hidden over a list screen until shown. One is a choice
 * panel of three picture buttons, each handing its index to a callback. The other is an option
 * panel of radio buttons with start and close buttons, whose height follows the number of options.
 * Both are created hidden, and showPrintPanel brings one up with the focus set. PrintOptionPanel
 * keeps no pointers to its radio buttons: it finds them again by the object names it gave them, so
 * the name pattern in the constructor and in option() must stay alike.
 */
#include "print_panel.h"

#include "form_layout.h"
#include "picture_button.h"
#include "twips.h"

#include <QFrame>
#include <QLabel>
#include <QRadioButton>

QFrame* addPrintChoicePanel(QWidget* screen, const QString& name, const QString& buttonName, const PrintChoiceShape& shape,
                            std::function<void(int)> chosen)
{
    QFrame* panel = addPanel(screen, name, shape.x, shape.y, shape.width, shape.height);
    const struct {
        const char16_t* caption;
        const char* picture;
    } choices[] = {{u"印刷開始", "print"}, {u"印刷プレビュー", "search"}, {u"キャンセル", "close"}};
    // The indexes 0, 1 and 2 are the values of PrintChoice::kPrint, kPreview and kCancel, in the
    // order of the table above.
    for (int i = 0; i < 3; ++i) {
        // With the default buttonStep of 570, the buttons sit at y = 90, 660 and 1230 twips.
        PictureButton* b = addPictureButton(panel, QStringLiteral("%1_%2").arg(buttonName).arg(i), QString::fromUtf16(choices[i].caption),
                                            QString::fromLatin1(choices[i].picture), 90, 90 + i * shape.buttonStep,
                                            shape.buttonWidth, shape.buttonHeight);
        b->setFont(pGothic(shape.fontSize));
        // i is captured by value, so each button reports its own index, and the connection ends
        // with the panel.
        QObject::connect(b, &PictureButton::clicked, panel, [chosen, i] { chosen(i); });
    }
    panel->hide();
    return panel;
}

void showPrintPanel(QFrame* panel, QWidget* first)
{
    panel->show();
    // raise() lifts the panel above its sibling controls, which it is meant to cover.
    panel->raise();
    first->setFocus(Qt::OtherFocusReason);
}

PrintOptionPanel::PrintOptionPanel(QWidget* screen, const QString& name, int x, int y, const QStringList& options,
                                   const QString& optionName, std::function<void()> start, std::function<void()> close)
    : QObject(screen), optionName_(optionName)
{
    const int rows = static_cast<int>(options.size());
    // The height grows 480 twips per option: with two options it is 1260 + 960 = 2220.
    frame_ = addPanel(screen, name, x, y, 3900, 1260 + rows * 480);
    QLabel* heading = addLabel(frame_, QStringLiteral("印刷選択"), 150, 90, 3600, 360, QStringLiteral("Label2"));
    heading->setFont(pGothic(11, true));
    heading->setAlignment(Qt::AlignCenter);
    for (int i = 0; i < rows; ++i) {
        auto* r = new QRadioButton(options[i], frame_);
        r->setObjectName(QStringLiteral("%1_%2").arg(optionName).arg(i));
        r->setFont(pGothic(10.5));
        r->setGeometry(twRect(450, 570 + i * 480, 3150, 420));
    }
    // The last radio row ends at 510 + rows*480, so the buttons start 90 twips below it. They end
    // 120 twips above the panel's bottom edge.
    const int buttonsY = 600 + rows * 480;
    PictureButton* go = addPictureButton(frame_, QStringLiteral("cmd印刷開始"), QStringLiteral("印刷開始"), QStringLiteral("print"),
                                         300, buttonsY, 1560, 540);
    PictureButton* shut = addPictureButton(frame_, QStringLiteral("cmd選択閉じる"), QStringLiteral("閉じる"),
                                           QStringLiteral("close"), 2040, buttonsY, 1560, 540);
    for (PictureButton* b : {go, shut}) b->setFont(pGothic(9.75));
    QObject::connect(go, &PictureButton::clicked, frame_, [start] { start(); });
    QObject::connect(shut, &PictureButton::clicked, frame_, [close] { close(); });
    frame_->hide();
}

QRadioButton* PrintOptionPanel::option(int index) const
{
    // Gives null for an index with no radio button of that name.
    return frame_->findChild<QRadioButton*>(QStringLiteral("%1_%2").arg(optionName_).arg(index));
}

void PrintOptionPanel::show()
{
    // With no options, option(0) is null and nothing is checked.
    if (QRadioButton* first = option(0)) first->setChecked(true);
    showPrintPanel(frame_, frame_->findChild<PictureButton*>(QStringLiteral("cmd印刷開始")));
}
