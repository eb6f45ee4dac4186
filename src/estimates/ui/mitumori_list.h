#pragma once
// The estimate list screen "MitumoriList": saved estimates of one customer
// name (or of all) over a period, in date, rank or staff order, with ticks;
// it opens an estimate on the estimate screen, deletes the ticked
// estimates, prints or previews the list, and moves the period a calendar
// month back or forward. The estimate screen's 一覧 hands it a customer and
// a date (the calendar month of that date is listed).
//
// The list lives in the work table w見積一覧 (estimate_list.h).
#include "list_screen.h"

class ComboBox;

class EstimateListScreen : public ListScreen {
public:
    EstimateListScreen();

    // --- Controls, for the program's code and its tests ---
    ComboBox* nameBox() const { return cmb顧客名; }
    ComboBox* orderBox() const { return cmb表示順; }
    DateBox* fromBox() const { return txt開始; }
    DateBox* toBox() const { return txt終了; }
    BoundGrid* grid() const { return Grid見積一覧; }
    QFrame* printPanel() const { return SelEnt; }

    // --- Procedures of the screen ---
    void FormInit() override;
    void Read見積一覧();
    void Clear見積一覧();
    void clearList() override { Clear見積一覧(); }
    void AddCmd顧客名in見積一覧();
    void Delete見積一覧();
    void OnOff見積一覧(bool on);
    void Prn見積一覧(bool preview);

protected:
    void onActivate() override;
    bool handOverWaiting() const override;
    bool fieldKey(QKeyEvent* e) override;

private:
    void build();
    void stepMonth(int n) override;
    void openEstimate();
    void lookUpCustomer(bool byKana);
    void printChoice(int index);

    ComboBox* cmb顧客名 = nullptr;
    ComboBox* cmb表示順 = nullptr;
    BoundGrid* Grid見積一覧 = nullptr;
    QFrame* SelEnt = nullptr;
};
