#pragma once
// The sales list screen "UriageList": the customer-ledger rows of one
// customer (or of all customers) over a period with the list's seven
// figures, the month buttons, the customer lookups, opening the sales slip
// or the payments of a row, the hand-over it receives (Open売上一覧), the
// print choice of the list report rpt売上一覧 and the invoice choice.
//
// The list lives in the work table w売上一覧 (sales_list.h); the grid only
// shows it. The customer is always chosen as a code: two customers may
// share a name, and a name is never looked up as text.
//
// The code is split by concern:
//   uriage_list_layout.cpp    the controls (the kit's period bar, list grid and print
//                             panels), the keys
//   uriage_list_commands.cpp  reading, clearing, the period, the customer,
//                             opening a row's slip, hand-overs, printing
#include "invoice_data.h"
#include "list_print.h"
#include "sales_list.h"
#include "list_screen.h"

#include <cstdint>
#include <optional>

class ComboBox;
class NumberBox;

class SalesListScreen : public ListScreen {
public:
    SalesListScreen();

    // The grid's columns (the columns of w売上一覧), by index.
    enum Col {
        k顧客コード = 0, k日付, k伝票番号, k伝票区分, k行番号, k担当者, k商品コード, k商品名, k単位, k数量, k単価,
        k金額, k入金額, k残高, k伝票名
    };

    // --- Controls, for the program's code and its tests ---
    ComboBox* customerBox() const { return cmb顧客名; }
    // The figure boxes by control name ("txt繰越", "txt売上計", "txt税計",
    // "txt入金額", "txt入金値引", "txt残高", "txt伝票枚数").
    NumberBox* figureBox(const QString& name) const;
    BoundGrid* grid() const { return Grid売上一覧; }
    QFrame* printPanel() const { return SelEnt; }
    QFrame* invoicePanel() const { return Cn請求書印刷; }
    // The hidden customer code as text ("" none yet, "0" all customers) and closing day.
    QString customerCode() const { return code_ ? QString::number(*code_) : QString(); }
    int closingDay() const { return 締日_; }

    // --- Procedures of the screen ---
    void FormInit() override;
    void AddCmd顧客名to売上一覧();
    // Empties the list, the period and the figures, closing day 0, a fresh
    // name list; the customer code stays.
    void Clear売上一覧();
    void clearList() override { Clear売上一覧(); }
    // Empties the list and the figures only.
    void Clear売上一覧日付顧客なし();
    // Fills an empty period from the closing day; false (told, the focus
    // on the box) when a date is still missing.
    bool chk売上一覧();
    // Reads the list and its figures for the customer code and the period
    // shown, with the reading panel up. A read that fails is told and
    // leaves the list and the figures empty.
    void Read売上一覧();
    // 読込: the customer of the code loaded, the period completed, read.
    void cmd読込();
    // 伝票: the sales slip or the payments of the current row.
    void cmd売上伝票();
    // Prints (false) or previews (true) the list as the last reading left it.
    void Prn売上一覧(bool preview);
    // The invoice of the list: 印刷開始 (0) asks and prints, 印刷プレビュー (1)
    // previews, キャンセル (2) does neither.
    void cmd請求書印刷(int index);
    // What the last print of the list and of its invoice printed.
    const ListPrintHeader& printedList() const { return printedList_; }
    const InvoiceHeader& printedInvoice() const { return printedInvoice_; }

protected:
    void loaded() override;
    void onActivate() override;
    bool handOverWaiting() const override;

private:
    // uriage_list_layout.cpp
    void buildTop();
    void buildFigures();
    bool escapeKey() override;
    bool fieldKey(QKeyEvent* e) override;

    // uriage_list_commands.cpp
    void connectButtons();
    void stepMonth(int n) override;
    void lookUp(bool byKana);
    void nameLeft();
    void endEntered();
    void printChoice(int index);
    void showFigures(const std::optional<SalesListFigures>& f);

    ComboBox* cmb顧客名 = nullptr;
    NumberBox* txt繰越 = nullptr;
    NumberBox* txt売上計 = nullptr;
    NumberBox* txt税計 = nullptr;
    NumberBox* txt入金額 = nullptr;
    NumberBox* txt入金値引 = nullptr;
    NumberBox* txt残高 = nullptr;
    NumberBox* txt伝票枚数 = nullptr;
    BoundGrid* Grid売上一覧 = nullptr;
    QFrame* SelEnt = nullptr;
    QFrame* Cn請求書印刷 = nullptr;

    // txt顧客コード: none until a customer is chosen or handed over; 0 for
    // all customers.
    std::optional<CustomerCode> code_;
    // txt締日: the customer's closing day, 0 for none.
    int 締日_ = 0;
    // The customer last chosen from the list, a lookup or a hand-over; it
    // stands while the name box shows that name.
    ListCustomerChoice* chosen_ = nullptr;
    // What the list and the figures on the screen were read for; none
    // while they are empty.
    std::optional<SalesListQuery> listed_;
    ListPrintHeader printedList_;
    InvoiceHeader printedInvoice_;
};
