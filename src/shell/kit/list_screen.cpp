#include "list_screen.h"

#include "busy_panel.h"
#include "picture_button.h"
#include "twips.h"

#include <QPalette>
#include <QWidget>

void paintListFace(QWidget* screen)
{
    QPalette p = screen->palette();
    p.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    screen->setPalette(p);
    screen->setAutoFillBackground(true);
}

BoundGrid* addListGrid(QWidget* screen, const QString& name, const QString& writeSubject, int x, int y, int w, int h,
                       bool readOnly)
{
    auto* grid = new BoundGrid(screen);
    grid->setObjectName(name);
    grid->setWriteSubject(writeSubject);
    grid->setGeometry(twRect(x, y, w, h));
    if (readOnly) {
        grid->setReadOnlyGrid(true);
        grid->keyPress = [](const QString&) { return true; };  // typing changes nothing
    }
    grid->installEventFilter(screen);
    return grid;
}

BusyPanel* addReadingPanel(QWidget* screen, QWidget* grid)
{
    auto* panel = new BusyPanel(screen);
    panel->setObjectName(QStringLiteral("lblMsg"));
    panel->setCentredOver(grid);
    return panel;
}

GridColumn listColumn(const QString& field, const QString& caption, int width, bool hidden)
{
    GridColumn c = GridColumn::of(field, caption, width);
    c.hidden = hidden;
    c.readOnly = true;
    c.japaneseInput = false;
    return c;
}

GridColumn amountColumn(const QString& field, const QString& caption, int width, const QString& format, bool hidden)
{
    GridColumn c = listColumn(field, caption, width, hidden);
    c.currency = true;
    c.numberFormat = format;
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

void addListButtonBar(QWidget* screen, const QList<ButtonDef>& buttons, int x, int y, int w, int h, int step)
{
    for (PictureButton* b : addButtonRow(screen, buttons, x, y, w, h, step)) {
        b->setFont(pGothic(9.75));
        b->setFocusPolicy(Qt::ClickFocus);
    }
}
