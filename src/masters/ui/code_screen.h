#pragma once
// The code-table screen: the 30 slots of one kind at a time (units, staff,
// honorifics, memo texts, payment kinds, estimate ranks, payment terms,
// validity periods, delivery places).
#include "codes.h"
#include "screen.h"

#include <QSet>

class BoundGrid;
class BusyPanel;
class ComboBox;
class PictureButton;

class CodeScreen : public Screen {
public:
    CodeScreen();

    BoundGrid* grid() const { return Gridコードマスタ; }
    ComboBox* kindBox() const { return cmb区分; }
    PictureButton* button(const QString& name) const;
    bool hasUnsavedEdits() const { return !edited_.isEmpty(); }
    // The kind the slots hold (empty: none, as after a save or a failed read).
    QString loadedKind() const { return copy_.kind; }

    void FormInit();
    void Clearコード明細();
    void Readコードマスタ();
    void Entryコードマスタ(bool ask);
    void Deleteコードマスタ();

protected:
    void onLoad() override;
    void onActivate() override;
    bool previewKey(QKeyEvent* e) override;

private:
    void build();
    void wireGrid();
    void load();
    void clearAll();
    // Reads the kind in the box, as leaving the box does: asks first when
    // the slots hold unsaved input of another kind; false when the operator
    // keeps the input.
    bool loadChosenKind();
    // 登録 or 行削除 while the slots hold no kind: the kind in the box is read
    // instead of saving. When the kind's read failed, the operator is told
    // that nothing is saved and why, and asked first when the slots hold
    // input (Enter keeps it).
    void loadInsteadOfSaving();

    ComboBox* cmb区分 = nullptr;
    BoundGrid* Gridコードマスタ = nullptr;
    BusyPanel* lblMsg = nullptr;
    CodeKindCopy copy_;
    // The kind whose read failed, the slots emptied (none after a read, a
    // save or クリア).
    QString unreadKind_;
    QSet<QString> edited_;
    bool activatedOnce_ = false;
    bool loading_ = false;
};
