#pragma once
// The estimate screen "Mitumori": an estimate's number, date and staff, its
// customer block, rank and tax settings, its lines in the grid, the totals,
// the conditions panel (delivery date, validity, terms of payment, place of
// delivery), and the commands that save, print, delete, clear, step through
// estimates, transfer the estimate into a new sales slip and open the
// estimate list and the sales slip made from it.
//
// The screen gathers its boxes and lines into a 見積書 value for the domain
// code (estimate.h) and shows what comes back; the lines live in the work
// table w見積明細 while the estimate is on the screen.
//
// The code is split by concern:
//   mitumori_layout.cpp    where the boxes stand and the order Enter walks them in
//   mitumori_header.cpp    the header and customer block, clearing, reading an estimate
//   mitumori_grid.cpp      the line grid (its rules are the kit's, line_grid.h), the totals
//   mitumori_commands.cpp  the button bar, the save panel, the keys, the lookups,
//                          the transfer and the hand-overs
#include "estimate.h"
#include "entry_screen.h"

#include <cstdint>
#include <optional>

class EstimateScreen : public EntryScreen {
public:
    EstimateScreen();

    // --- Controls, for the program's code and its tests ---
    DateBox* deliveryBox() const { return txt納期; }
    QFrame* conditionsPanel() const { return Frm見積条件; }
    // The hidden sales-slip number ("" for none).
    QString slipNumber() const;

    // --- Procedures of the screen ---
    void FormInit();
    // True: a new estimate (the number emptied, the lists read again);
    // false: an estimate is about to be read (the number and lists kept).
    void Clear見積書(bool full);
    void Clear個人情報_見積();
    // Reads the estimate of the number in the number box (a number without
    // a stored estimate leaves the cleared estimate under that number).
    void Read見積書();
    void Delete見積書();
    void cmdMonBef();
    void cmdMonNext();
    void Trans売上伝票();

    // The estimate on the screen as a value (lines from w見積明細, totals as shown).
    std::optional<見積書> gatherEstimate();
    void recalcTotals() override;

protected:
    void clearCustomer() override { Clear個人情報_見積(); }
    void rereadCodeList(ComboBox* box) override;
    void clearDocument() override { Clear見積書(true); }
    void setNewNumber() override;
    void showSavePanel() override;
    void deleteDocument() override { Delete見積書(); }
    void onLoad() override;
    void onActivate() override;
    bool previewKey(QKeyEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    // The longest name, honorific or staff text, in characters.
    static constexpr int kNameChars = 40;
    // Whether two texts of the number box name the same estimate: as
    // numbers when both are numbers, as texts otherwise.
    static bool sameNumber(const QString& a, const QString& b);

    // mitumori_layout.cpp
    void buildHeader();
    void buildTaxAndTotals();
    void buildConditions();
    void setTabChain();
    void applyDateForm();

    // mitumori_header.cpp
    void readLists();
    void AddCmd顧客名in見積();
    void Read担当in見積();
    void Read敬称in見積();
    void Readランクin見積();
    void Read支払条件();
    void numberLeft();
    bool mayReplaceEstimate();
    void dateChanged();
    void showEstimate(const 見積書& e);
    void stepTo(qlonglong number);

    // mitumori_grid.cpp
    void buildGrid();
    void setGridColumns();

    // mitumori_commands.cpp
    void buildButtons();
    void buildSavePanel();
    void saveChoice(int index);
    bool save();
    void print(bool preview);
    // The number box holds the number of the estimate on the screen (true),
    // or another number: then that estimate is read instead of running the
    // command, after asking when something was typed (No preselected).
    bool numberIsHeld();
    void focusField(EstimateField f);
    // A refused command: the focus on the field, and on the cell of a line's
    // number beyond its limit.
    void refuse(EstimateField f, const std::optional<LimitBreach>& beyond);
    void showConditions();
    void hideConditions();
    void openSlip();
    void openList();
    void lookUpPostal();

    // The estimate's own boxes (the rest are EntryScreen's; the date and
    // staff frames are ImFrame3D3 and ImFrame3D4).
    ComboBox* cmbランク = nullptr;
    TextBox* txt売上伝票番号 = nullptr;  // hidden
    QWidget* Cn税処理 = nullptr;
    QWidget* Cn税抜計 = nullptr;
    QWidget* Cn税 = nullptr;
    // The conditions panel.
    QFrame* Frm見積条件 = nullptr;
    QWidget* deliveryFrame_ = nullptr;   // ImFrame3D23
    DateBox* txt納期 = nullptr;
    ComboBox* cmb有効期限 = nullptr;
    ComboBox* cmb支払条件 = nullptr;
    ComboBox* cmb受渡場所 = nullptr;

    // Leaving the number box with another number than the held one
    // (heldNumber_) reads that number.
    // The estimate of the held number could not be read: saving would write
    // over what is stored unseen, so a save reads it again instead.
    bool unread_ = false;
};
