#pragma once
// rpt納品書A401: the delivery note on plain A4 paper, titled "納品書".
//
// Page header: the title, the customer's address block, the date, number
// and staff box, the company's name and block, the customer's name and
// honorific, the ruled column heads. One ruled line per row of
// w売伝明細印刷 (the slip's lines that print), 30 to a page; the last page
// is filled with blank ruled lines up to its 30th. Page footer: "Page k / N"
// and, on the last page only, the totals. N = ceil(明細数 / 30), at least
// one page, and no page more.
//
// Everything comes from the print values (DeliveryNotePrint), the company
// settings (the company block follows the invoice print switches) and the
// work table; the layout never reads the data file.
#include "slip_print.h"

class rpt納品書A401 : public DeliveryNoteLayout {
public:
    rpt納品書A401(const CompanySettings& company, const Book& book);

    // The page count of the run (known from its start).
    int pages() const { return pages_; }

private:
    int pages_ = 0;
    int pageLines_ = 0;  // detail lines on the current page
    int lines_ = 0;      // detail lines of the run, filler lines included
};
