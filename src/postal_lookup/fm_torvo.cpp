/*
 * Builds the postal-code search dialog from twip geometry and runs its searches through search().
 * A postal_search function refills the work table under the busy panel, then the grid reads that
 * table again and the town list and code box follow it. An operator's pick in the prefecture, city
 * or town box runs the next search in that chain. load() must run before exec(), because it binds
 * the grid and fills the prefecture list. cmd選択 writes the current row into the module's return
 * values, and cmd閉じる empties them. An event filter on the form and its children handles the
 * function keys and the Enter and arrow moves.
 */
#include "fm_torvo.h"

#include "bound_grid.h"
#include "busy_panel.h"
#include "focus_chain.h"
#include "form_layout.h"
#include "inputs.h"
#include "messages.h"
#include "picture_button.h"
#include "twips.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

namespace {

// Shown on the busy panel for as long as a search's work runs.
const QString kSearching = QStringLiteral("検索中です････");

// The main Return key and the keypad Enter both count.
bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

FmTorvo::FmTorvo(ModTorvo& mod, QWidget* parent) : QDialog(parent), mod_(mod)
{
    // The client area is 8340 by 5430 twips, which is 556 by 362 pixels at 96 dpi. The children
    // are built afterwards, inside it.
    setUpLookupDialog(this, QStringLiteral("FmTorvo"), QStringLiteral("郵便番号検索"), 8340, 5430);
    buildLayout();
}

FmTorvo::~FmTorvo() = default;

void FmTorvo::buildLayout()
{
    // Input group.
    QFrame* in = addGroup(this, QStringLiteral("Frame入力"), 255, 135, 3930, 2235);
    addLabel(in, QStringLiteral("郵便番号"), 180, 90, 1300, 390, QStringLiteral("Label1"));
    addLabel(in, QStringLiteral("都道府県"), 180, 525, 1300, 360, QStringLiteral("Label2"));
    addLabel(in, QStringLiteral("区市町村"), 180, 945, 1300, 360, QStringLiteral("Label3"));
    addLabel(in, QStringLiteral("町　　　名"), 180, 1365, 1300, 360, QStringLiteral("Label4"));
    addLabel(in, QStringLiteral("番       地"), 180, 1785, 1300, 330, QStringLiteral("Label5"));

    // Digits only. Enter must not move focus on from here, because eventFilter uses Enter in this
    // box to start the code search.
    txt郵便番号_ = addTextBox(in, QStringLiteral("TXT郵便番号"), CharClass::Digits, 0, 1545, 90, 1320, 390);
    txt郵便番号_->setEnterMovesOn(false);
    cmb都道府県_ = addComboBox(in, QStringLiteral("cmb都道府県"), true, 1560, 525, 2205, 360);
    cmb市町村_ = addComboBox(in, QStringLiteral("cmb市町村"), true, 1545, 945, 2205, 360);
    cmb町名_ = addComboBox(in, QStringLiteral("cmb町名"), true, 1545, 1365, 2205, 360);
    // Each of the three lists opens showing up to 20 entries.
    for (ComboBox* c : {cmb都道府県_, cmb市町村_, cmb町名_}) c->setMaxVisibleItems(20);
    txt番地_ = addTextBox(in, QStringLiteral("TXT番地"), CharClass::Any, 0, 1545, 1785, 2205, 330);

    // Kana group.
    QFrame* kana = addGroup(this, QStringLiteral("Frameかな"), 4290, 1380, 3720, 990);
    addLabel(kana, QStringLiteral("区市町村かな"), 120, 120, 1560, 345, QStringLiteral("Label6"));
    addLabel(kana, QStringLiteral("町名かな"), 120, 525, 1560, 345, QStringLiteral("Label7"));
    txt市町村かな_ = addTextBox(kana, QStringLiteral("TXT市町村かな"), CharClass::Any, 0, 1740, 120, 1755, 345);
    txt町名かな_ = addTextBox(kana, QStringLiteral("TXT町名かな"), CharClass::Any, 0, 1740, 525, 1755, 345);

    // Command group.
    QFrame* cmd = addGroup(this, QStringLiteral("Frameコマンド"), 5325, 150, 2670, 1170);
    cmd検索_ = addPictureButton(cmd, QStringLiteral("CMD_検索"), QStringLiteral("検索"), QStringLiteral("search"), 60, 45, 855, 840);
    cmdEnter_ = addPictureButton(cmd, QStringLiteral("cmd_Enter"), QStringLiteral("選択"), QStringLiteral("forward"), 915, 45, 855, 840);
    cmdEnter_->setToolTip(QStringLiteral("閉じる"));
    cmdEsc_ = addPictureButton(cmd, QStringLiteral("CMD_ESC"), QStringLiteral("閉じる"), QStringLiteral("close"), 1770, 45, 855, 840);
    cmdEsc_->setToolTip(QStringLiteral("閉じる"));
    // The legend has no text of its own; the key names are child labels on it.
    QLabel* legend = addLabel(cmd, QString(), 60, 900, 2565, 240, QStringLiteral("Label8"));
    // Each key name centred under its button.
    for (const auto& [text, x] : {std::pair{QStringLiteral("F5"), 60}, std::pair{QStringLiteral("F10"), 915},
                                  std::pair{QStringLiteral("ESC"), 1770}}) {
        auto* k = new QLabel(text, legend);
        // The legend sits at x 60 in the command frame, so x - 60 puts each key label under its
        // button's left edge. For F10, 915 becomes 855 in the legend, which is 915 in the frame,
        // and the width is the button's 855.
        k->setGeometry(twRect(x - 60, 0, 855, 240));
        k->setAlignment(Qt::AlignCenter);
    }
    // The spaced string carries the three key names for accessibility, since the visible text
    // lives in the child labels.
    legend->setAccessibleName(QStringLiteral("F5          F10          ESC"));

    // The grid of hits over "w郵便番号".
    grid_ = new BoundGrid(this);
    grid_->setObjectName(QStringLiteral("Grid"));
    grid_->setGeometry(twRect(240, 2505, 7785, 2730));
    grid_->setReadOnlyGrid(true);
    // Whole rows are selected, because cmd選択 and onRowColChange read every field from the current
    // row.
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every column is read-only and takes its width in twips; the field name is the work-table
    // column and the caption is the header.
    auto column = [](const QString& field, const QString& caption, int width) {
        GridColumn c;
        c.field = field;
        c.caption = caption;
        c.widthTwips = width;
        c.readOnly = true;
        return c;
    };
    // The three kana columns carry little (only the town reading is ever
    // filled), but each is wide enough for its head.
    grid_->setColumns({column(QStringLiteral("番号"), QStringLiteral("郵便番号"), 960),
                       column(QStringLiteral("県かな"), QStringLiteral("県かな"), 780),
                       column(QStringLiteral("市町村かな"), QStringLiteral("市町村かな"), 1200),
                       column(QStringLiteral("町名かな"), QStringLiteral("町名かな"), 1080),
                       column(QStringLiteral("県漢字"), QStringLiteral("都道府県"), 960),
                       column(QStringLiteral("市町村漢字"), QStringLiteral("区市町村名"), 1200),
                       column(QStringLiteral("町名漢字"), QStringLiteral("町  名"), 1320)});

    msg検索_ = new BusyPanel(this);
    msg検索_->setObjectName(QStringLiteral("Msg検索"));
    // BusyScope shows this panel over the grid while a search's work runs.
    msg検索_->setCentredOver(grid_);

    // Tab runs down the input boxes, through the kana boxes and the grid, then to the buttons from
    // close back to search.
    setTabOrder(txt郵便番号_, cmb都道府県_);
    setTabOrder(cmb都道府県_, cmb市町村_);
    setTabOrder(cmb市町村_, cmb町名_);
    setTabOrder(cmb町名_, txt番地_);
    setTabOrder(txt番地_, txt市町村かな_);
    setTabOrder(txt市町村かな_, txt町名かな_);
    setTabOrder(txt町名かな_, grid_);
    setTabOrder(grid_, cmdEsc_);
    setTabOrder(cmdEsc_, cmdEnter_);
    setTabOrder(cmdEnter_, cmd検索_);

    // The chain of the lists: only a pick by the operator runs it.
    connect(cmb都道府県_, &ComboBox::textChangedByOperator, this, [this] { run市町村(); });
    // load() and onRowColChange set these texts with false and run any list they need themselves.
    connect(cmb市町村_, &ComboBox::textChangedByOperator, this, [this] { run町名(); });
    connect(cmb町名_, &ComboBox::textChangedByOperator, this, [this] { runGrid町名(); });

    connect(cmd検索_, &QAbstractButton::clicked, this, [this] { cmd検索(); });
    connect(cmdEnter_, &QAbstractButton::clicked, this, [this] { cmd選択(); });
    connect(cmdEsc_, &QAbstractButton::clicked, this, [this] { cmd閉じる(); });

    connect(grid_, &BoundGrid::rowColChange, this, [this](int, int) { onRowColChange(); });
    connect(grid_, &BoundGrid::cellClicked, this, [this](int, int) { onGridClick(); });
    grid_->keyDown = [](QKeyEvent* e) { return isEnter(e->key()); };  // Enter does nothing in the grid
    // onGridKeyPress always answers true, so no typed key reaches the grid's own handling.
    grid_->keyPress = [this](const QString& text) { return onGridKeyPress(text); };

    // The form sees every key before its controls.
    installEventFilter(this);
    // Only the children that exist now are filtered, so a widget added after buildLayout gets no
    // form-level keys.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void FmTorvo::load()
{
    // The work table is emptied before binding, so the grid opens with no hits from an earlier
    // showing.
    GridClear(mod_.gWorkPath);
    grid_->bind(mod_.gWorkPath, DbKind::Work, QStringLiteral("w郵便番号"));
    grid_->refresh();

    const QStringList prefectures = read都道府県(mod_.gDataPath);
    cmb都道府県_->setItems(prefectures);
    // Comes back empty when the company record's switch is off, has no area, or no prefecture
    // starts the area.
    const LocalArea area = ChkLocalEria(mod_.gDataPath, prefectures);

    // The preset sets the shown texts itself and runs the lists it needs,
    // without re-running the chain.
    cmb都道府県_->setText(area.都道府県, false);
    // Runs even when the preset prefecture is empty; the city search then uses an empty prefecture
    // text.
    run市町村();
    cmb市町村_->setText(area.市町村, false);
    run町名();
    // The code box takes focus whether or not the preset filled anything.
    txt郵便番号_->setFocus();
}

void FmTorvo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus is set again on showing, since exec() shows the dialog after load() already set it.
    txt郵便番号_->setFocus();
}

// --- Searches ---

void FmTorvo::refreshGrid()
{
    // A new list starts at its first row.
    grid_->setCurrentIndex(QModelIndex());
    grid_->refresh();
}

void FmTorvo::refreshTownList()
{
    // The text shown before the list is replaced is put back afterwards.
    const QString shown = cmb町名_->text();
    cmb町名_->setItems(townList(mod_.gWorkPath));
    cmb町名_->setText(shown, false);
}

void FmTorvo::showFirstCode()
{
    // An empty work table leaves the code box as it was.
    const std::optional<QString> code = firstCode(mod_.gWorkPath);
    if (code) txt郵便番号_->setText(*code);
}

bool FmTorvo::search(const std::function<void()>& work, const std::function<void()>& then)
{
    try {
        {
            // The inner block ends the busy scope before the grid reads the table, so the panel is
            // gone before the refresh.
            BusyScope busy(*msg検索_, kSearching);
            work();
        }
        refreshGrid();
        if (then) then();
        return true;
    } catch (const DbError& e) {
        // The grid shows what the work table holds now (emptied by the failed search).
        refreshGrid();
        // The failure is shown here and goes no further; false tells the caller, but every caller
        // ignores it.
        ShowMsg読込失敗(QStringLiteral("郵便番号辞書"), e);
        return false;
    }
}

void FmTorvo::run市町村()
{
    // The city and town lists are emptied first, so after a failure they match the emptied work
    // tables.
    cmb市町村_->setItems({});
    cmb町名_->setItems({});
    // The city list comes from 郵便番号_市町村漢字, which read市町村 fills.
    search([&] { read市町村(files(), cmb都道府県_->text()); }, [&] { cmb市町村_->setItems(cityList(mod_.gWorkPath)); });
}

void FmTorvo::run町名()
{
    // Puts every row of the city into the grid. The town list is rebuilt from those hits and the
    // first row's code is shown.
    search([&] { read町名(files(), cmb都道府県_->text(), cmb市町村_->text()); }, [&] {
        refreshTownList();
        showFirstCode();
    });
}

void FmTorvo::runGrid町名()
{
    // Narrows the grid to the chosen town. The town list is rebuilt from the narrowed hits, with
    // the chosen text put back.
    search([&] { ReadGrid町名(files(), cmb都道府県_->text(), cmb市町村_->text(), cmb町名_->text()); }, [&] {
        refreshTownList();
        showFirstCode();
    });
}

void FmTorvo::run郵便番号()
{
    // The code box keeps the typed digits; a row change of the grid shows
    // its row's code.
    const QString typed = txt郵便番号_->text();
    QString prefecture;
    // Seek郵便番号 sets prefecture only on a seven-character hit, and only then is the prefecture box
    // changed.
    search([&] { Seek郵便番号(files(), typed, &prefecture); }, [&] {
        if (!prefecture.isEmpty()) cmb都道府県_->setText(prefecture, false);
        refreshTownList();
    });
}

void FmTorvo::run市町村かな(int kind)
{
    // Kind 0 searches by the city reading, any other kind by the town reading.
    const QString reading = kind == 0 ? txt市町村かな_->text() : txt町名かな_->text();
    search([&] { Seek市町村かな(files(), kind, reading); }, [&] { refreshTownList(); });
    // The grid takes focus even after a failure, so the operator can go on with the letter keys
    // there.
    grid_->setFocus();
}

// --- Commands ---

void FmTorvo::cmd検索()
{
    // Searches only when exactly one of the two kana boxes holds text; both filled or both empty
    // does nothing.
    const bool city = !txt市町村かな_->text().isEmpty();
    const bool town = !txt町名かな_->text().isEmpty();
    if (city && !town) run市町村かな(0);
    else if (!city && town) run市町村かな(1);
}

void FmTorvo::cmd選択()
{
    const int r = grid_->row();
    // The current row is read only when it lies inside the grid.
    if (r < 0 || r >= grid_->rowCount()) return;  // no row: nothing to hand back
    auto text = [&](const char* field) {
        const QVariant v = grid_->value(r, QString::fromUtf8(field));
        return v.isNull() ? QString() : v.toString();
    };
    mod_.gRet郵便番号 = text("番号");
    // A null field counts as empty text. A row with no town gives the prefecture, the city and the
    // typed house number run together.
    mod_.gRet住所 = text("県漢字") + text("市町村漢字") + text("町名漢字") + txt番地_->text();
    accept();
}

void FmTorvo::cmd閉じる()
{
    // Closing by the button empties the return values before rejecting.
    mod_.gRet郵便番号.clear();
    mod_.gRet住所.clear();
    reject();
}

// --- Grid ---

void FmTorvo::onRowColChange()
{
    const int r = grid_->row();
    if (r < 0 || r >= grid_->rowCount()) return;
    auto text = [&](const char* field) {
        const QVariant v = grid_->value(r, QString::fromUtf8(field));
        return v.isNull() ? QString() : v.toString();
    };
    const QString prefecture = text("県漢字");
    // The prefecture box and the code change only for a row with a prefecture. The city and town
    // boxes are always overwritten, with empty text for null fields.
    if (!prefecture.isEmpty()) {
        cmb都道府県_->setText(prefecture, false);
        txt郵便番号_->setText(text("番号"));
    }
    cmb市町村_->setText(text("市町村漢字"), false);
    cmb町名_->setText(text("町名漢字"), false);
}

void FmTorvo::onGridClick()
{
    const int r = grid_->row();
    if (r < 0 || r >= grid_->rowCount()) return;
    const QVariant v = grid_->value(r, QStringLiteral("番号"));
    // A click shows the clicked row's code, with empty text for a null code.
    txt郵便番号_->setText(v.isNull() ? QString() : v.toString());
}

bool FmTorvo::onGridKeyPress(const QString& text)
{
    if (text.isEmpty()) return false;
    const QString kana = KeyToKana(text.at(0));
    if (!kana.isEmpty()) {
        try {
            // The first row whose town reading starts with the kana becomes current. No match
            // leaves the current row unchanged.
            const qint64 id = firstRowIdWithTownKana(mod_.gWorkPath, kana);
            const int r = id >= 0 ? grid_->rowOf(id) : -1;
            if (r >= 0) grid_->setRow(r);
        } catch (const DbError& e) {
            ShowMsg読込失敗(QStringLiteral("郵便番号"), e);
        }
    }
    return true;  // typed keys never search the grid's own way
}

// --- Keys ---

bool FmTorvo::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled here; every other event goes to QDialog.
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto* ke = static_cast<QKeyEvent*>(event);
    const int key = ke->key();
    // The keypad modifier is ignored, so the keypad Enter and arrows still count as plain.
    const bool plain = (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (key) {
    case Qt::Key_Escape:
        // Escape closes from any control, whatever the modifiers, and does not touch the return
        // values.
        reject();  // nothing handed back
        return true;
    case Qt::Key_F5:
        cmd検索();
        return true;
    case Qt::Key_F10:
        cmd選択();
        return true;
    default:
        break;
    }
    if (!plain) return false;
    if (watched == txt郵便番号_ && isEnter(key)) {
        // Enter in an empty code box moves on to the prefecture box instead of searching.
        if (!txt郵便番号_->text().isEmpty()) run郵便番号();
        else cmb都道府県_->setFocus();
        return true;
    }
    if (watched == cmb都道府県_ || watched == cmb市町村_ || watched == cmb町名_) {
        if (key == Qt::Key_Down) {
            // In the three lists, Down and Up are passed to moveFocus with +1 or -1 instead of
            // stepping through the entries.
            moveFocus(static_cast<QWidget*>(watched), 1);
            return true;
        }
        if (key == Qt::Key_Up) {
            moveFocus(static_cast<QWidget*>(watched), -1);
            return true;
        }
    }
    if (watched == txt町名かな_ && (isEnter(key) || key == Qt::Key_Down)) {
        // Enter or Down in the last kana box wraps focus back to the code box.
        txt郵便番号_->setFocus();
        return true;
    }
    // Every other key goes on to the control it was meant for.
    return false;
}
