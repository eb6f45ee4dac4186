#pragma once
// A row of picture buttons as the working screens have them, each with the
// name of its function key under it, and pressing a named button from the
// screen's key table.
#include <QList>
#include <QString>

class PictureButton;
class QWidget;

struct ButtonDef {
    const char16_t* name;     // the control name ("cmd登録")
    const char16_t* caption;  // "登録"
    const char* picture;      // "save"
    const char16_t* key = u"";  // shown under the button ("F5"); empty: none
};

// The buttons in the order of their keys: those without a key first, then
// F1 to F12, then ESC; buttons of one key keep their order.
QList<ButtonDef> inKeyOrder(QList<ButtonDef> defs);

// Lays the buttons out from (x, y) in twips, each w × h, one step apart.
QList<PictureButton*> addButtonRow(QWidget* parent, const QList<ButtonDef>& defs, int x, int y, int w, int h, int step);

// Clicks the named button of the screen when it is enabled, after the box
// of the screen being edited has taken what was typed in it (as a click on
// the button would make it do); always true, so that the key that asked for
// it is taken.
bool pressButton(QWidget* screen, const QString& name);
