#pragma once
// The checks a document of the entry screens (a sales slip, an estimate)
// passes before anything is written, one shape for both. A document has
// 伝票番号 (text), 日付 and 顧客名, and 明細 lines with isBlank(); its
// refusals and the fields they focus are its own enums with the members
// named here (Refusal::DateOutOfRange and Refusal::UnknownCustomer only
// where the document has them).
#include "code_helpers.h"
#include "line_work.h"
#include "messages.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <optional>

// A document's number as typed in its number box: up to nine digits, a
// number from `first` to `last`; nothing otherwise.
inline std::optional<std::int32_t> DocumentNumberOf(const QString& text, qlonglong first, qlonglong last)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9) return std::nullopt;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    const qlonglong n = t.toLongLong();
    if (n < first || n > last) return std::nullopt;
    return static_cast<std::int32_t>(n);
}

// Whether two texts of a number box name the same document: as numbers
// when both are numbers (numberOf), as texts otherwise.
template <class NumberOf>
bool SameDocumentNumber(const QString& a, const QString& b, NumberOf numberOf)
{
    const auto na = numberOf(a), nb = numberOf(b);
    if (na && nb) return *na == *nb;
    return a.trimmed() == b.trimmed();
}

// The refusal of a document before its file is opened, in the order the
// operator meets them: the number (`numberOf` gives its number, nothing out
// of range), the date (`dateOk`, where the document has a range), the
// customer's name, then the lines.
template <class Refusal, class Doc, class NumberOf, class DateOk>
Refusal PrecheckEntry(const Doc& d, NumberOf numberOf, DateOk dateOk)
{
    if (d.伝票番号.trimmed().isEmpty()) return Refusal::NoNumber;
    if (!numberOf(d.伝票番号)) return Refusal::NumberOutOfRange;
    if (!d.日付.isValid()) return Refusal::NoDate;
    if constexpr (requires { Refusal::DateOutOfRange; }) {
        if (!dateOk(d.日付)) return Refusal::DateOutOfRange;
    }
    if (d.顧客名.trimmed().isEmpty()) return Refusal::NoCustomerName;
    if (std::all_of(d.明細.begin(), d.明細.end(), [](const auto& l) { return l.isBlank(); })) return Refusal::NoLines;
    if (FirstNamelessLineWithNumbers(d.明細)) return Refusal::NamelessLine;
    return Refusal::None;
}

// The check of 登録: the precheck, and the first line must have a name
// whatever the lines below hold.
template <class Refusal, class Doc>
Refusal EntryRefusalOf(Refusal r, const Doc& d)
{
    if ((r == Refusal::None || r == Refusal::NamelessLine) && (d.明細.empty() || d.明細.front().isBlank()))
        return Refusal::NoLines;
    return r;
}

// The check of a print without saving: only a line whose amount would not
// be saved is refused.
template <class Refusal, class Doc>
Refusal PrintRefusalOf(const Doc& d)
{
    return FirstNamelessLineWithNumbers(d.明細) ? Refusal::NamelessLine : Refusal::None;
}

// Tells the operator of a refusal the entry documents share; the field to
// focus. `numberName` names the number in the range message ("伝票番号");
// `customer`, the code past 最大コード a LongCustomerCode refusal names
// (LongCustomerCodeMessage). Nothing for a refusal of the document's own,
// which it tells itself.
template <class Field, class Refusal>
std::optional<Field> TellEntryRefusal(Refusal r, const QString& numberName, CustomerCode customer = 0)
{
    if (r == Refusal::None) return Field::None;
    if (r == Refusal::NoNumber) {
        ShowMsg登録(QStringLiteral("チェック"), QString());
        return Field::Number;
    }
    if (r == Refusal::NumberOutOfRange) {
        ShowMsg入力(QStringLiteral("範囲外"), numberName);
        return Field::Number;
    }
    if (r == Refusal::NoDate) {
        ShowMsg登録(QStringLiteral("チェック"), QString());
        return Field::Date;
    }
    if constexpr (requires { Refusal::DateOutOfRange; }) {
        if (r == Refusal::DateOutOfRange) {
            ShowMsg入力(QStringLiteral("範囲外"), QStringLiteral("日付"));
            return Field::Date;
        }
    }
    if (r == Refusal::NoCustomerName) {
        ShowMsg登録(QStringLiteral("チェック"), QString());
        return Field::CustomerName;
    }
    if (r == Refusal::NoLines) {
        ShowMsg登録(QStringLiteral("商品未登録"), QString());
        return Field::Lines;
    }
    if (r == Refusal::NamelessLine) {
        ShowMsg入力(QStringLiteral("必須入力なし"), QStringLiteral("商品名が"));
        return Field::NamelessLine;
    }
    if (r == Refusal::NoCustomerCodeLeft) {
        ShowMsgその他(QStringLiteral("メッセージ"), NewCodeExhaustedMessage(QStringLiteral("顧客")));
        return Field::CustomerName;
    }
    if (r == Refusal::LongCustomerCode) {
        ShowMsgその他(QStringLiteral("メッセージ"), LongCustomerCodeMessage(customer));
        return Field::CustomerName;
    }
    if (r == Refusal::NoProductCodeLeft) {
        ShowMsgその他(QStringLiteral("メッセージ"), NewCodeExhaustedMessage(QStringLiteral("商品")));
        return Field::Lines;
    }
    return std::nullopt;
}
