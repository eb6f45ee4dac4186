#pragma once
// The billing list screen "SeikyuList": the customers of a closing day with
// their balance at the end of a period, the month buttons, ticking rows for
// the bulk invoice run, the print panel Sel印刷 (the bulk run, printing or
// previewing the list), and the sales list of a row's customer for the same
// period.
//
// The list lives in the work table w請求一覧 (billing_list.h); the grid only
// shows it and stores the ticks. The bulk run prints for the period of the
// last reading: when the period boxes changed since, it refuses and asks
// for a new reading.
//
// The code is split by concern:
//   seikyu_list_layout.cpp    the controls (the kit's period bar, list grid and print
//                             panels), the keys
//   seikyu_list_commands.cpp  reading, clearing, the period, ticks, the
//                             sales-list hand-over, printing
#include "billing_list.h"
#include "bulk_invoice.h"
#include "list_screen.h"

#include <QDate>
#include <optional>
#include <utility>

class PrintOptionPanel;
class QRadioButton;
class TextBox;

class BillingListScreen : public ListScreen {
public:
    BillingListScreen();

    // The grid's columns, by index.
    enum Col { kPrn = 0, k名称, k金額, k住所1, k電話番号, kCode };

    // --- Controls, for the program's code and its tests ---
    TextBox* closingDayBox() const { return txt締日; }
    BoundGrid* grid() const { return Grid請求一覧; }
    QFrame* printPanel() const { return Sel印刷; }
    QRadioButton* printOption(int index) const;

    // --- Procedures of the screen ---
    void FormInit() override;
    // Empties the list and the three boxes.
    void Clear請求一覧();
    void clearList() override { Clear請求一覧(); }
    // Checks the closing day and the period, filling empty dates with their
    // defaults; false (the operator told) when the list may not be read.
    bool Chk請求条件();
    // Reads the list for the closing day and end date on the screen.
    void Calc請求書();
    // 読込: the check, then the reading with the busy panel shown.
    void cmd読込();
    void OnOff請求一覧(bool on);
    // 売上一覧: the sales list of the current row's customer for the period.
    void cmd元帳();
    // The print panel's three choices.
    void Prn一括請求書();
    void Prn請求リスト(bool preview);

    // Sees every invoice of a bulk run (its customer and layout) before it
    // is printed.
    void setInvoiceObserver(BulkInvoiceObserver observer) { invoiceObserver_ = std::move(observer); }

protected:
    void loaded() override;

private:
    // seikyu_list_layout.cpp
    void buildTop();
    void buildGrid();
    bool fieldKey(QKeyEvent* e) override;

    // seikyu_list_commands.cpp
    void connectButtons();
    bool readClosingDay(std::optional<int>& day);
    void stepMonth(int n) override;
    void startPrint();
    void closePrintPanel();

    TextBox* txt締日 = nullptr;
    BoundGrid* Grid請求一覧 = nullptr;
    QFrame* Sel印刷 = nullptr;
    PrintOptionPanel* printOptions_ = nullptr;

    // The period of the last reading (start, end); none before a reading,
    // after クリア and after a reading that failed.
    std::optional<std::pair<QDate, QDate>> readPeriod_;
    BulkInvoiceObserver invoiceObserver_;
};
