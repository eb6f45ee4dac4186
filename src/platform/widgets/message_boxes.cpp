#include "message_boxes.h"

#include "form_layout.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

QString yesCaption() { return QStringLiteral("はい(&Y)"); }
QString noCaption() { return QStringLiteral("いいえ(&N)"); }

namespace {

QMessageBox::Icon boxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Texts come with the old CR LF line ends; a plain-text box breaks lines at LF.
QString plainLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

MsgAnswer execMessageBox(const MsgRequest& r)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return MsgAnswer::NotShown;

    QMessageBox box(QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    // After the modality, which sets the window's flags again.
    setPlainDialogFrame(&box);
    box.setIcon(boxIcon(r.icon));
    box.setWindowTitle(r.title);
    box.setTextFormat(Qt::PlainText);
    box.setText(plainLines(r.text));

    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* ok = nullptr;
    if (r.buttons == MsgButtons::YesNo) {
        yes = box.addButton(QMessageBox::Yes);
        no = box.addButton(QMessageBox::No);
        yes->setText(yesCaption());
        no->setText(noCaption());
        box.setDefaultButton(r.defaultYes ? yes : no);
        box.setEscapeButton(no);
    } else {
        ok = box.addButton(QMessageBox::Ok);
        ok->setText(QStringLiteral("OK"));
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }

    // The focus goes back where it was when the box came up: to the widget,
    // or, when it went meanwhile, to the nearest of its parents that takes
    // the focus. A cell's editor closes as the box takes the focus: its grid
    // takes the focus back.
    QWidget* was = QApplication::focusWidget();
    for (QWidget* w = was ? was->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(w)) {
            was = w;
            break;
        }
    }
    QList<QPointer<QWidget>> focusPath;
    for (QWidget* w = was; w; w = w->parentWidget()) focusPath << w;
    box.exec();
    for (const QPointer<QWidget>& w : focusPath) {
        if (!w || w->focusPolicy() == Qt::NoFocus || !w->isVisible() || !w->isEnabled()) continue;
        w->setFocus(Qt::OtherFocusReason);
        break;
    }

    const QAbstractButton* clicked = box.clickedButton();
    if (ok) return MsgAnswer::Ok;
    return clicked == yes ? MsgAnswer::Yes : MsgAnswer::No;
}

void installMessageBoxes() { setMessageSeam(&execMessageBox); }
