#include "entry_screen.h"

#include "bound_grid.h"
#include "line_grid.h"
#include "lookups.h"
#include "picture_button.h"
#include "twips.h"
#include "shared_state.h"

EntryScreen::EntryScreen(const QString& formName) : Screen(formName)
{
    setSizeTwips(10380, 7560);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(p);
    setAutoFillBackground(true);
}

PictureButton* EntryScreen::button(const QString& name) const { return findChild<PictureButton*>(name); }
TextBox* EntryScreen::box(const QString& name) const { return findChild<TextBox*>(name); }
ComboBox* EntryScreen::combo(const QString& name) const { return findChild<ComboBox*>(name); }
NumberBox* EntryScreen::numberBoxNamed(const QString& name) const { return findChild<NumberBox*>(name); }

void EntryScreen::makeCustomer(TextBox* codeBox, ComboBox* nameBox, int nameChars, bool typedNameIsCurrent,
                               const CustomerBoxes& boxes)
{
    block_.emplace(boxes);
    CustomerPicker::Hooks hooks;
    hooks.loaded = [this](const CustomerRecord& c) {
        block_->show(c, G);
        // The tax settings may have changed with the customer.
        recalcTotals();
    };
    hooks.emptied = [this] {
        clearCustomer();
        recalcTotals();
    };
    hooks.typedNameIsCurrent = typedNameIsCurrent;
    customer_.emplace(codeBox, nameBox, nameChars, std::move(hooks));
}

QList<PictureButton*> EntryScreen::addCommandBar(const QList<ButtonDef>& defs)
{
    const QList<PictureButton*> bar = addButtonRow(this, defs, 150, 3450, 765, 780, 780);
    for (PictureButton* b : bar) {
        b->setFont(pGothic(9));
        b->setFocusPolicy(Qt::ClickFocus);
    }
    return bar;
}

void EntryScreen::loadCustomer(std::int32_t code)
{
    if (customer_->load(code)) dirty_ = true;
}

void EntryScreen::lookUpCustomer(bool byKana)
{
    if (customer_->lookUp(byKana)) dirty_ = true;
}

void EntryScreen::lookUpMemo()
{
    if (const auto text = PickMemo()) placeMemo(*text);
    Grid明細->setFocus();
}

void EntryScreen::placeMemo(const QString& text)
{
    if (!lines_->placeMemo(text)) return;
    dirty_ = true;
    recalcTotals();
}

void EntryScreen::DeleteLine()
{
    if (!lines_->deleteLine()) return;
    dirty_ = true;
    recalcTotals();
}
