#pragma once
// The texts every printed sales slip and estimate shows in its header and
// under its lines; their print values (DeliveryNotePrint, EstimatePrint)
// add their own.
#include "line_work.h"

#include <QString>

struct DocumentPrint {
    QString 伝票番号;
    QString 日付;
    QString 郵便番号;
    QString 住所1;
    QString 住所2;
    QString 電話番号;
    QString 顧客名;
    QString 敬称;
    QString 担当;
    QString 税抜計;
    QString 税計;
    QString 合計;

    // The document's number and staff and its customer block as stored
    // (the postal code unformatted).
    void setDocument(const QString& number, const QString& staff, const EntryCustomer& c)
    {
        伝票番号 = number;
        担当 = staff;
        郵便番号 = c.郵便番号;
        住所1 = c.住所1;
        住所2 = c.住所2;
        電話番号 = c.電話番号;
        顧客名 = c.顧客名;
        敬称 = c.敬称;
    }
};
