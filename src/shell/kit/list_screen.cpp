/*
 * Builds the parts that list screens share: the grey face, read-only grids with their reading
 * panel, list and amount columns, and the common button bar. ListScreen adds the shared behaviour.
 * Its function keys put F1, F2 and F9 around the screen's own keys, its key preview tries that
 * table before Esc and the screen's field keys, and its load either keeps a list handed over or
 * clears it. ListCustomerChoice turns a customer combo box into a code, but only while the box
 * still shows the chosen name.
 */
#include "list_screen.h"

#include "busy_panel.h"
#include "db.h"
#include "inputs.h"
#include "left_box.h"
#include "navigation.h"
#include "period_bar.h"
#include "picture_button.h"
#include "screen.h"
#include "shared_state.h"
#include "twips.h"
#include "write_guard.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

void paintListFace(QWidget* screen)
{
    QPalette p = screen->palette();
    // autoFill is what makes the widget paint this window colour behind its children.
    p.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    screen->setPalette(p);
    screen->setAutoFillBackground(true);
}

BoundGrid* addListGrid(QWidget* screen, const QString& name, const QString& writeSubject, int x, int y, int w, int h,
                       bool readOnly)
{
    auto* grid = new BoundGrid(screen);
    grid->setObjectName(name);
    grid->setWriteSubject(writeSubject);
    grid->setGeometry(twRect(x, y, w, h));
    if (readOnly) {
        grid->setReadOnlyGrid(true);
        grid->keyPress = [](const QString&) { return true; };  // typing changes nothing
    }
    // List grids take no Japanese text, so the input method is turned off each time the grid takes
    // the focus.
    KeepImeOffOnFocus(grid);
    return grid;
}

BusyPanel* addReadingPanel(QWidget* screen, QWidget* grid)
{
    auto* panel = new BusyPanel(screen);
    panel->setObjectName(QStringLiteral("lblMsg"));
    panel->setCentredOver(grid);
    return panel;
}

GridColumn listColumn(const QString& field, const QString& caption, int width, bool hidden)
{
    GridColumn c = GridColumn::of(field, caption, width);
    c.hidden = hidden;
    c.readOnly = true;
    c.japaneseInput = false;
    return c;
}

GridColumn amountColumn(const QString& field, const QString& caption, int width, const QString& format, bool hidden)
{
    // An amount column is built on listColumn, so it is read-only and kept out of Japanese input
    // in the same way.
    GridColumn c = listColumn(field, caption, width, hidden);
    c.currency = true;
    c.numberFormat = format;
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    return c;
}

void addListButtonBar(QWidget* screen, const QList<ButtonDef>& own, const ListBarShape& shape)
{
    // The screen's own buttons come first, then the read button when the shape asks for it, then
    // the five buttons every list screen shares.
    QList<ButtonDef> defs = own;
    if (shape.withRead) defs.append({u"cmd_ENT", u"読込", "search"});
    defs.append({{u"cmd戻る", u"戻る", "back", u"F1"}, {u"cmdメニュー", shape.menuCaption, "menu", u"F2"},
                 {u"cmd印刷", u"印刷", "print", u"F7"}, {u"cmdクリア", u"クリア", "clear", u"F9"},
                 {u"cmd閉じる", u"閉じる", "close", u"ESC"}});
    for (PictureButton* b : addButtonRow(screen, inKeyOrder(defs), shape.x, shape.y, shape.w, shape.h, shape.step)) {
        b->setFont(pGothic(9.75));
        // Qt::ClickFocus keeps the buttons out of the Tab chain, so tabbing moves only among the
        // boxes.
        b->setFocusPolicy(Qt::ClickFocus);
    }
}

bool ListScreen::endDateKey(const QKeyEvent* e, QWidget* down, const std::function<void()>& entered)
{
    // Keys are handled only while the end box has the focus and its calendar is closed; otherwise
    // they go on to normal handling.
    if (QApplication::focusWidget() != txt終了 || txt終了->isCalendarVisible()) return false;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        entered();
        return true;
    case Qt::Key_Down:
        down->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Left:
        txt開始->setFocus(Qt::BacktabFocusReason);
        return true;
    default:
        return false;
    }
}

bool ListScreen::writeWork(const QString& what, const std::function<void(Db&)>& write)
{
    return RunWrite(what, [&] {
        // Opening the work file inside RunWrite means an open failure is reported like a failed
        // write.
        Db work = Db::open(G.gWorkFile, DbKind::Work);
        write(work);
    });
}

bool ListScreen::readWork(const QString& what, const std::function<void(Db&)>& read)
{
    return RunRead(what, [&] {
        Db work = Db::open(G.gWorkFile, DbKind::Work);
        read(work);
    });
}

void ListScreen::listReadFailed(BoundGrid* grid, const std::function<void(Db&)>& clearWork)
{
    // This is a best effort: a second failure is swallowed, and the grid is emptied in either
    // case.
    try {
        Db work = Db::open(G.gWorkFile, DbKind::Work);
        clearWork(work);
    } catch (const DbError&) {
        // The reading's failure is told already, and the grid shows no rows
        // whatever the work file still holds.
    }
    grid->showNoRows();
}

