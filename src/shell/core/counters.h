#pragma once
// Document counters kept in the company record: the highest customer code,
// slip number and estimate number saved so far.
#include <QString>
#include <QVariant>

class Db;
struct Book;
struct CompanySettings;

// kind: "顧客コード", "仕入先コード", "売伝番号", "見積書番号", "発注伺番号",
// "支払伺番号". op: "Get" gives the next number (stored maximum plus one, 1
// when none is stored) and stores nothing; "Set" raises the stored maximum
// to value (a number or its text) when value is higher, or when nothing was
// stored yet. Anything else, and every "Set", gives empty text.
// "Get" on an unreadable file tells the operator and gives empty text; "Set"
// throws DbError when it cannot store, so that the caller's save fails whole.
// "Set" of a listed kind is refused (DbError with counterRefusalReason())
// while the company settings are not loaded (g自社情報Loaded).
QVariant Exec採番(const Book& book, const CompanySettings& company, const QString& kind, const QString& op,
                  const QVariant& value = QString());
// The same on a data file the caller has open (inside its transaction).
QVariant Exec採番(Db& db, const CompanySettings& company, const QString& kind, const QString& op,
                  const QVariant& value = QString());
// The reason a refused "Set" gives (Japanese, for the failed-save message).
QString counterRefusalReason();
