#pragma once
// The product screen: the whole product list in one editable grid over a
// copy in the work file, saved back as a whole, and printed as the product
// list.
#include "products.h"
#include "screen.h"

#include <functional>

class BoundGrid;
class NumberBox;
class PictureButton;
class QFrame;
class BusyPanel;

class ProductScreen : public Screen {
public:
    ProductScreen();

    BoundGrid* grid() const { return Grid商品マスタ; }
    PictureButton* button(const QString& name) const;
    QFrame* printPanel() const { return SelEnt; }
    NumberBox* countBox() const { return txt商品数; }
    bool hasUnsavedEdits() const { return dirty_; }
    // False while the products could not be read: nothing is saved then.
    bool productsLoaded() const { return copy_.loaded; }

    void FormInit();
    void Clear商品マスタ();
    void Read商品マスタ();
    void Read商品マスタ単位();
    // Saves the grid into 商品マスタ; false when nothing was saved.
    bool Entry商品マスタ(bool ask);
    void Delete商品マスタ();
    void AddNewRec商品情報();
    void calc商品数();

    // How the product list is printed (preview or the printer dialog); set
    // by the program when it registers its screens.
    static void setListPrinter(std::function<void(bool preview)> printer);

protected:
    void onLoad() override;
    void onActivate() override;
    bool previewKey(QKeyEvent* e) override;

private:
    void build();
    void wireGrid();
    void save();
    void removeRows();
    void showPrintPanel();
    void print(bool preview);
    bool guardSaveCondition();
    // True (the operator told) while the products could not be read.
    bool refuseUnreadSave();
    // True (the operator told, the cursor on the row) while a named row
    // added here has no code and none is left to give it.
    bool refuseRowWithoutCode();

    BoundGrid* Grid商品マスタ = nullptr;
    NumberBox* txt商品数 = nullptr;
    QFrame* SelEnt = nullptr;
    BusyPanel* EntryMsg = nullptr;
    ProductCopy copy_;
    bool dirty_ = false;
    bool activatedOnce_ = false;
};
