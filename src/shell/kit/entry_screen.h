#pragma once
// What the entry screens (the sales slip, the estimate) share beyond their
// own boxes: the customer picker and block, the line grid, the function-key
// table and whether something was typed since the document was cleared or
// read, and the customer and line commands built on them. A screen of the
// kind derives from EntryScreen, builds its boxes, then makeCustomer().
#include "button_row.h"
#include "customer_block.h"
#include "customer_picker.h"
#include "function_keys.h"
#include "screen.h"

#include <cstdint>
#include <optional>

class BoundGrid;
class LineGrid;

class EntryScreen : public Screen {
public:
    // The form of an entry screen: its size and its grey back.
    explicit EntryScreen(const QString& formName);

    // Recomputes the totals from the lines, the tax settings and the date.
    virtual void recalcTotals() = 0;

    // The screen's controls by name, for the program's code and its tests.
    PictureButton* button(const QString& name) const;
    TextBox* box(const QString& name) const;
    ComboBox* combo(const QString& name) const;
    NumberBox* numberBoxNamed(const QString& name) const;

    // --- What a lookup brings in, loaded as a typed value would be ---
    // A customer by code: the name box and the customer block.
    void loadCustomer(std::int32_t code);
    // A memo text into the grid's current line.
    void placeMemo(const QString& text);
    // Deletes the grid's current line (not a blank one).
    void DeleteLine();

protected:
    // The customer's part of the screen cleared: its name box was emptied.
    virtual void clearCustomer() = 0;

    // The picker over the code and name boxes and the block over the rest:
    // a customer loaded fills the block, an emptied name clears it
    // (clearCustomer); the totals follow either way.
    void makeCustomer(TextBox* codeBox, ComboBox* nameBox, int nameChars, bool typedNameIsCurrent,
                      const CustomerBoxes& boxes);
    // The row of command buttons under the header, each with its key's
    // name under it; the keys run them (FunctionKeys), Enter walks the
    // boxes, not the row.
    QList<PictureButton*> addCommandBar(const QList<ButtonDef>& defs);
    // 顧客 and 顧客50, and メモ: the pick loaded, the focus where it goes.
    void lookUpCustomer(bool byKana);
    void lookUpMemo();

    std::optional<CustomerPicker> customer_;
    std::optional<CustomerBlock> block_;
    BoundGrid* Grid明細 = nullptr;
    LineGrid* lines_ = nullptr;  // the rules of Grid明細
    FunctionKeys keys_;
    // Something was typed or chosen since the document was cleared or read.
    bool dirty_ = false;
};
