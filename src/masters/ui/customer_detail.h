#pragma once
// The detail panel 顧客詳細 of the customer screen: one customer of
// 顧客マスタ for editing, saved with 登録.
//
// The panel holds the key it works on: the code of the customer it loaded,
// or the new code it was given (a code not yet used, or the next free code
// when the code box was emptied). 登録 writes only under that key. When the
// code box holds another code, 登録 loads that code instead of saving,
// asking first when the panel holds unsaved input. A new code is checked as
// still free inside the save's transaction. A code that could not be read
// gives the panel no key: 登録 then tries to load it again and never saves.
//
// A code comes in by typing it and leaving the box, or from the list's row
// (詳細) and the lookups (顧客, 顧客50) through loadCodeBox(): both load alike.
// The code the panel holds is not read again: the entries stay. Another code
// over unsaved input asks first (No preselected); No keeps the entries and
// puts the held code back into the box. A hidden panel's entries are
// dropped: opening it again reads without a question.
#include "customer_table.h"

#include <QFrame>
#include <QList>
#include <cstdint>
#include <optional>

class ComboBox;
class PictureButton;
class TextBox;

class CustomerDetailPanel : public QFrame {
public:
    // Lays the panel out over its screen (hidden until shown).
    explicit CustomerDetailPanel(QWidget* screen);

    // The procedures of the panel.
    // Loads the customer of the code box; the code box keeps its text.
    void Read顧客詳細();
    // Empties the panel and sets its defaults; the code box only with clearCode.
    void 顧客詳細クリア(bool clearCode);
    // Refills the honorific list from the code table (kind 敬称).
    void SetComb顧客();
    // 登録: saves the panel under its key after the question (see above).
    void Entry顧客詳細();

    // What leaving the code box does: a code is loaded, an empty box gets the
    // next free code (the other boxes keep what they show).
    void loadCodeBox();
    // Puts a code into the code box and loads it (the list's row, a lookup).
    void loadCode(const QString& code);
    // The panel was hidden: what it shows is no longer the operator's unsaved
    // input, and the next code is read without a question.
    void dropUnsavedInput();
    // The focus to the name box (after the code box was dealt with).
    void focusName();
    void focusCode();

    // The key the panel works on, and whether no customer is stored under it yet.
    std::optional<CustomerCode> key() const { return key_; }
    bool keyIsNew() const { return keyIsNew_; }

    PictureButton* postalButton() const { return cmd郵便番号; }
    PictureButton* clearButton() const { return cmd顧客詳細クリア; }
    PictureButton* saveButton() const { return cmd登録; }
    PictureButton* closeButton() const { return Command2; }
    PictureButton* hintButton() const { return cmdHint1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void fill(const CustomerRecord& c);
    CustomerRecord entries() const;
    // The entries as a cleared panel shows them.
    CustomerRecord clearedEntries() const;
    bool hasUnsavedInput() const;
    // Whether another code may be read over the panel: nothing unsaved, or
    // the operator said Yes.
    bool mayReadOver(CustomerCode code) const;
    void setKey(std::optional<CustomerCode> key, bool isNew, const CustomerRecord& stored);
    void honorificLeft();
    void postalBoxLeft();
    void postal();

    TextBox* txt顧客コード = nullptr;
    TextBox* txt顧客名 = nullptr;
    ComboBox* cmb敬称 = nullptr;
    TextBox* txtふりがな = nullptr;
    ComboBox* cmbQC = nullptr;
    TextBox* txt電話番号 = nullptr;
    TextBox* txt郵便番号 = nullptr;
    TextBox* txt住所1 = nullptr;
    TextBox* txt住所2 = nullptr;
    ComboBox* cmb税区分 = nullptr;
    ComboBox* cmb税端数 = nullptr;
    ComboBox* cmb税処理 = nullptr;
    TextBox* txt締日 = nullptr;
    ComboBox* cmb支払月 = nullptr;
    TextBox* txt支払日 = nullptr;
    PictureButton* cmd郵便番号 = nullptr;
    PictureButton* cmd顧客詳細クリア = nullptr;
    PictureButton* cmd登録 = nullptr;
    PictureButton* Command2 = nullptr;
    PictureButton* cmdHint1 = nullptr;

    std::optional<CustomerCode> key_;
    bool keyIsNew_ = false;
    // What is stored under the key as the panel shows it (the cleared
    // entries for a new key): the panel holds unsaved input when it differs.
    CustomerRecord stored_;
    // The honorific was changed by the operator since it was loaded: only
    // then is its length checked, so that a stored value is saved whole.
    bool honorificEdited_ = false;
};
