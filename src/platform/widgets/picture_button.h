#pragma once
// Picture buttons: a push button with a picture above its caption (beside
// it, when the button is too low for both, as in a choice panel), drawn as
// a raised 3-D button in a flat back colour (#C0C0C0 unless set), caption in
// ＭＳ Ｐゴシック 11.25 pt. A mouse click, Space, or Enter while it has the
// focus presses it; "&" in the caption gives it an Alt shortcut.
//
// The pictures are the program's own, drawn in code: pictureIcon("save")
// and so on. An unknown name gives a plain grey square.
#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QStringList>

// Names of the pictures the program draws.
QStringList pictureNames();
bool hasPicture(const QString& name);
// A scalable icon of the picture; `size` is the size it reports as its own.
QIcon pictureIcon(const QString& name, int size = 32);

class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);
    PictureButton(const QString& caption, const QString& picture, QWidget* parent = nullptr);

    void setPicture(const QString& name);
    QString picture() const { return picture_; }

    void setBackColor(const QColor& color);
    QColor backColor() const { return back_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QSize captionSize() const;
    bool sideBySide() const;
    QRect pictureRect() const;
    QRect captionRect() const;

    QString picture_;
    QColor back_{0xC0, 0xC0, 0xC0};
};
