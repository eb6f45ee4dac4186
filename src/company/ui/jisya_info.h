#pragma once
// The company screen "JisyaInfo": the company record 自社情報 on three tabs
// (identity and print switches, rates and switches and counters, paper and
// titles), its commands 登録, 削除 and クリア, and the order block for
// pre-printed slip paper with its product view and order sheet.
//
// The screen gathers its controls into a CompanyRecord for the domain code
// (company_record.h) and shows what comes back; the order lines live in the
// work table w専用伝票発注明細 while the screen is loaded.
//
// The code is split by concern:
//   jisya_info_layout.cpp  where the controls stand on the three tabs
//   jisya_info.cpp         the record on the controls, the commands, keys
//   order_block.cpp        the order grid, its total, the view, the sheet
#include "company_record.h"
#include "screen.h"

#include <QPointer>
#include <functional>
#include <variant>
#include <vector>

class BoundGrid;
class ComboBox;
class DateBox;
class NumberBox;
class PaperView;
class PictureButton;
class QCheckBox;
class QFrame;
class QPlainTextEdit;
class QTabWidget;
class TextBox;

inline constexpr const char16_t* kJisyaInfoName = u"JisyaInfo";

class CompanyScreen : public Screen {
public:
    CompanyScreen();
    ~CompanyScreen() override;

    // --- Controls, for the program's code and its tests ---
    QTabWidget* tabs() const { return SSTab1; }
    PictureButton* button(const QString& name) const;
    TextBox* box(const QString& name) const;
    ComboBox* combo(const QString& name) const;
    NumberBox* numberBox(const QString& name) const;
    QCheckBox* check(const QString& name) const;
    DateBox* taxDateBox() const { return txt税実施; }
    QFrame* slipTitleFrame() const { return Frm伝票タイトル指定; }
    QFrame* invoiceTitleFrame() const { return Frm請求書タイトル; }
    BoundGrid* grid() const { return Grid明細; }
    NumberBox* totalBox() const { return txt合計; }
    QPlainTextEdit* noteBox() const { return LDen; }
    // The product view while it is open.
    PaperView* paperView() const;

    // --- Procedures of the screen ---
    void Clear自社情報();
    void Read自社情報();
    void Entry自社情報();
    void Delete自社情報();
    void Read価格表();
    void Calc明細();
    void printOrderSheet();
    void showPaperView(int row);

    // The record on the screen as a value, and a record onto the screen.
    CompanyRecord gatherRecord() const;
    void showRecord(const CompanyRecord& r);

protected:
    void onLoad() override;
    bool previewKey(QKeyEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    // jisya_info_layout.cpp
    void buildIdentityTab(QWidget* tab);
    void buildSettingsTab(QWidget* tab);
    void buildPaperTab(QWidget* tab);
    void buildOrderBlock(QWidget* tab);
    void applyDateForm();

    // jisya_info.cpp
    void bindRecord();
    void connectCommands();
    void showTab(int index, QWidget* focus);
    void focusField(CompanyField f);
    void postalBoxLeft();
    bool indentOutOfRange(NumberBox* box, bool fromText) const;
    void indentLeft(NumberBox* box);
    void showTitleFrames();
    bool taxListKey(QKeyEvent* e, QWidget* focus);

    // order_block.cpp
    void setOrderColumns();
    void showNotes();

    // How each field of the record stands on the screen.
    using Binding = std::variant<std::pair<QString CompanyRecord::*, TextBox*>, std::pair<QString CompanyRecord::*, ComboBox*>,
                                 std::pair<bool CompanyRecord::*, QCheckBox*>,
                                 std::pair<std::optional<Currency> CompanyRecord::*, NumberBox*>,
                                 std::pair<std::optional<std::int64_t> CompanyRecord::*, NumberBox*>>;
    std::vector<Binding> bindings_;

    QTabWidget* SSTab1 = nullptr;
    // 管理情報1
    TextBox* txt顧客名 = nullptr;
    TextBox* txt名称2 = nullptr;
    TextBox* txt郵便番号 = nullptr;
    TextBox* txt住所1 = nullptr;
    TextBox* txt電話番号 = nullptr;
    TextBox* txtFAX = nullptr;
    TextBox* txt取引銀行1 = nullptr;
    TextBox* txt取引銀行2 = nullptr;
    TextBox* txt取引銀行3 = nullptr;
    ComboBox* cmb税区分 = nullptr;
    ComboBox* cmb税端数 = nullptr;
    ComboBox* cmb税処理 = nullptr;
    ComboBox* cmbQC = nullptr;
    // 管理情報2
    NumberBox* txt税率 = nullptr;
    DateBox* txt税実施 = nullptr;
    NumberBox* txt税率2 = nullptr;
    QWidget* rateRow_ = nullptr;
    ComboBox* cmb年号 = nullptr;
    QCheckBox* chk顧客登録 = nullptr;
    QCheckBox* chk敬称登録 = nullptr;
    QCheckBox* chk単位登録 = nullptr;
    NumberBox* txt売上伝票番号MAX = nullptr;
    NumberBox* txt見積番号max = nullptr;
    NumberBox* numメモインデント数 = nullptr;
    NumberBox* num商品インデント数 = nullptr;
    QCheckBox* chkゼロ表示 = nullptr;
    // 伝票設定
    ComboBox* cmb売上伝票用紙 = nullptr;
    ComboBox* cmb請求書用紙 = nullptr;
    QFrame* Frm伝票タイトル指定 = nullptr;
    QFrame* Frm請求書タイトル = nullptr;
    TextBox* txt売伝タイトル1 = nullptr;
    TextBox* txt売伝タイトル2 = nullptr;
    TextBox* txt売伝タイトル3 = nullptr;
    TextBox* txt請求書タイトル = nullptr;
    BoundGrid* Grid明細 = nullptr;
    NumberBox* txt合計 = nullptr;
    QPlainTextEdit* LDen = nullptr;

    QPointer<PaperView> paperView_;
    // The date 税実施 held before the operator's last change.
    // The stored record could not be read when the screen opened: 登録
    // would save the defaults over it, so it is refused until the screen is
    // opened again.
    bool recordUnread_ = false;
};
