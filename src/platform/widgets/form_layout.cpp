/*
 * Builds the controls of screens and dialogs at twip positions through twRect and tw, names each
 * one with its control name, and sets up the plain frame and centring of lookup dialogs. The add
 * functions only create and place controls, and addPanel builds on addGroup. setUpLookupDialog
 * applies setPlainDialogFrame, then fixes the size, font and palette. It also attaches a
 * CentreOnShow filter, owned by the dialog, which calls centreWindow on every Show event of that
 * dialog, over its parent's window when it has a parent.
 */
#include "form_layout.h"

#include "picture_button.h"
#include "twips.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {

// Centres its window each time the window is shown.
class CentreOnShow : public QObject {
public:
    // Parented to the window, so the filter is deleted with it; it is installed on that window
    // alone, so only that window's events reach it.
    explicit CentreOnShow(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The watched check keeps the filter to its own window; Show comes on each showing, so a
        // dialog opened again after its owner moved is centred anew.
        if (event->type() == QEvent::Show && watched == parent()) {
            auto* w = static_cast<QWidget*>(watched);
            centreWindow(w, w->parentWidget() ? w->parentWidget()->window() : nullptr);
        }
        // Returns false so the Show event still reaches the window.
        return false;
    }
};

}  // namespace

QFrame* addPanel(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    QFrame* f = addGroup(parent, name, x, y, w, h);
    // Filling the background is the only difference from addGroup: the panel paints its palette's
    // window colour over whatever lies beneath it.
    f->setAutoFillBackground(true);
    return f;
}

QFrame* addGroup(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    f->setGeometry(twRect(x, y, w, h));
    return f;
}

QLabel* addLabel(QWidget* parent, const QString& text, int x, int y, int w, int h, const QString& name)
{
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    l->setGeometry(twRect(x, y, w, h));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

TextBox* addTextBox(QWidget* parent, const QString& name, CharClass cls, int maxChars, int x, int y, int w, int h)
{
    auto* t = new TextBox(cls, maxChars, parent);
    t->setObjectName(name);
    t->setGeometry(twRect(x, y, w, h));
    return t;
}

ComboBox* addComboBox(QWidget* parent, const QString& name, bool listOnly, int x, int y, int w, int h)
{
    auto* c = new ComboBox(listOnly, parent);
    c->setObjectName(name);
    c->setGeometry(twRect(x, y, w, h));
    return c;
}

PictureButton* addPictureButton(QWidget* parent, const QString& name, const QString& caption, const QString& picture, int x,
                                int y, int w, int h)
{
    auto* b = new PictureButton(caption, picture, parent);
    b->setObjectName(name);
    b->setGeometry(twRect(x, y, w, h));
    return b;
}

void setPlainDialogFrame(QWidget* window)
{
    // CustomizeWindowHint: only the hints given are asked of the window
    // manager, so it draws no minimise or maximise button.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

void centreWindow(QWidget* window, const QWidget* over)
{
    // The screen of `over` is used only while `over` is visible, else the window's own screen, and
    // the primary screen last; with no screen at all the window is not moved.
    const QScreen* screen = over && over->isVisible() ? over->screen() : window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QRect around = over && over->isVisible() ? over->frameGeometry() : area;
    // Before the first showing the frame is not known yet: the window's
    // own size stands for it.
    QRect frame = window->frameGeometry();
    // When the reported frame is smaller than the client size, the client size is used, so the
    // centring is not off by half the window.
    if (frame.width() < window->width() || frame.height() < window->height()) frame.setSize(window->size());
    frame.moveCenter(around.center());
    // Keeps the frame inside the area: for an area 0..1919 wide and a frame 800 wide centred at x
    // 1700 (left 1300), the left becomes min(1300, 1919 - 800 + 1) = 1120; the outer max puts the
    // left edge at area.left() when the frame is wider than the area.
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() - frame.height() + 1)));
    window->move(frame.topLeft());
}

void setUpLookupDialog(QDialog* dialog, const QString& formName, const QString& caption, int widthTwips, int heightTwips)
{
    dialog->setObjectName(formName);
    dialog->setWindowTitle(caption);
    setPlainDialogFrame(dialog);
    // The size is fixed in pixels converted from twips, which together with the fixed-size frame
    // hint keeps the operator from resizing.
    dialog->setFixedSize(tw(widthTwips), tw(heightTwips));
    dialog->setFont(pGothic(9));
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    dialog->setPalette(pal);
    dialog->setAutoFillBackground(true);
    // The filter is owned by the dialog and needs no other reference.
    new CentreOnShow(dialog);
}
