// The estimate screen's line grid: the shared line grid (line_grid.h) over
// w見積明細 and the estimate's drop-down tables, deleting a line, the memo
// line a lookup brings in, and the totals.
#include "mitumori.h"

#include "bound_grid.h"
#include "calc.h"
#include "inputs.h"
#include "line_grid.h"
#include "estimate_work.h"

void EstimateScreen::buildGrid()
{
    LineGrid::Hooks hooks;
    hooks.unitsChanged = [this] { Read単位in見積(bookOf(G)); };
    hooks.cellTaken = [this] { recalcTotals(); };
    lines_ = new LineGrid(this, QStringLiteral("見積書の明細"), std::move(hooks));
    Grid明細 = lines_->grid();
    Grid明細->afterUpdate = [this](int) { dirty_ = true; };
}

void EstimateScreen::setGridColumns()
{
    lines_->setColumns({QStringLiteral("w見積明細"), QStringLiteral("w見積商品"), QStringLiteral("w見積単位参照")});
}

void EstimateScreen::recalcTotals()
{
    std::optional<見積書> e = gatherEstimate();
    if (!e) return;
    Calc明細(*e, G);
    showTotals(*e);
}

void EstimateScreen::showTotals(const 見積書& e)
{
    txt税抜計->setValue(e.税抜計);
    txt税計->setValue(e.税計);
    txt合計->setValue(e.合計);
}
