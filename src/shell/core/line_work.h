#pragma once
// The lines of sales slips and estimates without widgets: their arithmetic
// (what a number cell keeps, the line amount, the sums and their tax) and
// the work tables behind the line grids: the lines (行番号, 商品コード,
// 商品名, 数量, 単位, 単価, 金額, 非課税, メモ, Bold), the product drop-down
// (名称, 単位, 単価, code) and the unit drop-down (sname). A line type is
// any struct with those fields (EntryLine: 売上明細, 見積明細).
#include "book.h"
#include "currency.h"
#include "db.h"
#include "master_codes.h"

#include <QSqlQuery>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

struct CompanySettings;

// A line's name without the ordinary blanks at both ends (the indent the
// grid puts before a name); other characters, the ideographic space
// included, stay.
QString LineNameOf(const QString& typed);

// One line of a sales slip's or an estimate's grid.
struct EntryLine {
    std::optional<ProductCode> 商品コード;
    QString 商品名;  // as shown, indent blanks included; empty: a blank line
    std::optional<Currency> 数量;
    QString 単位;
    std::optional<Currency> 単価;
    std::optional<Currency> 金額;
    bool 非課税 = false;
    bool メモ = false;
    bool Bold = false;

    // A line without a name (blanks alone count as none).
    bool isBlank() const { return LineNameOf(商品名).isEmpty(); }
};

// The customer block a sales slip or an estimate carries: the boxes' texts
// (an empty text: an empty box); the code is empty when the box is.
struct EntryCustomer {
    std::optional<CustomerCode> 顧客コード;    // txt顧客コード (hidden)
    QString 顧客名;                            // cmb顧客名
    QString ふりがな;                          // txtふりがな
    QString 郵便番号;                          // txt郵便番号
    QString 住所1;                             // txt住所1
    QString 住所2;                             // txt住所2
    QString 電話番号;                          // txt電話番号
    QString 敬称;                              // cmb敬称
    QString クイック読込;                      // cmbQC ("する" / "しない")
    // The fields of the block (CustomerField bits, customer_table.h) that
    // registering the document's customer may write over a customer already
    // stored: all of them, unless the screen knows better. A screen leaves
    // out what it did not read and the operator did not give, and an empty
    // value the operator did not empty (customer_block.h): they stay as
    // stored.
    unsigned registers = ~0u;
};

// The number columns of a line.
enum class LineNumber { Quantity, Price, Amount };

// The limit of a number column (money_limits.h): 999,999.99; 99,999,999.99;
// 9,999,999,999.
Currency LineNumberLimit(LineNumber column);
// The column's name in the "範囲外" message: 数量, 単価, 金額.
QString LineNumberName(LineNumber column);

// A quantity, price or amount as its column keeps it: rounded half away
// from zero to what the column shows (quantity and price to two decimals
// when the company shows decimals, else whole; the amount whole), so what
// is stored is what is shown and what the amount is computed from; none
// when it is beyond the column's limit (LineNumberLimit).
std::optional<Currency> KeptLineNumber(LineNumber column, const Currency& v, bool decimals);

// A line's amount: quantity × price rounded away from zero to whole yen;
// none when it would be beyond the amount's limit.
std::optional<Currency> LineAmountOf(const Currency& quantity, const Currency& price);

// The sums of lines' amounts: of every line and of the taxable ones (not
// 非課税); a line without an amount adds nothing.
struct LineSums {
    Currency total;
    Currency taxable;
};
template <class Line>
LineSums SumLineAmounts(const std::vector<Line>& lines)
{
    LineSums sums;
    for (const Line& l : lines) {
        if (!l.金額) continue;
        sums.total += *l.金額;
        if (!l.非課税) sums.taxable += *l.金額;
    }
    return sums;
}

// The first line without a name that holds a quantity, price or amount:
// its index. Such a line would count in the totals but is never saved, so
// saving and printing refuse it.
template <class Line>
std::optional<std::size_t> FirstNamelessLineWithNumbers(const std::vector<Line>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (LineNameOf(l.商品名).isEmpty() && (l.数量 || l.単価 || l.金額)) return i;
    }
    return std::nullopt;
}

