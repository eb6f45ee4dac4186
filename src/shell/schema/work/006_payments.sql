-- Work tables of the payment screen and the payment list. Amounts are
-- scaled by 10,000 as in 顧客元帳; rows are read back in the order they
-- were added.

-- The grid of one day's payments, one row per grid row. 行番号 is the ledger
-- line of a row read back (empty on rows added on the screen); an empty
-- 顧客コード stands for the customer of the nearest row above that has one.
CREATE TABLE "w入金伝票" (
  "行番号" INTEGER,
  "チェック" INTEGER,
  "顧客コード" INTEGER,
  "名称" TEXT,
  "金種" TEXT,
  "入金額" INTEGER,
  "値引き" INTEGER
);

-- The customers' names of the grid's name drop-down, in kana order.
CREATE TABLE "w入金名称" (
  "名称" TEXT
);

-- The 30 slots of the code list 入金金種 for the kind drop-down, in code
-- order; a free slot is an empty text.
CREATE TABLE "w入金金種" (
  "sname" TEXT
);

-- The payment list and its printout: one row per listed ledger row, in the
-- list's order, at most 1000.
CREATE TABLE "w入金一覧" (
  "チェック" INTEGER NOT NULL DEFAULT 0,
  "日付" TEXT,
  "表示日付" TEXT,
  "顧客コード" INTEGER,
  "名称" TEXT,
  "金種" TEXT,
  "入金額" INTEGER,
  "残高" INTEGER,
  "伝票番号" INTEGER,
  "伝票区分" TEXT
);
