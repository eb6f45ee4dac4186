#include "code_screen.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "form_layout.h"
#include "inputs.h"
#include "left_box.h"
#include "master_form.h"
#include "master_screens.h"
#include "messages.h"
#include "navigation.h"
#include "picture_button.h"
#include "shared_state.h"
#include "twips.h"
#include "write_guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace {
// The columns of the code grid.
struct CodeCol {
    enum : int { kRowNo = 0, kTick = 1, kCode = 2, kName = 3 };
};
}  // namespace

CodeScreen::CodeScreen() : Screen(QStringLiteral("CodeMaster"))
{
    setWindowTitle(QStringLiteral("コード表"));
    setSizeTwips(8940, 8700);
    build();
}

void CodeScreen::build()
{
    addMasterBar(this, {.read = [this] { load(); },
                        .save = [this] { Entryコードマスタ(true); },
                        .removeRows = [this] { Deleteコードマスタ(); },
                        .print = {},
                        .clear = [this] { clearAll(); }});

    addLabel(this, QStringLiteral("区分"), 120, 1380, 600, 300);
    cmb区分 = addComboBox(this, QStringLiteral("cmb区分"), true, 780, 1350, 2400, 360);

    Gridコードマスタ = new BoundGrid(this);
    Gridコードマスタ->setObjectName(QStringLiteral("Gridコードマスタ"));
    Gridコードマスタ->setWriteSubject(QStringLiteral("コード表"));
    Gridコードマスタ->setGeometry(twRect(120, 1860, 8700, 6720));

    lblMsg = new BusyPanel(this);
    lblMsg->setCentredOver(Gridコードマスタ);

    // The kind box: Enter goes to the grid; a kind chosen with the mouse or
    // the keys is read at once, as leaving the box reads it.
    cmb区分->setEnterMovesOn(false);
    // Leaving the kind box reads the kind, as 読込 does (not when a read
    // itself moves the focus on).
    OnBoxLeft(cmb区分, [this] {
        if (!loading_ && isLoaded()) QMetaObject::invokeMethod(this, [this] { loadChosenKind(); }, Qt::QueuedConnection);
    });
    connect(cmb区分, &ComboBox::textChangedByOperator, this, [this] {
        // After the list has closed and given the focus back.
        QMetaObject::invokeMethod(this, [this] { loadChosenKind(); }, Qt::QueuedConnection);
    });
    wireGrid();
}

PictureButton* CodeScreen::button(const QString& name) const { return findChild<PictureButton*>(name); }

void CodeScreen::FormInit()
{
    GridColumn rowNo = GridColumn::of(QStringLiteral("行番号"), QStringLiteral("No"), 600);
    rowNo.readOnly = true;
    rowNo.hidden = true;  // only gives the order the slots were added in
    rowNo.alignment = Qt::AlignRight | Qt::AlignVCenter;
    GridColumn tick = GridColumn::of(QStringLiteral("チェック"), QString(), 360);
    tick.tick = true;
    GridColumn code = GridColumn::of(QStringLiteral("code"), QStringLiteral("コード"), 900);
    code.readOnly = true;
    code.alignment = Qt::AlignCenter;
    GridColumn name = GridColumn::of(QStringLiteral("sname"), QStringLiteral("名　　　　称"), 5700);
    name.maxChars = 40;
    Gridコードマスタ->bind(G.gWorkFile, DbKind::Work, QStringLiteral("wコードマスタ"));
    Gridコードマスタ->setColumns({rowNo, tick, code, name});
    Gridコードマスタ->setClickTogglesTicks(false);  // a double click toggles
    cmb区分->clear();
    cmb区分->setItems(codeKinds());
}

void CodeScreen::wireGrid()
{
    BoundGrid* g = Gridコードマスタ;
    g->afterUpdate = [this, g](int row) { edited_.insert(g->value(row, QStringLiteral("code")).toString()); };
    g->keyPress = [g](const QString&) { return g->col() == CodeCol::kCode || g->col() == CodeCol::kRowNo; };
    g->keyDown = [g](QKeyEvent* e) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && g->col() == CodeCol::kName) {
            g->commitPendingEdit();
            if (g->row() + 1 < g->rowCount()) g->setCurrentCell(g->row() + 1, CodeCol::kName);
            return true;
        }
        return false;
    };
    connect(g, &BoundGrid::cellDoubleClicked, this, [g](int row, int) { g->toggleTick(row, CodeCol::kTick); });
    connect(g, &BoundGrid::rowColChange, this, [g](int, int) { OnOffIme(g, g->col() == CodeCol::kName); });
}

void CodeScreen::onLoad()
{
    setWindowTitle(screenCaption(QStringLiteral("コード表  ")));
    FormInit();
    Clearコード明細();
    cmb区分->setText(codeKinds().first(), false);
    Readコードマスタ();
}

void CodeScreen::onActivate()
{
    // Back from another screen with nothing unsaved: read the kind again, as
    // other screens register units, staff, honorifics and payment kinds.
    if (activatedOnce_ && edited_.isEmpty() && !copy_.kind.isEmpty() && copy_.kind == cmb区分->text()) Readコードマスタ();
    activatedOnce_ = true;
}

bool CodeScreen::previewKey(QKeyEvent* e)
{
    if (QApplication::focusWidget() == cmb区分) {
        if (e->key() == Qt::Key_Delete) return true;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            Gridコードマスタ->setFocus();  // leaving the box reads the kind
            return true;
        }
    }
    return masterKeys(this, Gridコードマスタ).press(e).value_or(false);
}