// The totals of lines with their tax at `rate`, by the tax kind (税区分)
// and its rounding (税端数): "外税": 税計 the tax on the taxable sum,
// 税抜計 the sum, 合計 the sum and the tax; "内税": 税計 the tax included
// in the taxable sum, 税抜計 the sum less it, 合計 the sum; any other kind:
// 税抜計 and 合計 the sum, no 税計.
struct LineTotals {
    std::optional<Currency> 税抜計;
    std::optional<Currency> 税計;
    std::optional<Currency> 合計;
};
LineTotals TaxedLineTotals(const LineSums& sums, const Exact& rate, const QString& kind, const QString& rounding);

// The first value of a slip or an estimate beyond the limits where its
// arithmetic is exact (money_limits.h): a line's 数量, 単価 or 金額 (memo
// lines aside), in line order, then the sums: 税抜計, 合計, the lines' sum,
// the taxable sum, 税 (each within ±9,999,999,999, so that the tax rounds
// exactly).
struct LimitBreach {
    int line = -1;                      // index into the lines; -1 for a sum
    LineNumber column = LineNumber::Amount;
    QString subject;                    // for "範囲外": "3行目の金額", "税抜計"
    bool operator==(const LimitBreach&) const = default;
};
std::optional<LimitBreach> LineLimitBreach(int line, LineNumber column, const std::optional<Currency>& v);
std::optional<LimitBreach> TotalLimitBreach(const LineSums& sums, const std::optional<Currency>& 税抜計,
                                            const std::optional<Currency>& 税計, const std::optional<Currency>& 合計);
template <class Line>
std::optional<LimitBreach> CheckLineLimits(const std::vector<Line>& lines, const std::optional<Currency>& 税抜計,
                                           const std::optional<Currency>& 税計, const std::optional<Currency>& 合計)
{
    for (int i = 0; i < int(lines.size()); ++i) {
        const Line& l = lines[size_t(i)];
        if (l.メモ) continue;
        for (const auto& [column, v] : {std::pair{LineNumber::Quantity, l.数量}, std::pair{LineNumber::Price, l.単価},
                                        std::pair{LineNumber::Amount, l.金額}})
            if (auto b = LineLimitBreach(i, column, v)) return b;
    }
    return TotalLimitBreach(SumLineAmounts(lines), 税抜計, 税計, 合計);
}

// The lines of a work table in grid order.
template <class Line>
std::vector<Line> ReadLineWork(Db& work, const QString& table)
{
    std::vector<Line> lines;
    QSqlQuery q = work.exec(QStringLiteral(R"(SELECT "商品コード", "商品名", "数量", "単位", "単価", "金額", "非課税", "メモ", "Bold"
                                              FROM %1 ORDER BY "行番号", rowid)")
                                .arg(Db::ident(table)));
    auto text = [](const QVariant& v) { return v.isNull() ? QStringLiteral("") : v.toString(); };
    while (work.next(q)) {
        Line l;
        l.商品コード = int64Of(q.value(0));
        l.商品名 = text(q.value(1));
        l.数量 = Currency::fromDb(q.value(2));
        l.単位 = text(q.value(3));
        l.単価 = Currency::fromDb(q.value(4));
        l.金額 = Currency::fromDb(q.value(5));
        l.非課税 = dbOn(q.value(6));
        l.メモ = dbOn(q.value(7));
        l.Bold = dbOn(q.value(8));
        lines.push_back(std::move(l));
    }
    return lines;
}

// The blanks a stored line's name is shown after (自社情報): a memo line's
// and a product line's indent.
struct LineIndents {
    QString memo;
    QString product;
};
LineIndents LineIndentsOf(const CompanySettings& company);

