#pragma once
// The payment list screen "NyukinList": the payments received over a
// period, of one customer or of all (payment-slip rows and payments taken
// on sales slips), each with the customer's balance after it, their total,
// the month buttons, opening the slip of a row, the customer lookups, the
// hand-over it receives from the payment slip screen, and the print choice
// of the list report rpt入金一覧.
//
// The list lives in the work table w入金一覧 (payment_list.h); the grid
// only shows it. The customer is always chosen as a code: two customers
// may share a name.
//
// The code is split by concern:
//   nyukin_list_layout.cpp    the controls (the kit's period bar, list grid and print
//                             panels), the keys
//   nyukin_list_commands.cpp  reading, clearing, the period, the customer,
//                             opening a row's slip, hand-overs, printing
#include "list_print.h"
#include "payment_list.h"
#include "list_screen.h"

#include <cstdint>
#include <optional>

class ComboBox;
class NumberBox;

class PaymentListScreen : public ListScreen {
public:
    PaymentListScreen();

    // The grid's columns, by index.
    enum Col { kチェック = 0, k日付, k表示日付, k顧客コード, k名称, k金種, k入金額, k残高, k伝票番号, k伝票区分 };

    // --- Controls, for the program's code and its tests ---
    ComboBox* customerBox() const { return cmb顧客名; }
    ComboBox* orderBox() const { return cmb表示順; }
    NumberBox* totalBox() const { return txt合計; }
    BoundGrid* grid() const { return Grid明細; }
    QFrame* printPanel() const { return SelEnt; }

    // --- Procedures of the screen ---
    void FormInit() override;
    // Empties the list and the period, "日付順", a fresh name list.
    void Clear入金一覧();
    void clearList() override { Clear入金一覧(); }
    void AddCmd顧客名in入金一覧();
    // Reads the list of the period, customer and order on the screen.
    void Read入金一覧();
    // 読込: the same with the reading panel shown.
    void cmd読込();
    // Prints (false) or previews (true) the list as the last reading left it.
    void Prn入金一覧(bool preview);
    // What the last print of the list printed.
    const ListPrintHeader& printedList() const { return printedList_; }
    // 伝票: the slip of the current row on its screen.
    void cmd伝票();

    // The customer the list is read for, into code: none for an empty name
    // box; the chosen customer while the box shows its name; otherwise the
    // customer of the typed name (0, an empty list, when none bears it).
    // False when 顧客マスタ cannot be read (the operator has been told).
    bool customerCode(std::optional<CustomerCode>& code);

protected:
    void loaded() override;
    void onActivate() override;
    bool handOverWaiting() const override;

private:
    // nyukin_list_layout.cpp
    void buildTop();
    void applyDateForm();
    bool escapeKey() override;
    bool fieldKey(QKeyEvent* e) override;

    // nyukin_list_commands.cpp
    void connectButtons();
    void stepMonth(int n) override;
    void lookUp(bool byKana);
    void printChoice(int index);

    ComboBox* cmb顧客名 = nullptr;
    ComboBox* cmb表示順 = nullptr;
    NumberBox* txt合計 = nullptr;
    BoundGrid* Grid明細 = nullptr;
    QFrame* SelEnt = nullptr;
    QWidget* totalFrame_ = nullptr;

    // The customer last chosen from the list, a lookup or a hand-over; it
    // stands while the name box shows that name.
    ListCustomerChoice* chosen_ = nullptr;
    ListPrintHeader printedList_;
};