bool CodeScreen::loadChosenKind()
{
    const QString kind = cmb区分->text();
    // The kind being edited, with unsaved input: nothing to read, the input stays.
    if (kind == copy_.kind && !edited_.isEmpty()) return true;
    if (kind != copy_.kind && !edited_.isEmpty() && !ShowMsg(QStringLiteral("クリア"), QStringLiteral("確認"), QString())) {
        // The input stays; the box shows the kind it belongs to again.
        if (!copy_.kind.isEmpty()) cmb区分->setText(copy_.kind, false);
        return false;
    }
    load();
    return true;
}

void CodeScreen::loadInsteadOfSaving()
{
    if (unreadKind_.isEmpty()) {
        loadChosenKind();
        return;
    }
    const QString kind = cmb区分->text();
    const QString why = unreadKind_ + QStringLiteral(" を読み込めていないため、登録できません。\r\n");
    if (edited_.isEmpty())
        ShowMsg登録不可(why + kind + QStringLiteral(" を読み込み直します。"));
    else if (!AskNo(QStringLiteral("画面クリアの確認"), why + QStringLiteral("画面をクリアして ") + kind + QStringLiteral(" を読み込み直します。よろしいですか")))
        return;  // the input stays
    load();
}

void CodeScreen::Clearコード明細()
{
    RunWrite(QStringLiteral("コード表"), [] { ::Clearコード明細(bookOf(G)); });
    Gridコードマスタ->refresh();
    edited_.clear();
    copy_ = CodeKindCopy();  // no kind in the slots
    unreadKind_.clear();
}

void CodeScreen::Readコードマスタ()
{
    const QScopedValueRollback reading(loading_, true);
    const QString kind = cmb区分->text();
    if (kind.isEmpty()) {
        Clearコード明細();
        cmb区分->setFocus();
        return;
    }
    bool any = false;
    if (!RunRead(QStringLiteral("コードマスタ"), [&] { any = ::Readコードマスタ(bookOf(G), kind, copy_); })) {
        // No kind is loaded: the slots are emptied, and 登録 says so and
        // reads the kind again instead of saving.
        Clearコード明細();
        unreadKind_ = kind;
        return;
    }
    edited_.clear();
    unreadKind_.clear();
    Gridコードマスタ->refresh();
    if (any) {
        Gridコードマスタ->setCurrentCell(0, CodeCol::kName);
        Gridコードマスタ->setFocus();
    }
}

void CodeScreen::load()
{
    BusyScope busy(*lblMsg, QStringLiteral("読み込み中です････"));
    Readコードマスタ();
}

void CodeScreen::Entryコードマスタ(bool ask)
{
    const QString kind = cmb区分->text();
    Gridコードマスタ->commitPendingEdit();
    if (ask && kind.isEmpty()) {
        ShowMsg(QStringLiteral("入力"), QStringLiteral("区分なし"), QString());
        cmb区分->setFocus();
        return;
    }
    // The slots are saved only as the kind they were read from: with another
    // kind in the box, or none read, that kind is read instead.
    if (kind != copy_.kind) {
        loadInsteadOfSaving();
        return;
    }
    if (ask) {
        bool named = false;
        if (!RunRead(QStringLiteral("コード表"), [&] { named = AnyCodeSlotNamed(bookOf(G)); })) return;
        Gridコードマスタ->setRow(0);
        if (!named) return;
        if (!ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), kind)) return;
    }
    bool saved = false;
    while (!saved) {
        // Was the kind changed elsewhere since it was read? Then the
        // operator's edits overwrite it only when the operator says so; the
        // default keeps both.
        qint64 counter = 0;
        if (!RunRead(QStringLiteral("コードマスタ"), [&] {
                Db data = OpenDataWithWork(bookOf(G));
                counter = CodeKindCounter(data, kind);
            }))
            return;
        SaveMode mode = SaveMode::Overwrite;
        if (counter != copy_.counter)
            mode = !edited_.isEmpty() && AskOverwriteChangedElsewhere(kind) ? SaveMode::Overwrite : SaveMode::KeepBoth;
        SaveOutcome outcome = SaveOutcome::Saved;
        const bool ok = RunWrite(QStringLiteral("コード表"), [&] {
            Db data = OpenDataWithWork(bookOf(G));
            outcome = data.transaction([&] { return SaveCodeKind(data, copy_, mode, counter, edited_); });
        });
        if (!ok) return;
        saved = outcome == SaveOutcome::Saved;  // changed once more meanwhile: ask again
    }
    if (ask) ShowMsg(QStringLiteral("登録"), QStringLiteral("完了"), QString());
    Clearコード明細();
    cmb区分->setFocus();
}

void CodeScreen::Deleteコードマスタ()
{
    Gridコードマスタ->commitPendingEdit();
    bool ticked = false;
    if (!RunRead(QStringLiteral("コード表"), [&] { ticked = AnyCodeSlotTicked(bookOf(G)); })) return;
    Gridコードマスタ->setRow(0);
    if (!ticked) {
        cmb区分->setFocus();
        return;
    }
    if (cmb区分->text() != copy_.kind) {
        loadInsteadOfSaving();
        return;
    }
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認2"), QStringLiteral("指定されたデータ"))) return;
    QSet<QString> emptied;
    if (!RunWrite(QStringLiteral("コード表"), [&] { emptied = EmptyTickedCodeSlots(bookOf(G)); })) return;
    edited_.unite(emptied);
    Entryコードマスタ(false);
    Gridコードマスタ->refresh();
}

void CodeScreen::clearAll()
{
    FormInit();
    Clearコード明細();
    cmb区分->setText(codeKinds().first(), false);
    cmb区分->setFocus();
}
