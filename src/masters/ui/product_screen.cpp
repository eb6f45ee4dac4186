/*
 * Runs the product screen, which edits the whole product list in one grid bound to the work table
 * w商品マスタ. The work table is filled from 商品マスタ, and copy_ keeps what was read. Entry商品マスタ writes
 * the table back as a whole and uses copy_'s counter to notice changes made elsewhere. dirty_
 * records whether the grid holds edits that were not saved, and onActivate re-reads only when it
 * is false. Reading, saving and deleting all go through RunRead/RunWrite, so a database failure
 * ends the step without touching copy_.
 */
#include "product_screen.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "code_helpers.h"
#include "form_layout.h"
#include "inputs.h"
#include "master_form.h"
#include "master_screens.h"
#include "messages.h"
#include "money_limits.h"
#include "navigation.h"
#include "picture_button.h"
#include "shared_state.h"
#include "twips.h"
#include "write_guard.h"

#include <QKeyEvent>

namespace {

// Shared by every ProductScreen and set by setListPrinter; while it is empty, print does nothing.
std::function<void(bool)> g_listPrinter;

// These indices follow the order of the columns passed to setColumns in FormInit, so the two must
// change together.
enum Col { kTick = 0, kCode = 1, kName = 2, kUnit = 3, kPrice = 4, kFree = 5 };

}  // namespace

void ProductScreen::setListPrinter(std::function<void(bool)> printer) { g_listPrinter = std::move(printer); }

ProductScreen::ProductScreen() : Screen(QStringLiteral("syohin"))
{
    setWindowTitle(QStringLiteral("商品一覧"));
    setSizeTwips(10320, 8700);
    build();
}

void ProductScreen::build()
{
    // Clear empties the work table and then returns focus to the grid, so typing can start at
    // once.
    addMasterBar(this, {.read = [this] { Read商品マスタ(); },
                        .save = [this] { save(); },
                        .removeRows = [this] { removeRows(); },
                        .print = [this] { showPrintPanel(); },
                        .clear = [this] {
                            Clear商品マスタ();
                            Grid商品マスタ->setFocus();
                        }});

    addLabel(this, QStringLiteral(" 登録商品数"), 7500, 1320, 1200, 300);
    txt商品数 = new NumberBox(this);
    txt商品数->setObjectName(QStringLiteral("txt商品数"));
    txt商品数->setReadOnly(true);
    txt商品数->setDisplayFormat(QStringLiteral("#,##0"));
    txt商品数->setGeometry(twRect(8700, 1290, 1080, 330));
    txt商品数->setFocusPolicy(Qt::NoFocus);

    Grid商品マスタ = new BoundGrid(this);
    Grid商品マスタ->setObjectName(QStringLiteral("Grid商品マスタ"));
    Grid商品マスタ->setWriteSubject(QStringLiteral("商品情報"));
    Grid商品マスタ->setGeometry(twRect(120, 1740, 10080, 6840));

    // The print choice panel stays hidden until showPrintPanel. Each of its three buttons hides
    // the panel first: index 0 prints, 1 previews, and 2 (キャンセル) only closes it.
    SelEnt = addPanel(this, QStringLiteral("SelEnt"), 3000, 3600, 4320, 1200);
    const std::pair<const char16_t*, const char*> choices[] = {{u"印刷開始", "print"}, {u"印刷プレビュー", "search"}, {u"キャンセル", "close"}};
    for (int i = 0; i < 3; ++i) {
        auto* b = new PictureButton(QString::fromUtf16(choices[i].first), QString::fromLatin1(choices[i].second), SelEnt);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        b->setFont(pGothic(9));
        b->setGeometry(twRect(120 + i * 1380, 150, 1320, 900));
        connect(b, &PictureButton::clicked, this, [this, i] {
            SelEnt->hide();
            if (i == 0) print(false);
            else if (i == 1) print(true);
        });
    }
    SelEnt->hide();
    EntryMsg = new BusyPanel(this);

    // Must run after the grid above has been created, since the handlers capture it.
    wireGrid();
}

PictureButton* ProductScreen::button(const QString& name) const { return findChild<PictureButton*>(name); }

