#pragma once
// What the master screens share: the bar of a master table screen (codes,
// products) and its keys, Esc on a screen that edits grids, and the tab
// pages of a tabbed screen (the company screen, maintenance) with their hint
// buttons.
#include "function_keys.h"

#include <QString>

#include <functional>
#include <initializer_list>

class BoundGrid;
class PictureButton;
class QRect;
class QTabWidget;
class QWidget;
class Screen;

// What the buttons of a master table screen's bar do on that screen.
struct MasterCommands {
    std::function<void()> read, save, removeRows;
    std::function<void()> print;  // none: the bar has no 印刷
    std::function<void()> clear;
};

// The bar of a master table screen at the top left: 読込, 戻る (F1),
// ﾒﾆｭｰ (F2), 登録 (F5), 行削除 (F6), 印刷 (F7, only with a print command),
// クリア (F9) and 閉じる (ESC), then the hint button "cmdHint". 戻る,
// ﾒﾆｭｰ, 閉じる and the hint do what they do on every screen; the others
// run the screen's commands.
void addMasterBar(Screen* screen, const MasterCommands& commands);

// The keys of a master screen's bar: F1 戻る, F2 メニュー, F5 登録, F6 削除,
// F7 印刷 (only withPrint) and F9 クリア press their buttons; Esc as
// escapeClosesScreen with the screen's grid.
FunctionKeys masterKeys(Screen* screen, const BoundGrid* grid, bool withPrint = false);

// Esc on a screen that edits grids: while a cell of one of them is being
// edited the key is left to the grid, whose editor ends the edit; otherwise
// the screen closes.
FunctionKey escapeClosesScreen(Screen* screen, std::initializer_list<const BoundGrid*> grids);

// The screen's tab control "SSTab1" at r.
QTabWidget* addTabs(QWidget* screen, const QRect& r);
// A page of the tabs, named `name`, with `caption` on its tab.
QWidget* addTabPage(QTabWidget* tabs, const QString& name, const QString& caption);
// A hint button on a page; a click on it leaves the focus where it is.
PictureButton* addPageHint(QWidget* page, const QString& name, const QRect& r);
