#include "button_row.h"

#include "picture_button.h"
#include "twips.h"

#include <QLabel>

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
    if (auto* b = screen->findChild<PictureButton*>(name); b && b->isEnabled()) b->click();
    return true;
}
