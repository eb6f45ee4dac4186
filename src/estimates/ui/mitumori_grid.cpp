// The estimate screen's line grid: the shared line grid (line_grid.h) over
// w見積明細 and the estimate's drop-down tables, deleting a line, the memo
// line a lookup brings in, and the totals.
#include "mitumori.h"

#include "calc.h"
#include "inputs.h"
#include "estimate_work.h"
#include "line_grid.h"
#include "shared_state.h"

void EstimateScreen::buildGrid()
{
    makeLines(QStringLiteral("見積書の明細"), [] { Read単位in見積(bookOf(G)); });
}

void EstimateScreen::setGridColumns()
{
    lines_->setColumns(k見積明細);
}

void EstimateScreen::recalcTotals()
{
    std::optional<見積書> e = gatherEstimate();
    if (!e) return;
    Calc明細(*e, G);
    showTotals(*e);
}