void ProductScreen::FormInit()
{
    // The チェック column has no caption; its ticks are toggled only by the cellClicked handler in
    // wireGrid.
    GridColumn tick = GridColumn::of(QStringLiteral("チェック"), QString(), 330);
    tick.tick = true;
    GridColumn code = GridColumn::of(QStringLiteral("code"), QStringLiteral("コード"), 1050);
    code.alignment = Qt::AlignRight | Qt::AlignVCenter;
    code.japaneseInput = false;
    code.maxChars = 10;
    GridColumn name = GridColumn::of(QStringLiteral("名称"), QStringLiteral("名　　称"), 4200);
    name.maxChars = 40;
    GridColumn unit = GridColumn::of(QStringLiteral("単位"), QStringLiteral("単位"), 1200);
    unit.maxChars = 40;
    unit.dropDown = GridDropDown{G.gWorkFile, DbKind::Work, QStringLiteral("w商品マスタ単位"), {}, QStringLiteral("sname")};
    GridColumn price = GridColumn::of(QStringLiteral("単価"), QStringLiteral("単　価"), 1800);
    price.currency = true;
    price.limit = MoneyLimits::kProductPrice;  // beyond it the price is refused, however it was entered
    // With the company's decimal setting the price shows decimals ("Standard"); otherwise it shows
    // whole numbers with separators.
    price.numberFormat = G.g自社chk小数点 ? QStringLiteral("Standard") : QStringLiteral("#,###");
    price.alignment = Qt::AlignRight | Qt::AlignVCenter;
    price.japaneseInput = false;
    GridColumn free = GridColumn::of(QStringLiteral("非課税"), QStringLiteral("非課税"), 780);
    free.tick = true;
    Grid商品マスタ->bind(G.gWorkFile, DbKind::Work, QStringLiteral("w商品マスタ"));
    Grid商品マスタ->setColumns({tick, code, name, unit, price, free});
    Grid商品マスタ->setAllowAddNew(true);
    Grid商品マスタ->setClickTogglesTicks(false);  // the screen's own click rule below
}

void ProductScreen::wireGrid()
{
    BoundGrid* g = Grid商品マスタ;
    // Returning false refuses the typed value. A null value passes unchecked, and the trimmed text
    // must parse as a whole number: " 12 " is stored as the number 12, while "-1", "1.5" or
    // anything above 最大コード beeps and is refused.
    g->beforeColUpdate = [](int, int col, QVariant& v) {
        if (col == kCode) {
            // Codes are whole numbers from 0 to 最大コード; anything else is refused.
            if (v.isNull()) return true;
            bool ok = false;
            const qlonglong n = v.toString().trimmed().toLongLong(&ok);
            if (!ok || n < 0 || n > 最大コード) {
                inputBeep();
                return false;
            }
            v = n;
        }
        return true;
    };
    // A null code reads as 0 here, so a row that was just named without a code gets the next one.
    // If GetNew商品コード gives none, the code is left as it is, and refuseRowWithoutCode stops the
    // save later.
    g->afterUpdate = [this, g](int row) {
        dirty_ = true;
        // A named row without a number gets the next one.
        if (!g->value(row, QStringLiteral("名称")).toString().isEmpty() && g->value(row, QStringLiteral("code")).toLongLong() == 0) {
            if (const auto next = GetNew商品コード(bookOf(G))) g->setValue(row, QStringLiteral("code"), static_cast<qlonglong>(*next));
        }
    };
    g->keyPress = [g](const QString&) { return g->col() == kTick || g->col() == kFree; };
    // Enter in the price column commits the cell and moves to the code cell of the next row. From
    // the last row it first adds a record and then lands on the second-to-last row of the
    // refreshed grid. Any other key returns false.
    g->keyDown = [this, g](QKeyEvent* e) {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && g->col() == kPrice) {
            g->commitPendingEdit();
            const int next = g->row() + 1;
            if (next >= g->model()->rowCount()) {
                AddNewRec商品情報();
                g->setCurrentCell(g->model()->rowCount() - 2, kCode);
            } else {
                g->setCurrentCell(next, kCode);
            }
            return true;
        }
        return false;
    };
    // Ticks are toggled here because FormInit turned off the grid's own click toggling. Only the
    // チェック and 非課税 columns react.
    connect(g, &BoundGrid::cellClicked, this, [g](int row, int col) {
        if (col == kTick || col == kFree) g->toggleTick(row, col);
    });
    // The IME is on only in 名称 and 単位. Entering 単位 with a value registers that unit in コードマスタ, and
    // the dropdown list is re-read only when AutoEntry reports a new entry; a failed call counts
    // as none.
    connect(g, &BoundGrid::rowColChange, this, [this, g](int, int) {
        const int col = g->col();
        OnOffIme(g, col == kName || col == kUnit);
        if (col == kUnit && g->row() >= 0) {
            const QString unit = g->value(g->row(), QStringLiteral("単位")).toString();
            if (!unit.isEmpty()) {
                RunWrite(QStringLiteral("単位"), [&] {
                    if (AutoEntryコードマスタ(bookOf(G), G, QStringLiteral("単位"), unit).value_or(false)) Read商品マスタ単位();
                });
            }
        }
    });
}

void ProductScreen::onLoad()
{
    // FormInit binds the grid first, because Clear and Read refresh that binding.
    FormInit();
    Clear商品マスタ();
    Read商品マスタ();
    setWindowTitle(screenCaption(QStringLiteral("商品情報  ")));
}

