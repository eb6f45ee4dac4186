-- The sales list of a customer or of all customers over a period: one row
-- per listed ledger row, in ledger order (rows are read back in the order
-- they were added). Dates are "yyyy/mm/dd", empty where the row before
-- shows the same, and formatted where they are shown; amounts are exact numbers scaled by 10,000. The column
-- order is that of the invoice lines below, which copy the list whole.
CREATE TABLE IF NOT EXISTS "w売上一覧" (
  "顧客コード" INTEGER,
  "日付" TEXT,
  "伝票番号" INTEGER,
  "伝票区分" INTEGER,
  "行番号" INTEGER,
  "担当者" TEXT,
  "商品コード" INTEGER,
  "商品名" TEXT,
  "単位" TEXT,
  "数量" INTEGER,
  "単価" INTEGER,
  "金額" INTEGER,
  "入金額" INTEGER,
  "残高" INTEGER,
  "伝票名" TEXT
);

-- The lines of the invoice being made: the sales list copied whole, or the
-- lines of one slip. Dates are stored as "yyyy/mm/dd" and formatted by the
-- layouts.
CREATE TABLE IF NOT EXISTS "w請求明細" (
  "顧客コード" INTEGER,
  "日付" TEXT,
  "伝票番号" INTEGER,
  "伝票区分" INTEGER,
  "行番号" INTEGER,
  "担当者" TEXT,
  "商品コード" INTEGER,
  "商品名" TEXT,
  "単位" TEXT,
  "数量" INTEGER,
  "単価" INTEGER,
  "金額" INTEGER,
  "入金額" INTEGER,
  "残高" INTEGER,
  "伝票名" TEXT
);

-- The invoice lines as a pre-printed form prints them: the whole part of
-- quantity and price cut toward zero (a value between -1 and 0 as it is, for
-- its sign), their decimal digits as texts (two
-- blanks for none, Null when decimals are not printed), the date and slip
-- number only on the first row of a run of equal values.
CREATE TABLE IF NOT EXISTS "w請求明細印刷" (
  "行番号" INTEGER,
  "日付" TEXT,
  "伝票番号" INTEGER,
  "商品コード" INTEGER,
  "商品名" TEXT,
  "数量" INTEGER,
  "数量小数部" TEXT,
  "単位" TEXT,
  "単価" INTEGER,
  "単価小数部" TEXT,
  "金額" INTEGER,
  "残高" INTEGER
);
