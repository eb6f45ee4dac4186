#pragma once
// The three-part pre-printed slip form.
//
// rpt売上伝票 prints one sheet: three copies of the slip one under the
// other (納品書, 請求書, 納品書(控) unless the company names them otherwise),
// each a fixed frame of 4,324 twips (the copy's header, six line places and
// its totals, whatever the sheet holds) at 100, 5,754 and 11,378 twips, its
// title just above it. The company's margin settings shift the whole print;
// a top margin that would push the third copy off the sheet is held at the
// largest that fits.
//
// rpt売上伝票明細 prints one copy: the header (date, number, staff, sheet
// "k / N", the company's name and block, the customer), the sheet's lines
// from w売伝明細印刷 and, on the last sheet only, the totals and the payment,
// always at the same height. Column heads and rules are on the paper.
//
// Both take everything from the print values (DeliveryNotePrint) and the
// company settings; one page object serves every sheet of a print, with
// fresh copies at each run.
#include "slip_print.h"

class rpt売上伝票明細 : public DeliveryNoteLayout {
public:
    rpt売上伝票明細(const CompanySettings& company, const Book& book, const DeliveryNotePrint& values);
};

class rpt売上伝票 : public DeliveryNoteLayout {
public:
    rpt売上伝票(const CompanySettings& company, const Book& book);

    // Tops of the copies and of their titles on the sheet (below the top
    // margin), and the height of a copy.
    static constexpr int kCopyTops[3] = {100, 5754, 11378};
    static constexpr int kTitleTops[3] = {30, 5674, 11318};
    static constexpr int kCopyHeight = 4324;
    // The margins before the company's settings, and the largest top margin
    // setting that keeps the third copy on the sheet.
    static constexpr int kLeftMargin = 1030;
    static constexpr int kTopMargin = 380;
    static constexpr int kMaxTopSetting = 706;

    // Why a copy's lines could not be read in the last run (empty: they could).
    const QString& copyDataError() const { return copyError_; }

private:
    QString copyError_;
};
