#include "button_row.h"

#include <algorithm>

#include "inputs.h"
#include "picture_button.h"
#include "twips.h"

#include <QApplication>
#include <QLabel>

QList<ButtonDef> inKeyOrder(QList<ButtonDef> defs)
{
    auto order = [](const ButtonDef& d) {
        const QString key = QString::fromUtf16(d.key);
        if (key.isEmpty()) return 0;
        return key.startsWith(QLatin1Char('F')) ? key.mid(1).toInt() : 13;
    };
    std::stable_sort(defs.begin(), defs.end(), [&](const ButtonDef& a, const ButtonDef& b) { return order(a) < order(b); });
    return defs;
}

QList<PictureButton*> addButtonRow(QWidget* parent, const QList<ButtonDef>& defs, int x, int y, int w, int h, int step)
{
    QList<PictureButton*> made;
    for (const ButtonDef& d : defs) {
        auto* b = new PictureButton(QString::fromUtf16(d.caption), QString::fromLatin1(d.picture), parent);
        b->setObjectName(QString::fromUtf16(d.name));
        b->setGeometry(twRect(x, y, w, h));
        const QString key = QString::fromUtf16(d.key);
        if (!key.isEmpty()) {
            auto* l = new QLabel(key, parent);
            l->setAlignment(Qt::AlignCenter);
            l->setGeometry(twRect(x, y + h + 30, w, 240));
        }
        made << b;
        x += step;
    }
    return made;
}

bool pressButton(QWidget* screen, const QString& name)
{
    // A key acts as a click, which takes the focus from the box being
    // edited: the box takes what was typed in it first, so that the command
    // acts on what the box shows. A box that refuses it has told the
    // operator, and the command does not run.
    if (auto* box = qobject_cast<EditBox*>(QApplication::focusWidget()); box && screen->isAncestorOf(box))
        if (!box->takeInput()) return true;
    if (auto* b = screen->findChild<PictureButton*>(name); b && b->isEnabled()) b->click();
    return true;
}
