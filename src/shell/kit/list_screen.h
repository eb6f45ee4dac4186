#pragma once
// The parts every list screen (売上一覧, 請求一覧, 入金一覧, 見積一覧) builds
// alike, besides its period bar (period_bar.h) and its print choices
// (print_panel.h): the grey face, the list grid over its work table, the
// reading panel over the grid, the read-only columns of the list, the
// customer name choice of a list read for a customer code, and ListScreen,
// the base of the kind (its period, keys, navigation buttons and Esc).
#include "bound_grid.h"
#include "button_row.h"
#include "customer_table.h"
#include "function_keys.h"
#include "screen.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>

class BusyPanel;
class ComboBox;
class DateBox;
class Db;
class PeriodBar;
class PictureButton;
class QFrame;
class QKeyEvent;
class QWidget;
struct PeriodBarShape;

// The light grey face of the list screens.
void paintListFace(QWidget* screen);

// The list grid (objectName name) at its place in twips; writeSubject names
// the list in a failed write's message. The input method is off whenever
// the grid has the focus. A read-only grid takes no typed key at all.
BoundGrid* addListGrid(QWidget* screen, const QString& name, const QString& writeSubject, int x, int y, int w, int h,
                       bool readOnly);

// The panel "lblMsg" that says the list is being read, centred over the grid.
BusyPanel* addReadingPanel(QWidget* screen, QWidget* grid);

// A column the operator only reads, without the input method.
GridColumn listColumn(const QString& field, const QString& caption, int width, bool hidden = false);
// An amount column of the list: exact, in the number format, right-aligned.
GridColumn amountColumn(const QString& field, const QString& caption, int width, const QString& format, bool hidden = false);

// Where a list screen's button bar stands (twips): the first button's
// corner, a button's size, the step from one to the next; whether it has
// 読込 (cmd_ENT, first) and the caption of メニュー.
struct ListBarShape {
    int x, y, w, h, step;
    bool withRead = true;
    const char16_t* menuCaption = u"メニュー";
};

// The list's button bar (button_row.h) in the list screens' face: 9.75-point
// captions, buttons that take the focus on a click only; in key order, the
// screen's own buttons and the ones every list screen has (読込 where the
// shape says, 戻る F1, メニュー F2, 印刷 F7, クリア F9, 閉じる ESC).
void addListButtonBar(QWidget* screen, const QList<ButtonDef>& own, const ListBarShape& shape);

// The customer name box of a list read for a customer code (売上一覧,
// 入金一覧): the names of every customer that has one, each standing for its
// code. The customer chosen from the list, by a lookup or by a hand-over
// stands while the box shows its name: two customers may share a name.
class ListCustomerChoice : public QObject {
public:
    // Owned by the box; a pick from its list is a choice.
    explicit ListCustomerChoice(ComboBox* box);

    // The names of 顧客マスタ as the box's list (the box's text goes with the
    // old list). False, the box keeping what it held, when they cannot be
    // read (the operator is told) or there are none.
    bool readNames();
    void choose(CustomerCode code, const QString& name);
    void forget() { chosen_.reset(); }
    // The chosen customer's code while the box shows its name; none for an
    // empty box or another name.
    std::optional<CustomerCode> shownCode() const;

private:
    ComboBox* box_;
    std::optional<NamedCustomer> chosen_;
};

// The base of the list screens: the form with its title and size, the
// period bar and its month buttons, the reading panel, the function-key
// table, the navigation buttons, Esc, the end date's keys and the writes
// and reads of the list's work table. A screen of the kind derives from it,
// builds its controls with makePeriod() among them, and steps its period in
// stepMonth().
class ListScreen : public Screen {
public:
    // The list screens' light grey face (paintListFace) unless greyFace is false.
    ListScreen(const QString& formName, const QString& title, int widthTwips, int heightTwips, bool greyFace = true);

    // --- Controls, for the program's code and its tests ---
    DateBox* startBox() const { return txt開始; }
    DateBox* endBox() const { return txt終了; }
    BusyPanel* readingPanel() const { return lblMsg; }
    PictureButton* button(const QString& name) const;

    // 前月 and 次月 (stepMonth -1 and 1).
    void cmdMonBef() { stepMonth(-1); }
    void cmdMonNext() { stepMonth(1); }

    // The screen's first settings, and the empty list (procedures of the
    // screen, which loading runs).
    virtual void FormInit() = 0;
    virtual void clearList() = 0;

protected:
    // Loading: FormInit, the list emptied, the caption with the company's
    // name, then what the screen does once loaded (loaded). A screen loaded
    // with a hand-over waiting for its activation leaves emptying the list
    // (and reading its choices) to the activation, which reads the
    // hand-over too: what could not be read is told once.
    void onLoad() final;
    virtual void loaded() {}
    // Whether a hand-over waits for the activation (the screen's onActivate reads it).
    virtual bool handOverWaiting() const { return false; }
    // The list emptied now when loading left it to the activation: the
    // first thing onActivate does on a screen that takes hand-overs.
    void clearListLeftByLoading();
    // Keys: the function-key table first, then Esc (escapeKey), then the
    // screen's own boxes (fieldKey).
    bool previewKey(QKeyEvent* e) final;
    // Esc when no function key took it; by default escape().
    virtual bool escapeKey() { return escape(); }
    // Any other key: true when the screen took it, false to leave it to the
    // focused control.
    virtual bool fieldKey(QKeyEvent* e) = 0;
    // The period bar of the shape, its month buttons stepping the period.
    void makePeriod(const PeriodBarShape& shape);
    // 前月 (n = -1) and 次月 (n = 1).
    virtual void stepMonth(int n) = 0;
    // The buttons every list screen has: 戻る (cmd戻る), メニュー (cmdメニュー;
    // the menu is shown over the screen, or without pushing it when
    // menuPushes is false), 閉じる (cmd閉じる) and the hint (cmdHint).
    void connectNavigation(bool menuPushes = true);
    // Esc: an open calendar of the period takes it (false); else the first
    // shown panel of `panels` is closed with the focus on `focus`; else the
    // screen is unloaded.
    bool escape(std::initializer_list<QFrame*> panels = {}, QWidget* focus = nullptr);
    // The end date's keys (its calendar closed): Enter runs `entered`, Down
    // moves to `down`, Left back to the start date. False for any other key
    // or when the end date has not the focus.
    bool endDateKey(const QKeyEvent* e, QWidget* down, const std::function<void()>& entered);
    // A write to (a read of) the list's work table on the work file; a
    // failure is told as a failed write (read) of `what`, and false.
    bool writeWork(const QString& what, const std::function<void(Db&)>& write);
    bool readWork(const QString& what, const std::function<void(Db&)>& read);
    // A reading of the list that failed (the operator told): the list's
    // work table emptied by clearWork where the work file lets it, and the
    // grid showing no rows whatever an earlier reading left in it, so that
    // no earlier list stands under the period now shown.
    void listReadFailed(BoundGrid* grid, const std::function<void(Db&)>& clearWork);

    // The function keys: the screen's own, and those of every list screen:
    // F1 戻る, F2 メニュー, and F9 クリア (the list emptied, the focus on
    // `clearedFocus`).
    void setListKeys(std::vector<FunctionKey> own, QWidget* clearedFocus);
    PeriodBar* period_ = nullptr;
    DateBox* txt開始 = nullptr;
    DateBox* txt終了 = nullptr;
    BusyPanel* lblMsg = nullptr;

private:
    QString title_;
    // The function keys, each with its button and what a click does.
    FunctionKeys keys_;
    // Loading left emptying the list to the activation.
    bool listLeft_ = false;
};
