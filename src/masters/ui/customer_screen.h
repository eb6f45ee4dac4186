#pragma once
// The customer screen Kokyaku: the list of customers with its ticks, the
// detail panel that edits one customer (customer_detail.h), deletion of the
// ticked customers, the lookups 顧客 and 顧客50, and the print choice.
#include "screen.h"

#include <QList>

class BoundGrid;
class BusyPanel;
class ComboBox;
class CustomerDetailPanel;
class NumberBox;
class PictureButton;
class QFrame;
class QRadioButton;

class CustomerScreen : public Screen {
public:
    CustomerScreen();

    BoundGrid* grid() const { return Grid顧客一覧; }
    CustomerDetailPanel* detailPanel() const { return Frm顧客詳細; }
    QFrame* printPanel() const { return frm印刷選択; }
    NumberBox* countBox() const { return txt顧客数; }

    // The procedures of the list side.
    void FormInit();
    void Read顧客一覧();
    void Clear顧客一覧();
    void OnOff顧客リスト(bool on);
    void SetFocusTargetLine顧客リスト(const QString& code);
    void Delete顧客削除();

protected:
    void onLoad() override;
    bool previewKey(QKeyEvent* e) override;

private:
    void build();
    void buildPrintPanel();
    void openDetail();
    void closeDetail();
    void save();
    void setListMode(bool on);
    void lookUp(bool byKana);
    void startPrint();
    void showPrintChoice();
    bool detailOpen() const;

    ComboBox* cmb表示順 = nullptr;
    NumberBox* txt顧客数 = nullptr;
    BoundGrid* Grid顧客一覧 = nullptr;
    BusyPanel* lblMsg = nullptr;
    CustomerDetailPanel* Frm顧客詳細 = nullptr;
    QFrame* frm印刷選択 = nullptr;
    QList<QRadioButton*> opt印刷種類1;
    PictureButton* cmd読込 = nullptr;
    PictureButton* cmd戻る = nullptr;
    PictureButton* cmdメニュー = nullptr;
    PictureButton* cmd顧客参照 = nullptr;
    PictureButton* cmd顧客参照50 = nullptr;
    PictureButton* cmd削除 = nullptr;
    PictureButton* cmd印刷 = nullptr;
    PictureButton* cmd詳細 = nullptr;
    PictureButton* cmdクリア = nullptr;
    PictureButton* cmd全選択 = nullptr;
    PictureButton* cmd全解除 = nullptr;
    PictureButton* cmd閉じる = nullptr;
    PictureButton* cmd印刷開始 = nullptr;
    PictureButton* cmdオプション = nullptr;
};
