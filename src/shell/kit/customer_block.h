#pragma once
// The customer block of an entry screen (the sales slip, the estimate): the
// boxes a stored customer fills and a document carries (ふりがな, phone,
// postal code, addresses, honorific, tax settings, quick-list setting and,
// where the screen has them, the tax place and the closing day), what
// leaving the postal code box does, and the customer fields of a document
// gathered from the boxes. The code and name boxes are the picker's
// (customer_picker.h); the screen keeps its own boxes (staff, payment,
// rank, ...).
//
// The block knows where each of its values came from (CustomerOrigins,
// shared_state.h): read (with the customer, or with a stored document the
// screen showed), typed or chosen by the operator since, filled from the
// company's settings (a setting the customer leaves open, or no customer),
// or none of these (cleared, what stayed from a customer before). When the
// customer of the name could not be read (unread()), what the block shows
// is not that customer's, nor is what was typed while another customer was
// shown: a save reads it again first, and the customer read fills every box
// but those typed since. A document gathered from the block carries the
// fields its registration may write over the stored customer (registers):
// those read or typed, an empty one only when the operator emptied it;
// never a value of the company's.
#include "currency.h"
#include "inputs.h"
#include "shared_state.h"

#include <QStringList>

#include <functional>

struct CustomerRecord;

// The boxes of a customer block; the tax place and the closing day are
// optional.
struct CustomerBoxes {
    TextBox* kana = nullptr;
    TextBox* phone = nullptr;
    TextBox* postalCode = nullptr;
    TextBox* address1 = nullptr;
    TextBox* address2 = nullptr;
    ComboBox* honorific = nullptr;
    ComboBox* taxKind = nullptr;
    ComboBox* taxRounding = nullptr;
    ComboBox* taxPlace = nullptr;
    ComboBox* quickList = nullptr;
    NumberBox* closingDay = nullptr;
};

// A staff or honorific box of an entry screen left (kind "担当" or "敬称"):
// a text longer than maxChars is refused; a new text is registered in the
// code table when the company registers that kind (自社情報), and the box's
// list is read again (`reread`) with the text kept in the box.
void CodeListBoxLeft(ComboBox* box, const QString& kind, int maxChars, const std::function<void()>& reread);

class CustomerBlock {
public:
    // Watches the boxes for what the operator types or chooses in them.
    explicit CustomerBlock(const CustomerBoxes& boxes);

    const CustomerBoxes& boxes() const { return b_; }

    // The choices of the tax boxes.
    static QStringList taxKinds();
    static QStringList taxRoundings();
    static QStringList taxPlaces();
    static QStringList quickListChoices();

    // A stored customer into the boxes: a tax setting the customer leaves
    // empty is the company's, as is a quick-list setting it never had (filled
    // from the company's settings, which a registration leaves as stored).
    // After a read of the customer that failed (unread()), what the operator
    // typed since stays and the rest is filled; the block then changed under
    // the operator's eyes (changedUnseen()).
    void show(const CustomerRecord& c, const CompanySettings& company);
    // Empties the texts, the honorific, the tax boxes and the closing day.
    void clear();

    // --- Where the values came from ---
    // The screen put a stored document's customer block into the boxes.
    void shownFromDocument();
    // The screen put a customer block handed over by another screen into the
    // boxes, its fields from where `origins` says.
    void shownFrom(const CustomerOrigins& origins);
    // Where the values the boxes show came from.
    CustomerOrigins origins() const { return {read_, typed_, company_, unread_}; }
    // The screen cleared the boxes or set them to the company's settings.
    void shownEmpty();
    // The operator gave these fields (CustomerField bits) by other means than
    // typing into their boxes (a lookup, a fill from the postal code).
    void typedByOperator(unsigned fields);
    // The customer of the name could not be read (told to the operator):
    // nothing the block shows was read for it, and what was typed while
    // another customer was shown is not this one's.
    void customerUnread();
    bool unread() const { return unread_; }
    // The customer of a name that could not be read was read since and
    // shown (show()): the block changed without the operator having been
    // told. A save stops to show it first, then calls seen().
    bool changedUnseen() const { return changedUnseen_; }
    void seen() { changedUnseen_ = false; }
    // The fields (CustomerField bits, customer_table.h) a registration of
    // the block may write over a stored customer: typed, or read and not
    // empty.
    unsigned registers() const;
    // The tax boxes' choices again, set to the company's settings (filled
    // from them).
    void resetTax(const CompanySettings& company);
    // Leaving the postal code box: an empty address takes the address of
    // the code.
    void postalCodeLeft();

    // The customer fields a document carries, as the boxes show them.
    template <class Doc>
    void gather(Doc& d) const;

private:
    // The fields whose boxes the block has (CustomerField bits).
    unsigned fields() const;
    // The fields whose boxes are not empty.
    unsigned filled() const;

    CustomerBoxes b_;
    unsigned read_ = 0;
    unsigned typed_ = 0;
    unsigned company_ = 0;
    bool unread_ = false;
    bool changedUnseen_ = false;
};

template <class Doc>
void CustomerBlock::gather(Doc& d) const
{
    d.ふりがな = b_.kana->text();
    d.郵便番号 = b_.postalCode->text();
    d.住所1 = b_.address1->text();
    d.住所2 = b_.address2->text();
    d.電話番号 = b_.phone->text();
    d.敬称 = b_.honorific->text();
    d.クイック読込 = b_.quickList->text();
    d.税区分 = b_.taxKind->text();
    d.税端数 = b_.taxRounding->text();
    if constexpr (requires { d.税処理; }) {
        if (b_.taxPlace) d.税処理 = b_.taxPlace->text();
    }
    if constexpr (requires { d.締日; }) {
        if (b_.closingDay)
            if (const auto k = b_.closingDay->value()) d.締日 = static_cast<int>(k->wholePart());
    }
    if constexpr (requires { d.registers; }) d.registers = registers();
}