// A stored line of a sales slip or an estimate from a query row whose
// columns `first` onwards are 商品コード, 商品名, 数量, 単位, 単価, 金額,
// 非課税, メモ; its name after the indent of its kind. Bold is the caller's.
template <class Line>
Line StoredLine(const QSqlQuery& q, int first, const LineIndents& indents)
{
    Line l;
    l.メモ = dbOn(q.value(first + 7));
    l.商品コード = int64Of(q.value(first));
    l.商品名 = (l.メモ ? indents.memo : indents.product) + textOf(q.value(first + 1));
    l.数量 = Currency::fromDb(q.value(first + 2));
    l.単位 = textOf(q.value(first + 3));
    l.単価 = Currency::fromDb(q.value(first + 4));
    l.金額 = Currency::fromDb(q.value(first + 5));
    l.非課税 = dbOn(q.value(first + 6));
    return l;
}

// Replaces the lines of a work table, numbered from 1, followed by blank
// lines up to `rows`; one transaction.
template <class Line>
void WriteLineWork(Db& work, const QString& table, const std::vector<Line>& lines, int rows)
{
    const QString sql = QStringLiteral(R"(INSERT INTO %1 ("行番号", "商品コード", "商品名", "数量", "単位", "単価", "金額", "非課税", "メモ", "Bold")
                                          VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))")
                            .arg(Db::ident(table));
    work.transaction([&] {
        work.exec(QStringLiteral("DELETE FROM %1").arg(Db::ident(table)));
        int number = 1;
        for (const Line& l : lines)
            work.exec(sql, {number++, l.商品コード ? QVariant(qlonglong(*l.商品コード)) : dbNullInt(),
                            l.商品名.isEmpty() ? dbNullText() : QVariant(l.商品名), toDb(l.数量),
                            l.単位.isEmpty() ? dbNullText() : QVariant(l.単位), toDb(l.単価), toDb(l.金額),
                            dbBool(l.非課税), dbBool(l.メモ), dbBool(l.Bold)});
        for (; number <= rows; ++number)
            work.exec(sql, {number, dbNullInt(), dbNullText(), dbNullInt(), dbNullText(), dbNullInt(), dbNullInt(),
                            dbBool(false), dbBool(false), dbBool(false)});
    });
}

// The work tables behind an entry screen's line grid, on the book's work
// file: its lines, its product drop-down and its unit drop-down, and how
// many lines a cleared document has. Each function opens the work file
// (the product list reads the data file too); a failure throws DbError.
struct LineWorkTables {
    QString lines;
    QString products;
    QString units;
    int rows = 100;

    // The lines in grid order (blank lines included).
    template <class Line>
    std::vector<Line> read(const Book& book) const
    {
        Db work = book.openWork();
        return ReadLineWork<Line>(work, lines);
    }
    // Replaces the lines by the given ones, then blank lines up to `rows`.
    template <class Line>
    void write(const Book& book, const std::vector<Line>& given) const
    {
        Db work = book.openWork();
        WriteLineWork(work, lines, given, rows);
    }
    // Replaces the lines by `rows` blank ones.
    void clear(const Book& book) const { write<EntryLine>(book, {}); }
    // Refills the product drop-down from 商品マスタ, the unit drop-down with
    // the names given (FillProductPicks, FillUnitPicks below).
    void fillProducts(const Book& book) const;
    void fillUnits(const Book& book, const QStringList& names) const;
};

// Deletes one row of a line work table of the book's work file (by its
// rowid); the others keep their numbers. Throws DbError.
void DeleteLineWorkRow(const Book& book, const QString& table, qint64 rowId);

// The product of a name typed in a line: the first stored product of
// 商品マスタ in the book's data file whose name is exactly it. Throws DbError.
struct NamedProduct {
    ProductCode code = 0;           // 0: no product has the name
    QString unit;                   // empty when the product has none
    std::optional<Currency> price;  // none when the product has none or 0
    bool exempt = false;
};
NamedProduct FindProductByName(const Book& book, const QString& name);

// Refills a product drop-down table of the work file from 商品マスタ of the
// book's data file, in stored order; one transaction. Throws DbError.
void FillProductPicks(const Book& book, const QString& table);
// Refills a unit drop-down table with the names given, in order.
void FillUnitPicks(const Book& book, const QString& table, const QStringList& units);