void ProductScreen::onActivate()
{
    // Back from another screen with nothing unsaved: read the products again,
    // since slips and estimates may have registered some meanwhile.
    if (activatedOnce_ && !dirty_) Read商品マスタ();
    // The first activation is skipped, so only returns to the screen re-read.
    activatedOnce_ = true;
}

bool ProductScreen::previewKey(QKeyEvent* e)
{
    return masterKeys(this, Grid商品マスタ, true).press(e).value_or(false);
}

void ProductScreen::Clear商品マスタ()
{
    RunWrite(QStringLiteral("商品情報"), [&] { Clear商品マスタWork(bookOf(G)); });
    Grid商品マスタ->refresh();
    Read商品マスタ単位();
    txt商品数->setValue(std::nullopt);
    // dirty_ is set so that coming back to the screen does not re-read over the emptied grid.
    dirty_ = true;
}

void ProductScreen::Read商品マスタ()
{
    int count = 0;
    // On a failed read, copy_.loaded is cleared so that refuseUnreadSave blocks every save, and
    // the work table is emptied as far as that still works.
    if (!RunRead(QStringLiteral("商品マスタ"), [&] { count = ::Read商品マスタ(bookOf(G), copy_); })) {
        // Nothing is shown that was not read, and nothing is saved until a
        // read succeeds (Entry商品マスタ refuses).
        copy_.loaded = false;
        try {
            Clear商品マスタWork(bookOf(G));
        } catch (const DbError&) {
            // The operator was just told that the products cannot be read;
            // rows left in the work table are never saved while the copy is
            // not loaded.
        }
    }
    // This is cleared even after a failed read: nothing typed is pending.
    dirty_ = false;
    if (copy_.loaded) txt商品数->setValue(Currency::fromInt(count));
    else txt商品数->setValue(std::nullopt);
    Grid商品マスタ->refresh();
    Grid商品マスタ->setCol(kName);
    Grid商品マスタ->setFocus();
}

void ProductScreen::Read商品マスタ単位()
{
    RunRead(QStringLiteral("単位"), [] { ::Read商品マスタ単位(bookOf(G)); });
}

void ProductScreen::calc商品数()
{
    int count = 0;
    if (RunRead(QStringLiteral("商品情報"), [&] { count = Count商品マスタWork(bookOf(G)); })) txt商品数->setValue(Currency::fromInt(count));
}

void ProductScreen::AddNewRec商品情報()
{
    RunWrite(QStringLiteral("商品情報"), [] { ::AddNewRec商品情報(bookOf(G)); });
    Grid商品マスタ->refresh();
    dirty_ = true;
}

bool ProductScreen::refuseUnreadSave()
{
    if (copy_.loaded) return false;
    ShowMsg登録不可(QStringLiteral("商品マスタ を読み込めていないため、登録できません。「読込」で読み込み直してください。"));
    return true;
}

// A named row added here without a code gets the next one now; when none
// is left (past 2147483647) the save is refused: told, the cursor on the
// row, nothing written.
bool ProductScreen::refuseRowWithoutCode()
{
    BoundGrid* g = Grid商品マスタ;
    // Each pass gives the first new named row without a code the next code and then looks again,
    // until no such row is left. A failed read, no code left, or a row the grid cannot find
    // refuses the save.
    for (;;) {
        std::optional<qint64> rowId;
        if (!RunRead(QStringLiteral("商品情報"), [&] { rowId = FirstNewProductRowWithoutCode(bookOf(G)); })) return true;
        if (!rowId) return false;
        const int row = g->rowOf(*rowId);
        const auto next = GetNew商品コード(bookOf(G));  // tells the operator when no code is left
        if (!next || row < 0) {
            if (row >= 0) g->setCurrentCell(row, kCode);
            g->setFocus();
            return true;
        }
        g->setValue(row, QStringLiteral("code"), static_cast<qlonglong>(*next));
    }
}

