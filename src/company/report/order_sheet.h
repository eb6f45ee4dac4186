#pragma once
// The order sheet for pre-printed slip paper, printed from the company
// screen's order block: an A4 page addressed to the party that sells the
// paper, with the ordering company's name, postal code, address, telephone
// and fax (the company settings), the order's total, and one line per
// product of the order work table w専用伝票発注明細, in table order, ordered
// or not (name, quantity, unit price, amount; an empty quantity or amount
// prints empty).
//
// Two layouts that differ in the addressee and a few settings:
//   rpt伝票発注用紙        the distributor of the forms (contact block: fax,
//                          bank account, address); a rule under each line
//   rptピコット伝票発注用紙  the seller of the ピコット edition (contact
//                          block: address, telephone, fax); no rules under
//                          the lines, a slightly lower header and lines
// The addressee's words come from the program folder (slip_paper_texts.h).
#include "book.h"
#include "report.h"
#include "shared_state.h"
#include "slip_paper_texts.h"

#include <memory>

class QWidget;

// What the sheet prints besides the company settings and the book's order
// table: the program's edition (which layout) and folder (the addressee's
// words), and the order's total as the screen shows it.
struct OrderSheetValues {
    QString edition;
    QString appDir;
    QString total;
};

class rpt伝票発注用紙 : public Report {
public:
    rpt伝票発注用紙(const CompanySettings& company, const Book& book, const OrderSheetValues& values);

protected:
    struct Settings {
        bool seller = false;        // addressed to the edition's seller
        int headerHeight = 5520;
        int detailHeight = 330;
        bool lineRules = true;      // Line2 under each line
        int printWidth = 8880;
    };
    rpt伝票発注用紙(const CompanySettings& company, const Book& book, const OrderSheetValues& values, const Settings& s);

private:
    void build(const Settings& s);
    CompanySettings company_;
    Book book_;
    OrderSheetValues values_;
    SlipPaperTexts texts_;
};

class rptピコット伝票発注用紙 : public rpt伝票発注用紙 {
public:
    rptピコット伝票発注用紙(const CompanySettings& company, const Book& book, const OrderSheetValues& values);
};

// The layout of the program's edition: rptピコット伝票発注用紙 when the
// edition is "ピコット", rpt伝票発注用紙 otherwise.
std::unique_ptr<Report> OrderSheetLayout(const CompanySettings& company, const Book& book,
                                         const OrderSheetValues& values);

// Runs the edition's layout and gives its pages; nullptr when the work
// table could not be read (the operator has been told).
std::shared_ptr<const ReportDocument> Make伝票発注用紙(const CompanySettings& company, const Book& book,
                                                    const OrderSheetValues& values);

// 印刷 of the order block: the run above, then the printer dialog and the
// printer (no question first, no preview; a cancelled dialog prints
// nothing). False when nothing was printed.
bool Print伝票発注用紙(const CompanySettings& company, const Book& book, const OrderSheetValues& values,
                      QWidget* parent = nullptr);
