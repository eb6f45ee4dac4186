#pragma once
// The parts every list screen (売上一覧, 請求一覧, 入金一覧, 見積一覧) builds
// alike, besides its period bar (period_bar.h) and its print choices
// (print_panel.h): the grey face, the list grid over its work table, the
// reading panel over the grid, and the read-only columns of the list.
#include "bound_grid.h"
#include "button_row.h"

#include <QString>

class BusyPanel;
class QWidget;

// The light grey face of the list screens.
void paintListFace(QWidget* screen);

// The list grid (objectName name) at its place in twips; writeSubject names
// the list in a failed write's message. The screen sees the grid's events
// (its event filter). A read-only grid takes no typed key at all.
BoundGrid* addListGrid(QWidget* screen, const QString& name, const QString& writeSubject, int x, int y, int w, int h,
                       bool readOnly);

// The panel "lblMsg" that says the list is being read, centred over the grid.
BusyPanel* addReadingPanel(QWidget* screen, QWidget* grid);

// A column the operator only reads, without the input method.
GridColumn listColumn(const QString& field, const QString& caption, int width, bool hidden = false);
// An amount column of the list: exact, in the number format, right-aligned.
GridColumn amountColumn(const QString& field, const QString& caption, int width, const QString& format, bool hidden = false);

// The list's button bar (button_row.h) in the list screens' face: 9.75-point
// captions, buttons that take the focus on a click only.
void addListButtonBar(QWidget* screen, const QList<ButtonDef>& buttons, int x, int y, int w, int h, int step);