bool ProductScreen::Entry商品マスタ(bool ask)
{
    if (refuseUnreadSave()) return false;
    // The pending cell is committed before the code check, and again after the confirmation
    // question, so that what the grid holds at that moment is what gets saved.
    Grid商品マスタ->commitPendingEdit();
    if (refuseRowWithoutCode()) return false;
    if (ask && !ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), QStringLiteral("商品マスタ"))) return false;
    Grid商品マスタ->commitPendingEdit();
    SaveMode mode = SaveMode::Overwrite;
    bool saved = false;
    // For example, copy_ was read at counter 5 and another screen has since saved, making it 6. If
    // this grid was edited, the operator chooses: はい overwrites, いいえ gives KeepBoth. Without edits
    // here it is KeepBoth with no question.
    while (!saved) {
        // Was 商品マスタ changed elsewhere since this copy was read? Then the
        // operator's edits, if any, overwrite it only when the operator says
        // so; the default keeps both.
        qint64 counter = 0;
        bool edited = false;
        if (!RunRead(QStringLiteral("商品マスタ"), [&] {
                Db data = OpenDataWithWork(bookOf(G));
                counter = ProductsCounter(data);
                if (counter != copy_.counter) edited = ProductsEdited(data);
            }))
            return false;
        mode = SaveMode::Overwrite;
        if (counter != copy_.counter)
            mode = edited && AskOverwriteChangedElsewhere(QStringLiteral("商品マスタ")) ? SaveMode::Overwrite : SaveMode::KeepBoth;
        BusyScope busy(*EntryMsg, QStringLiteral("登録中です････"));
        // The save works on a copy, so copy_ changes only when the outcome is Saved.
        ProductCopy after = copy_;
        SaveOutcome outcome = SaveOutcome::Saved;
        const bool ok = RunWrite(QStringLiteral("商品マスタ"), [&] {
            Db data = OpenDataWithWork(bookOf(G));
            // SaveProducts gets the counter read above. Any outcome other than Saved repeats the
            // loop, so the counter is read and the question asked again.
            outcome = data.transaction([&] { return SaveProducts(data, after, mode, counter); });
        });
        // A failed write returns false with copy_ and dirty_ unchanged.
        if (!ok) return false;
        // Changed once more between the question and the save: ask again.
        saved = outcome == SaveOutcome::Saved;
        if (saved) copy_ = after;
    }
    if (mode == SaveMode::KeepBoth) {
        // The work table now holds what is stored, rows of other screens included.
        Grid商品マスタ->refresh();
        calc商品数();
    }
    dirty_ = false;
    ShowMsg(QStringLiteral("登録"), QStringLiteral("完了"), QStringLiteral("商品マスタ"));
    return true;
}

// Returns true when the current row has a code or is not the first row. On row 0 with a null code,
// or with no current row, focus moves to 読込 and false is returned.
bool ProductScreen::guardSaveCondition()
{
    // 登録 and 行削除 act only away from an untouched first row.
    const int row = Grid商品マスタ->row();
    const bool hasCode = row >= 0 && !Grid商品マスタ->value(row, QStringLiteral("code")).isNull()
                         && row < Grid商品マスタ->rowCount();
    if (hasCode || row > 0) return true;
    if (auto* b = button(QStringLiteral("cmd読込"))) b->setFocus();
    return false;
}

void ProductScreen::save()
{
    // Not read: told before anything else; with nothing typed meanwhile,
    // the cursor goes to 読込.
    if (refuseUnreadSave()) {
        if (!dirty_)
            if (auto* b = button(QStringLiteral("cmd読込"))) b->setFocus();
        return;
    }
    if (!guardSaveCondition()) return;
    Entry商品マスタ(true);
}

void ProductScreen::removeRows()
{
    if (!guardSaveCondition()) return;
    Delete商品マスタ();
    Grid商品マスタ->setCol(kName);
    Grid商品マスタ->setFocus();
}

// SeekTrueRow must return 1 for any row to count as ticked, and the cursor goes to row 0 either
// way. After the rows are deleted, the save runs without a question, so the deletion reaches 商品マスタ
// at once. The grid is refreshed once before that save and once after it.
void ProductScreen::Delete商品マスタ()
{
    Grid商品マスタ->commitPendingEdit();
    bool ticked = false;
    if (!RunRead(QStringLiteral("商品情報"), [&] {
            Db work = Db::open(G.gWorkFile, DbKind::Work);
            ticked = SeekTrueRow(work, QStringLiteral("w商品マスタ"), QStringLiteral("チェック")) == 1;
        }))
        return;
    Grid商品マスタ->setRow(0);
    if (!ticked) return;
    if (refuseUnreadSave()) return;
    if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認2"), QStringLiteral("指定されたデータ"))) return;
    if (!RunWrite(QStringLiteral("商品情報"), [&] { DeleteTickedProductRows(bookOf(G)); })) return;
    dirty_ = true;
    Grid商品マスタ->refresh();
    Entry商品マスタ(false);
    Grid商品マスタ->refresh();
}

void ProductScreen::showPrintPanel()
{
    SelEnt->show();
    SelEnt->raise();
    // The focus lands on 印刷開始, so Enter prints.
    if (auto* b = SelEnt->findChild<PictureButton*>(QStringLiteral("Command1_0"))) b->setFocus();
}

void ProductScreen::print(bool preview)
{
    Grid商品マスタ->commitPendingEdit();
    if (g_listPrinter) g_listPrinter(preview);
}
