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
#include "line_work.h"
#include "screen.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class BoundGrid;
class BusyPanel;
class LineGrid;
class QFrame;
class QKeyEvent;

// A key pressed alone (the keypad aside), and Enter (either key).
bool PlainKey(const QKeyEvent* e);
bool EnterKey(const QKeyEvent* e);

// Whether the company shows Western dates (自社年号 "西暦") rather than era ones.
bool WesternDates();
// A document date box in the form of the company's year setting: "yy/mm/dd"
// for Western dates, "ggg ee年mm月dd日" for era ones.
void SetDocumentDateForm(DateBox* box, bool western);

// The header's date of an entry screen: its box in a frame that holds the
// label 日付.
struct DateFrame {
    QWidget* frame = nullptr;
    DateBox* box = nullptr;
};
DateFrame AddDateFrame(QWidget* parent, const QString& frameName);
// A width by the company's year form.
struct ByYearForm {
    int western = 0;
    int era = 0;
};
// The date in the company's year form (SetDocumentDateForm), its frame at
// (x, 135) and its box sized for that form.
void PlaceDateFrame(const DateFrame& d, bool western, int x, ByYearForm frameWidth, ByYearForm boxWidth);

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
    TextBox* numberBox() const { return txt伝票番号; }
    DateBox* dateBox() const { return txt日付; }
    BoundGrid* grid() const { return Grid明細; }
    QFrame* savePanel() const { return SelEnt; }
    BusyPanel* busyPanel() const { return FrmEntryMsg; }
    // The hidden customer code ("" for none).
    QString customerCode() const;

    // --- What a lookup brings in, loaded as a typed value would be ---
    // A customer by code: the name box and the customer block.
    void loadCustomer(CustomerCode code);
    // A memo text into the grid's current line.
    void placeMemo(const QString& text);
    // Deletes the grid's current line (not a blank one).
    void DeleteLine();

