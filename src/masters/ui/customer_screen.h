#pragma once
// The customer screen: the list of customers with its ticks, the detail
// panel that edits one customer, deletion, the lookups and the printouts.
#include "customers.h"
#include "screen.h"

#include <functional>

class BoundGrid;
class BusyPanel;
class ComboBox;
class NumberBox;
class PictureButton;
class QFrame;
class QRadioButton;
class TextBox;

class CustomerScreen : public Screen {
public:
    CustomerScreen();

    // The program's lookups and printouts, set when it registers its screens
    // (the screen works without them: their buttons then do nothing).
    struct Services {
        // Customer reference (顧客) and kana lookup (顧客50): the chosen code
        // as text, empty when none was chosen.
        std::function<QString()> pickCustomer;
        std::function<QString()> pickCustomerByKana;
        // Postal lookup: the code and address chosen, or no value when the
        // dialog was closed without a choice.
        std::function<std::optional<std::pair<QString, QString>>()> pickPostal;
        // Printouts of the ticked customers: option 0..2, preview or printer.
        std::function<void(int option, bool preview)> print;
        // The label start-position picker.
        std::function<void(QWidget* owner)> showLabelPositions;
    };
    static void setServices(Services s);

    BoundGrid* grid() const { return Grid顧客一覧; }
    PictureButton* button(const QString& name) const;
    QFrame* detailPanel() const { return Frm顧客詳細; }
    QFrame* printPanel() const { return frm印刷選択; }
    TextBox* box(const QString& name) const;
    ComboBox* combo(const QString& name) const;
    NumberBox* countBox() const { return txt顧客数; }

    void FormInit();
    void Read顧客一覧();
    void Clear顧客一覧();
    void OnOff顧客リスト(bool on);
    void SetFocusTargetLine顧客リスト(const QString& code);
    void Read顧客詳細();
    void 顧客詳細クリア(bool clearCode);
    void SetComb顧客();
    void Entry顧客詳細();
    void Delete顧客削除();

protected:
    void onLoad() override;
    bool previewKey(QKeyEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void build();
    void buildDetail();
    void buildPrintPanel();
    void openDetail();
    void closeDetail();
    void setListMode(bool on);
    void lookUp(bool byKana);
    void postal();
    void startPrint();
    void showPrintChoice();
    void codeBoxLeft();
    void honorificLeft();
    void postalBoxLeft();
    bool detailOpen() const;

    ComboBox* cmb表示順 = nullptr;
    NumberBox* txt顧客数 = nullptr;
    BoundGrid* Grid顧客一覧 = nullptr;
    BusyPanel* lblMsg = nullptr;
    QFrame* Frm顧客詳細 = nullptr;
    QFrame* frm印刷選択 = nullptr;
    QList<QRadioButton*> opt印刷種類1;
    QList<QWidget*> detailOrder_;
};
