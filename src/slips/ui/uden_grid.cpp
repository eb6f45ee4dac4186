// The slip screen's line grid: the shared line grid (line_grid.h) over
// w売伝明細 and the slip's drop-down tables, deleting a line, the memo and
// product lines a lookup brings in, and the totals.
#include "uden.h"

#include "calc.h"
#include "inputs.h"
#include "line_grid.h"
#include "shared_state.h"
#include "uden_tables.h"

void SalesSlipScreen::buildGrid()
{
    makeLines(QStringLiteral("売上伝票の明細"), [] { Read単位(); });
}

void SalesSlipScreen::setGridColumns()
{
    lines_->setColumns(k売伝明細);
}

void SalesSlipScreen::placeProduct(const PickedProduct& p)
{
    if (!lines_->placeProduct(p)) return;
    dirty_ = true;
    recalcTotals();
}

void SalesSlipScreen::recalcTotals()
{
    std::optional<売上伝票> slip = gatherSlip();
    if (!slip) return;
    Calc明細(*slip, G);
    showTotals(*slip);
}
