#pragma once
// The payment slip screen "Nden": every payment received on one date, one
// grid row per payment (customer, payment kind, amount, discount tick), the
// day's total and count, and the commands that read, save and delete the
// day, step from day to day, put a looked-up customer into a row and hand
// a row's customer over to the payment list and the sales list.
//
// The grid edits the work table w入金伝票 in place; the screen gathers it
// into a 入金伝票 value for the payment code (payment_slip.h) and shows
// what comes back.
//
// The code is split by concern:
//   nden_layout.cpp    where the controls stand, the date form, the tab chain
//   nden_grid.cpp      the grid's columns, cell rules, keys, totals, 行削除
//   nden_commands.cpp  the buttons and keys, reading, saving, deleting,
//                      clearing, the day steps, lookups, hand-overs, load
//                      and activation
#include "payment_slip.h"
#include "screen.h"

#include <QDate>
#include <optional>
#include <utility>

class BoundGrid;
class BusyPanel;
class DateBox;
class NumberBox;
class PictureButton;
class QLabel;

class PaymentSlipScreen : public Screen {
public:
    PaymentSlipScreen();

    // The grid's columns, by index.
    enum Col { k行番号 = 0, kチェック, k顧客コード, k名称, k金種, k入金額, k値引き };

    // --- Controls, for the program's code and its tests ---
    DateBox* dateBox() const { return txt日付; }
    BoundGrid* grid() const { return Grid入金; }
    NumberBox* totalBox() const { return txt合計; }
    NumberBox* countBox() const { return num入金件数; }
    BusyPanel* readingPanel() const { return lblMsg; }
    PictureButton* button(const QString& name) const;

    // --- Procedures of the screen ---
    void FormInit();
    // Empties the grid, today's date, fresh choice lists, no total.
    void Clear入金伝票();
    // Refills the name and payment-kind lists of the grid.
    void AddCmdin入金伝票();
    // Shows the grid's total and count.
    void Calc入金伝票();
    // Reads the slip of the date in the date box into the grid.
    void Read入金伝票();
    // 読込: the same with the reading panel shown.
    void cmd読込();
    void Entry入金伝票();
    void Delete入金伝票();
    void DeleteLine();
    void cmdMonBef();
    void cmdMonNext();

    // The slip on the screen as a value (the grid's rows from w入金伝票);
    // none when the work table cannot be read (the operator was told).
    std::optional<入金伝票> gatherSlip();
    // A customer chosen in a lookup, put into the current row as its own.
    void placeCustomer(CustomerCode code, const QString& name);

protected:
    void onLoad() override;
    void onActivate() override;
    bool previewKey(QKeyEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    // nden_layout.cpp
    void buildTop();
    void buildButtons();
    void applyDateForm();

    // nden_grid.cpp
    void buildGrid();
    void setGridColumns();
    bool cellBeforeUpdate(int row, int col, QVariant& v);
    void cellChanged(int row, int col);
    // The customer of the row's typed name: its code put in; a name no
    // customer bears emptied with the code (the cursor goes back to it);
    // false when the customers could not be read (told): the name stays
    // without a code and the cursor goes back to it, to be looked up again.
    bool lookUpName(int row);
    // Before a save: the names typed while the customers could not be read
    // are looked up again. False when a lookup failed again or found no
    // customer (the cursor on that name).
    bool lookUpUnreadNames();
    bool gridKey(QKeyEvent* e);
    bool gridChar(const QString& text);
    void applyGoBack();
    void moveToRow(int row, int col);

    // nden_commands.cpp
    void connectButtons();
    void dateLeft();
    void readShownDate();
    // Whether the date box names the day the grid holds, the day 登録 and
    // 削除 act on. When it names another (typed and not yet taken, or put
    // there without leaving the box), that day is read instead, after asking
    // when the grid holds unsaved input; kept, the input stays and the box
    // shows its day again. False in both cases: the command does not run.
    bool dayIsHeld();
    // The day whose payments could not be read, typed over the cleared grid
    // (unreadDate_): its stored payments are read and put after the typed
    // rows. True when it has none (the typed rows are the whole day, to be
    // saved as they are); false when it has some (shown, the operator told
    // to check them before saving) or the read failed again (told, the typed
    // rows kept).
    bool readDayKeepingTyped(const QDate& day);
    void stepDay(int days);
    void focusResult(const PaymentResult& r);
    void lookUpCustomer(bool byKana);
    // The customer and name a hand-over takes from the current row: its own,
    // or that of the nearest row above it that has one.
    std::optional<std::pair<CustomerCode, QString>> rowCustomer();
    void openPaymentList();
    void openSalesList();

    DateBox* txt日付 = nullptr;
    NumberBox* txt合計 = nullptr;
    NumberBox* num入金件数 = nullptr;
    BoundGrid* Grid入金 = nullptr;
    BusyPanel* lblMsg = nullptr;
    QLabel* Label3 = nullptr;
    QWidget* dateFrame_ = nullptr;
    QWidget* totalFrame_ = nullptr;

    // The date whose slip the grid holds (none after clearing): leaving the
    // date box reads a day only when it names another one, so that edits
    // are not lost by passing through the box.
    std::optional<QDate> readDate_;
    // The day whose read failed while the grid held no day's payments: what
    // is typed there is that day's, never saved over its stored payments
    // before they are read (readDayKeepingTyped).
    std::optional<QDate> unreadDate_;
    // The grid was edited since its day was read or cleared.
    bool edited_ = false;
    // A cell whose value was refused: the cursor goes back to it.
    std::optional<std::pair<int, int>> goBack_;
};
