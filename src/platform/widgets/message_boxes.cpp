#include "message_boxes.h"

#include "form_layout.h"

#include <QApplication>
#include <QMessageBox>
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

    box.exec();

    const QAbstractButton* clicked = box.clickedButton();
    if (ok) return MsgAnswer::Ok;
    return clicked == yes ? MsgAnswer::Yes : MsgAnswer::No;
}

void installMessageBoxes() { setMessageSeam(&execMessageBox); }
