#pragma once
// The customer of a screen: a hidden code box and the name box with its
// list of customers, the two lookups (顧客, 顧客50), a pick from the list, a
// typed name when the box is left, and the customer the screen loaded: the
// key a save posts the screen's document under (holds()).
//
// A customer is loaded by its code (a lookup or a pick from the list) or by
// its name (the name box left with the name of a stored customer): the code
// box takes its code, it becomes the program's current customer
// (G.g顧客コード and Read顧客情報("code")), and the screen fills the rest of
// its block through the `loaded` hook. A name of no customer empties the
// code box: the screen's document is then for a new customer. A customer
// of a code past 最大コード is never loaded: picked, or its name typed
// when no customer of a shorter code has it, it is refused with the
// message of DocumentCustomerCode (code_helpers.h) and the code box is
// emptied. A read that fails is told to the operator and loads nothing; it
// is never taken for a name of no customer: the picker tells the screen
// (the `unread` hook, CustomerLookup::ReadFailed), whose block then holds
// nothing read for the name.
#include "customer_table.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class ComboBox;
class TextBox;

// The whole number a hidden box holds (a code, a document's number):
// nothing when it is empty or not a whole number of 32 bits.
std::optional<std::int32_t> boxNumber(const QString& text);

// What a lookup of the picker came to: the customer loaded; no stored
// customer of the name or code (or one a document cannot take, of a code
// past 最大コード); or a read that failed, told to the operator.
enum class CustomerLookup { Loaded, NotStored, ReadFailed };

class CustomerPicker {
public:
    struct Hooks {
        // A customer was loaded (its code in the code box, held and current):
        // the screen shows the rest of its block.
        std::function<void(const CustomerRecord&)> loaded;
        // The name box was left empty: the screen clears its block.
        std::function<void()> emptied;
        // The customer of a typed name could not be read (told to the
        // operator; the code box is emptied): what the block shows is not
        // that customer's.
        std::function<void()> unread = nullptr;
        // A typed name becomes the current customer's name (G.g顧客名称)
        // before it is looked up.
        bool typedNameIsCurrent = false;
    };

    // `nameChars`: the longest name, in characters (a longer one is refused
    // when the box is left). The screen calls nameLeft() when the name box
    // is left; the picker must not outlive the boxes.
    CustomerPicker(TextBox* codeBox, ComboBox* nameBox, int nameChars, Hooks hooks);

    // The customers the name box drops down; an empty list keeps what it held.
    void setList(const std::vector<NamedCustomer>& customers);

    // The name box was entered (not given the focus back by its drop-down
    // list or another window).
    void nameEntered()
    {
        told_.reset();
        unreadName_.reset();
    }
    // The name box was left.
    void nameLeft();
    // The customer of the name in the box looked up again, before a save of
    // the document (`saving`, "売上伝票") whose customer could not be read,
    // or another command of it (`act`: 登録, 転記, 印刷). A read that fails
    // again is told in one box that also says the document was not saved (or
    // handed over, or printed) and stays on the screen.
    CustomerLookup readAgain(const QString& saving, const QString& act);
    // An entry of the name list was picked (connected here): its customer
    // is loaded.
    void listPicked(int index);
    // Loads the customer of the code into the name box and the block;
    // nothing changes when it could not be read or is no longer stored.
    CustomerLookup load(CustomerCode code);
    // 顧客 (or 顧客50 by kana): the customer picked is loaded; the focus on
    // the name box. True when a customer was loaded.
    bool lookUp(bool byKana);

    // A stored document's customer code into the code box (empty for none).
    void showCode(std::optional<CustomerCode> code);
    // The customer of the code and name is the one the screen holds, and
    // the current customer (a stored document's; a loaded one is held by
    // the load).
    void hold(CustomerCode code, const QString& name);
    // No customer is held (the block cleared); the code box is kept.
    void forget() { held_.reset(); }

    // The code box as a number (nothing when empty or not a whole number).
    std::optional<CustomerCode> code() const;
    // Whether a document of this customer code and name is for the customer
    // the screen holds (loaded by a pick, by its name or with a stored
    // document, and the name box still shows that name).
    bool holds(std::optional<CustomerCode> code, const QString& name) const;

private:
    // Looks up the customer of the name (as nameLeft does once the box's
    // own checks passed); `after`: what a failure tells besides.
    CustomerLookup lookUpName(const QString& name, const QString& after);
    void loaded(const CustomerRecord& c);
    // Tells that the customer of the name (a code past 最大コード) cannot be
    // the document's (DocumentCustomerCode), unless that was told since the
    // name box was entered.
    void refuseLongCode(CustomerCode code, const QString& name);

    TextBox* codeBox_;
    ComboBox* nameBox_;
    int nameChars_;
    Hooks hooks_;
    std::optional<std::pair<CustomerCode, QString>> held_;
    // The name whose customer was refused (a code past 最大コード) since the
    // name box was last entered: its refusal is told once.
    std::optional<QString> told_;
    // The name whose customer could not be read since the name box was last
    // entered: leaving the box also picks the list's entry of a name typed
    // in full, which is not read again (the failure is told once).
    std::optional<QString> unreadName_;
};
