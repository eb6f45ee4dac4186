#pragma once
// Turning the estimate on the screen into a new sales slip: the estimate
// side of the hand-over. The estimate is neither saved nor changed; its
// header goes into the one row of w見積転記ヘッダ, its lines stay in
// w見積明細, and the transfer values (g見積転記Flag, g見積転記売伝番号,
// g見積転記見積番号) tell the sales-slip screen, at its next activation, to
// take them over (Read見積転記, slip_from_estimate.h).
#include "estimate.h"

#include <cstdint>

class Db;
struct Book;
struct CompanySettings;

// Empties w見積転記ヘッダ and writes the estimate's header as its one row,
// under the new slip's number: the date ("yyyy/mm/dd"), the customer code
// (Null when the estimate has none), the name, staff, reading, address,
// telephone, tax kind, rounding and honorific as the estimate shows them.
// 締日 and 税処理 stay Null: an estimate has neither. Throws DbError.
void Write見積転記ヘッダ(Db& work, const 見積書& e, std::int32_t slipNumber);

struct TransferResult {
    bool done = false;  // handed over: the sales-slip screen is shown next
    EstimateField focus = EstimateField::None;
    std::optional<LimitBreach> beyond;  // a value beyond its limit: the line (and column) to focus
    QString slipNumber;      // done: the new slip's number
    QString estimateNumber;  // done: the estimate's number
};

// The transfer command (転記, F4): the input check of saving (見積書EntryCheck);
// the question "見積書を売上伝票 に転記します。よろしいですか" (No: nothing
// changes); the next free slip number (the counter is not raised: it rises
// when the slip is saved, so a second transfer before that gets the same
// number); the header row; the result carries the slip and estimate numbers
// for the transfer values. A counter or work file that cannot be read or
// written is told and nothing is handed over.
TransferResult Trans売上伝票(const Book& book, const CompanySettings& company, const 見積書& e);