protected:
    // The customer's part of the screen cleared: its name box was emptied.
    virtual void clearCustomer() = 0;
    // The staff (担当) or honorific (敬称) list read again after a new text
    // was registered from its box.
    virtual void rereadCodeList(ComboBox* box) = 0;
    // The screen's own steps of the shared commands: the screen cleared to
    // a new document (its number box emptied), the next free number given
    // and held, the save panel shown (登録), the document deleted (削除).
    virtual void clearDocument() = 0;
    virtual void setNewNumber() = 0;
    virtual void showSavePanel() = 0;
    virtual void deleteDocument() = 0;

    // The picker over the code and name boxes and the block over the rest:
    // a customer loaded fills the block, an emptied name clears it
    // (clearCustomer); the totals follow either way.
    void makeCustomer(TextBox* codeBox, ComboBox* nameBox, int nameChars, bool typedNameIsCurrent,
                      const CustomerBoxes& boxes);
    // The row of command buttons under the header, each with its key's
    // name under it, in key order: the screen's own buttons and the ones
    // every entry screen has (戻る F1, メニュー F2 under `menuCaption`, 登録
    // F5, 削除 F6, メモ F7, クリア F9, 行削除 F12, 閉じる ESC, which closes
    // the screen). The keys run them (FunctionKeys); Enter walks the boxes,
    // not the row.
    QList<PictureButton*> addCommandBar(const QList<ButtonDef>& own, const char16_t* menuCaption);
    // Before a save of the document (`saving`, "売上伝票"), or before it is
    // handed over or printed (`act`: 転記, 印刷): a customer block whose
    // customer could not be read is read again. True when the command may go
    // on (nothing needed reading, or the name is of no customer); false when
    // the read failed again (told, with the document kept) or the customer
    // now shows on the screen, to be checked first (told; also when it was
    // read since by another way, such as leaving the name box for the save
    // panel, and not yet told); the focus on the customer's name.
    bool customerReadForSave(const QString& saving, const QString& act = QStringLiteral("登録"));
    // 顧客 and 顧客50, and メモ: the pick loaded, the focus where it goes.
    void lookUpCustomer(bool byKana);
    void lookUpMemo();

    // The header's 前伝票 and 次伝票 buttons and its hint button.
    void addStepButtons(const std::function<void()>& before, const std::function<void()>& next);
    void addHintButton();
    // A total under the grid (税抜計, 税, 合計): shown, never typed.
    NumberBox* addTotalBox(QWidget* parent, const QString& name, const QRect& r);
    // The customer block's boxes watched: leaving the staff, name,
    // honorific and postal code boxes (entryBoxLeft), and what the operator
    // types or chooses in them (dirty_).
    void watchCustomerBoxes();
    // The line grid over the screen's work tables (line_grid.h): an edit
    // marks the document typed, a cell taken recomputes the totals.
    void makeLines(const QString& caption, std::function<void()> unitsChanged);
    // The panel that says what a long command is doing.
    void addBusyPanel();

    // For the screen's eventFilter: what leaving a customer-block box does,
    // and the input method the grid's name and unit columns turn on.
    void entryBoxEvent(QObject* obj, QEvent* e);

    // The totals of a document as the boxes show them.
    template <class Doc>
    void showTotals(const Doc& d)
    {
        txt税抜計->setValue(d.税抜計);
        txt税計->setValue(d.税計);
        txt合計->setValue(d.合計);
    }
    void hideSavePanel();
    // The focus on a refused field every document has (the number, the
    // date, the customer's name, the lines, the first nameless line with
    // numbers of the document `gather` returns); false for a field of the
    // screen's own.
    template <class Field, class Gather>
    bool focusEntryField(Field f, Gather gather)
    {
        switch (f) {
        case Field::None: return true;
        case Field::Number: focusBox(txt伝票番号); return true;
        case Field::Date: focusBox(txt日付); return true;
        case Field::CustomerName: focusBox(cmb顧客名); return true;
        case Field::Lines: focusLine(0); return true;
        case Field::NamelessLine: {
            const auto d = gather();
            focusLine(d ? static_cast<int>(FirstNamelessLineWithNumbers(d->明細).value_or(0)) : 0);
            return true;
        }
        default: return false;
        }
    }
    void focusBox(QWidget* box);
    void focusLine(int row);

    // The function keys every entry screen binds alike (F1 戻る, F2 メニュー,
    // F5 登録, F6 削除, F7 メモ, F9 クリア, F12 行削除) after the screen's own.
    std::vector<FunctionKey> withEntryKeys(std::vector<FunctionKey> own);
    // After a save or a delete: the screen cleared under the number the
    // command gave, that number held, the focus on it.
    void showNextNumber(const QString& number);
    // クリア: the screen cleared under the next free number.
    void clearToNew();
    // No to the question before another number's document replaces the one
    // on the screen: the box shows the number the screen holds again (a
    // command then acts on the document as typed), the focus on it. A
    // screen that holds no number (its read failed) keeps what the box shows.
    void keepHeldNumber();
    // Esc: the save panel hidden (the focus back on the number); a cell
    // being edited or an open calendar of `calendars` takes it first;
    // else the screen closes. True when the screen took the key.
    bool escapeKey(std::initializer_list<const DateBox*> calendars = {});
    // The keys every entry screen takes alike, for its previewKey: the
    // function-key table's and Esc (escapeKey over `calendars`); nothing
    // for a key that is the screen's own.
    std::optional<bool> entryKey(const QKeyEvent* e, std::initializer_list<const DateBox*> calendars = {});

    // The header and customer block both screens have (their layouts make them).
    TextBox* txt伝票番号 = nullptr;
    DateBox* txt日付 = nullptr;
    ComboBox* cmb担当 = nullptr;
    ComboBox* cmb顧客名 = nullptr;
    ComboBox* cmb敬称 = nullptr;
    ComboBox* cmbQC = nullptr;
    TextBox* txtふりがな = nullptr;
    TextBox* txt電話番号 = nullptr;
    TextBox* txt郵便番号 = nullptr;
    TextBox* txt住所1 = nullptr;
    TextBox* txt住所2 = nullptr;
    ComboBox* cmb税区分 = nullptr;
    ComboBox* cmb税端数 = nullptr;
    NumberBox* txt税抜計 = nullptr;
    NumberBox* txt税計 = nullptr;
    NumberBox* txt合計 = nullptr;
    TextBox* txt顧客コード = nullptr;  // hidden
    QWidget* dateFrame_ = nullptr;
    QWidget* staffFrame_ = nullptr;
    QFrame* SelEnt = nullptr;  // the save panel
    BusyPanel* FrmEntryMsg = nullptr;
    // The number the screen holds: of the document it read or of the new
    // one it was given. A command acts under this number only.
    QString heldNumber_;

    std::optional<CustomerPicker> customer_;
    std::optional<CustomerBlock> block_;
    BoundGrid* Grid明細 = nullptr;
    LineGrid* lines_ = nullptr;  // the rules of Grid明細
    FunctionKeys keys_;
    int nameChars_ = 0;  // the longest name, honorific or staff text
    // Something was typed or chosen since the document was cleared or read.
    bool dirty_ = false;
};
