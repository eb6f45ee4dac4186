#pragma once
// The postal-code search dialog "郵便番号検索": finds a postal code and its
// address by code, by the reading of a city or a town, or by prefecture,
// city and town, optionally preset to the company's local area; 選択 leaves
// the chosen row's code and address (with the typed house number) in the
// module values.
#include "postal_search.h"

#include <QDialog>
#include <functional>

class BoundGrid;
class BusyPanel;
class ComboBox;
class PictureButton;
class TextBox;

class FmTorvo : public QDialog {
public:
    explicit FmTorvo(ModTorvo& mod, QWidget* parent = nullptr);
    ~FmTorvo() override;

    // The load sequence: empties the grid, fills the prefecture list and
    // applies the local-area preset. Throws DbError when the work file or
    // the data file cannot be read; the dialog must not be shown then.
    void load();

    // The commands.
    void cmd検索();
    void cmd選択();
    void cmd閉じる();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    PostalFiles files() const { return PostalFiles{mod_.gWorkPath, mod_.gYubinPath}; }

    // The searches, each framed by the message panel and followed by the
    // grid and the town list reading the work table again.
    void run市町村();
    void run町名();
    void runGrid町名();
    void run郵便番号();
    void run市町村かな(int kind);
    // Runs a search under the message panel, then `then` (the lists that
    // follow it); a failure is shown to the operator and false comes back.
    bool search(const std::function<void()>& work, const std::function<void()>& then);
    void refreshGrid();
    void refreshTownList();
    void showFirstCode();

    void onRowColChange();
    void onGridClick();
    bool onGridKeyPress(const QString& text);

    ModTorvo& mod_;
    TextBox* txt郵便番号_ = nullptr;
    ComboBox* cmb都道府県_ = nullptr;
    ComboBox* cmb市町村_ = nullptr;
    ComboBox* cmb町名_ = nullptr;
    TextBox* txt番地_ = nullptr;
    TextBox* txt市町村かな_ = nullptr;
    TextBox* txt町名かな_ = nullptr;
    BoundGrid* grid_ = nullptr;
    PictureButton* cmd検索_ = nullptr;
    PictureButton* cmdEnter_ = nullptr;
    PictureButton* cmdEsc_ = nullptr;
    BusyPanel* msg検索_ = nullptr;
};