ListCustomerChoice::ListCustomerChoice(ComboBox* box) : QObject(box), box_(box)
{
    connect(box_, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        // Only items that carry a code change the choice. An item without data leaves the earlier
        // choice in place.
        if (i < 0) return;
        const QVariant code = box_->itemData(i);
        if (code.isValid()) chosen_ = NamedCustomer{code.toLongLong(), box_->itemText(i)};
    });
}

bool ListCustomerChoice::readNames()
{
    std::vector<NamedCustomer> list;
    if (!RunRead(QStringLiteral("顧客マスタ"), [&] {
            Db data = Db::open(G.gDataFile, DbKind::Data);
            list = ReadNamedCustomers(data);
        }))
        return false;
    // An empty customer list returns false and leaves the box's earlier items untouched.
    if (list.empty()) return false;
    box_->clear();
    QStringList names;
    for (const NamedCustomer& c : list) names << c.name;
    box_->setItems(names);
    // Codes are attached by index, so item i matches list[i] only because setItems keeps the
    // list's order.
    for (int i = 0; i < static_cast<int>(list.size()); ++i) box_->setItemData(i, list[i].code);
    return true;
}

void ListCustomerChoice::choose(CustomerCode code, const QString& name) { chosen_ = NamedCustomer{code, name}; }

std::optional<CustomerCode> ListCustomerChoice::shownCode() const
{
    const QString name = box_->text();
    // The choice counts only while the box text still equals the chosen name. For example, with
    // {12, "A"} chosen and the text edited to "B", nothing is returned.
    if (!chosen_ || name.isEmpty() || chosen_->name != name) return std::nullopt;
    return chosen_->code;
}

ListScreen::ListScreen(const QString& formName, const QString& title, int widthTwips, int heightTwips, bool greyFace)
    : Screen(formName), title_(title)
{
    if (greyFace) paintListFace(this);
    setWindowTitle(title);
    setSizeTwips(widthTwips, heightTwips);
}

PictureButton* ListScreen::button(const QString& name) const { return findChild<PictureButton*>(name); }

void ListScreen::makePeriod(const PeriodBarShape& shape)
{
    // This must run before endDateKey or escape is used, because both use period_ and the two date
    // boxes set here.
    period_ = new PeriodBar(this, shape, [this](int n) { stepMonth(n); });
    txt開始 = period_->startBox();
    txt終了 = period_->endBox();
}

void ListScreen::connectNavigation(bool menuPushes)
{
    // Each button is looked up by name, so all four buttons must exist before this runs.
    auto on = [this](const char16_t* name, auto f) { connect(button(QString::fromUtf16(name)), &PictureButton::clicked, this, f); };
    on(u"cmd戻る", [this] { BackForm(this); });
    on(u"cmdメニュー", [this, menuPushes] { ShowMenu(this, menuPushes); });
    on(u"cmd閉じる", [this] { CloseForm(this); });
    on(u"cmdHint", [this] { ShowHint(this, QStringLiteral("cmdHint")); });
}

void ListScreen::setListKeys(std::vector<FunctionKey> own, QWidget* clearedFocus)
{
    // Because the first entry for a key wins, the shared F1 and F2 entries override any the screen
    // gives. The screen's own F9, if it has one, beats the clear entry appended after it.
    own.insert(own.begin(), {{Qt::Key_F1, u"cmd戻る"}, {Qt::Key_F2, u"cmdメニュー"}});
    // The table also connects this action to the clear button, so a click clears the list and
    // moves the focus just as F9 does.
    own.push_back({Qt::Key_F9, u"cmdクリア", [this, clearedFocus] {
                       clearList();
                       clearedFocus->setFocus();
                   }});
    keys_ = FunctionKeys(this, std::move(own));
}

void ListScreen::onLoad()
{
    FormInit();
    // listLeft_ stays true until clearListLeftByLoading runs, so a list handed over on load
    // survives until the next loading.
    listLeft_ = handOverWaiting();
    if (!listLeft_) clearList();
    setWindowTitle(screenCaption(title_ + QStringLiteral("  ")));
    loaded();
}

void ListScreen::clearListLeftByLoading()
{
    if (!listLeft_) return;
    listLeft_ = false;
    clearList();
}

bool ListScreen::previewKey(QKeyEvent* e)
{
    // The key table is tried first, then Esc, then the screen's own field keys.
    if (const auto taken = keys_.press(e)) return *taken;
    if (e->key() == Qt::Key_Escape) return escapeKey();
    return fieldKey(e);
}

bool ListScreen::escape(std::initializer_list<QFrame*> panels, QWidget* focus)
{
    // While the calendar is open, Esc is not taken, so the calendar can close itself.
    if (period_->calendarVisible()) return false;
    // As on the program's other screens, Esc first closes an open choice.
    for (QFrame* panel : panels) {
        // Each Esc closes only the first open panel and returns the focus; the screen is unloaded
        // only when no panel is open.
        if (panel->isVisible()) {
            panel->hide();
            focus->setFocus();
            return true;
        }
    }
    ScreenRegistry::unload(this);
    return true;
}
