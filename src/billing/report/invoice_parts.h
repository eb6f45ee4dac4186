#pragma once
// What the three invoice layouts print alike.
#include "currency.h"

struct CompanySettings;
struct InvoiceHeader;

#include <QString>
#include <QStringView>

// An amount of a header box: grouped, whole yen, 0 as "0", a minus sign
// before a credit.
QString InvoiceAmount(const Currency& v);
// A stored date "yyyy/mm/dd" in a pattern of dates.h; an empty text stays
// empty and a text that is no date prints as it is.
QString InvoiceDate(const QString& stored, QStringView pattern);
// The billing period of the header: "[請求期間] start ～ end" in the long
// form of the company's calendar ("yyyy年mm月dd日", era "gggee年mm月dd日"), or
// nothing unless both dates are set.
QString InvoicePeriodText(const InvoiceHeader& header, const CompanySettings& company);
// The company's own block, by the invoice print switches.
QString InvoiceCompanyBlock(const CompanySettings& company);
// The company's name and second name, each when its invoice switch is on.
QString InvoiceCompanyName(const CompanySettings& company);
QString InvoiceCompanyName2(const CompanySettings& company);
