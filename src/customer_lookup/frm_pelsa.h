#pragma once
// The kana dialog "顧客参照": 50 kana buttons and the list of the customers
// whose reading begins with the pressed kana; 選択 keeps the chosen
// customer as the pick.
#include "pelsa_search.h"

#include <QDialog>
#include <QList>

class BoundGrid;
class BusyPanel;
class PictureButton;
class QPushButton;

class FrmPelsa : public QDialog {
public:
    explicit FrmPelsa(ModPelsa& mod, QWidget* parent = nullptr);
    ~FrmPelsa() override;

    // The load: binds the list to the work table and empties it. Throws
    // DbError when the work file cannot be written (the dialog is not shown).
    void FormInit();

    // Lists the customers of a kana (a button's caption).
    void readKana(const QString& kana);
    void cmd選択();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ModPelsa& mod_;
    QList<QPushButton*> cmd50_;
    BoundGrid* grid_ = nullptr;
    PictureButton* cmdEnter_ = nullptr;
    PictureButton* cmd閉じる_ = nullptr;
    BusyPanel* msg検索中_ = nullptr;
};
