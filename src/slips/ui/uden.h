#pragma once
// The sales-slip screen "Uden": a slip's number, date and staff, its
// customer block and tax settings, its lines in the grid, the totals, and
// the commands that save, delete, clear and step through slips.
//
// The screen gathers its boxes and lines into a 売上伝票 value for the
// ledger code (sales_slip.h) and shows what comes back; the lines live in
// the work table w売伝明細 while the slip is on the screen.
//
// The code is split by concern:
//   uden_layout.cpp    where the boxes stand and the order Enter walks them in
//   uden_header.cpp    the header and customer block, clearing, reading a slip
//   uden_grid.cpp      the line grid (its rules are the kit's, line_grid.h), the totals
//   uden_commands.cpp  the button bar, the save panel, the keys, the lookups
#include "entry_screen.h"
#include "line_grid.h"
#include "sales_slip.h"
#include "slip_screens.h"

#include <QTime>
#include <cstdint>
#include <optional>

struct DeliveryNote;

class SalesSlipScreen : public EntryScreen {
public:
    SalesSlipScreen();

    // What the 請求書 choices print through (registerSlipScreens).
    void setInvoicePrinter(SlipInvoicePrinter printer) { invoicePrinter_ = std::move(printer); }

    // A product chosen in a product lookup, as it goes into a line.
    using PickedProduct = LineProduct;

    // --- Controls, for the program's code and its tests ---
    QFrame* invoicePanel() const { return Sel請求書; }
    // The slip's first-save time.
    std::optional<QTime> slipTime() const { return slipTime_; }

    // --- Procedures of the screen ---
    void FormInit();
    // True: a new slip (the number emptied, the lists read again); false: a
    // slip is about to be read (the number and the lists kept).
    void Clear売上伝票(bool full);
    void Clear個人情報_売上伝票();
    // Reads the slip of the number in the number box (a number without a
    // stored slip leaves the cleared slip under that number).
    void Read売上伝票();
    void DeleteUden();
    void cmdMonBef();
    void cmdMonNext();

    // The slip on the screen as a value (lines from w売伝明細, totals as shown).
    std::optional<売上伝票> gatherSlip();
    void recalcTotals() override;

    // --- What a lookup brings in, loaded as a typed value would be ---
    // A product into the grid's current line.
    void placeProduct(const PickedProduct& p);
    // A postal code and its address.
    void placePostal(const QString& code, const QString& address);

protected:
    void clearCustomer() override { Clear個人情報_売上伝票(); }
    void rereadCodeList(ComboBox* box) override;
    void clearDocument() override { Clear売上伝票(true); }
    void setNewNumber() override;
    void showSavePanel() override;
    void deleteDocument() override { DeleteUden(); }
    void onLoad() override;
    void onActivate() override;
    bool previewKey(QKeyEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    // uden_layout.cpp
    void buildHeader();
    void buildTaxAndPayment();
    void setTabChain();
    void applyDateForm();

    // uden_header.cpp
    void readLists();
    void AddCmd顧客名();
    void Read担当();
    void Read敬称();
    // Whether the slip on the screen may give way to another (read or
    // cleared): nothing was typed since it was cleared or read, or the
    // operator answers Yes to the usual question (No preselected).
    bool mayReplaceSlip();
    // Enter or Down in the number box: an empty box takes the next free
    // number, another text is read (after mayReplaceSlip).
    void numberKey();
    void closingDayChanged();
    void dateChanged();
    void showSlip(const 売上伝票& slip);
    void stepTo(qlonglong number);

    // uden_grid.cpp
    void buildGrid();
    void setGridColumns();

    // uden_invoice.cpp: the 請求書 button, its panel and the invoice of the slip
    void buildInvoicePanel();
    void showInvoicePanel();
    void hideInvoicePanel();
    void printInvoice(bool dated, bool preview);
    SlipInvoicePrinter invoicePrinter_;

    // uden_transfer.cpp: an estimate handed over (見積転記) and the 見積 button
    void Read見積転記();
    void openEstimate();

    // uden_commands.cpp
    void buildButtons();
    void buildSavePanel();
    void saveWithoutPrinting();
    // The choices that print the delivery note: saved first, then printed
    // (登録＋印刷, 日付なし印刷); printed or previewed without saving
    // (登録なし印刷, 印刷プレビュー).
    void saveAndPrint(bool dated);
    void printWithoutSaving(bool preview);
    // The slip to save once every check of the screen has passed; nothing
    // when refused (told, the panel hidden, the focus on the field).
    std::optional<売上伝票> checkedSlip();
    // Saves the slip; the next number, or nothing when the save refused or
    // failed (told, the focus on the field).
    std::optional<QString> saveSlip(売上伝票& slip);
    // The slip with the texts its date, totals and payment boxes show.
    DeliveryNote deliveryNote(const 売上伝票& slip) const;
    bool numberIsHeld();
    void openSalesList();
    void paymentFromTotal();
    void focusField(SlipField f);
    // The lookups of the screen kit; each loads what the operator chose.
    void lookUpProduct();
    void lookUpPostal();

    // The slip's own boxes (the rest are EntryScreen's).
    NumberBox* txt締日 = nullptr;
    ComboBox* cmb税処理 = nullptr;
    NumberBox* txt入金 = nullptr;
    TextBox* txt見積番号 = nullptr;  // hidden
    QFrame* Sel請求書 = nullptr;

    std::optional<QTime> slipTime_;  // txtTime
};
