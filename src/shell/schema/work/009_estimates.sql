-- The estimate screen, its hand-over to the sales-slip screen and the
-- estimate list. Quantities, prices and amounts are exact numbers scaled by
-- 10,000; ticks are 0 or 1; dates "yyyy/mm/dd".

-- The estimate's lines, 100 numbered rows after every clear. The columns
-- stand in the order and with the types of the sales slip's w売伝明細: a
-- transfer copies every row of this table into that one by position.
CREATE TABLE "w見積明細" (
  "行番号" INTEGER,
  "商品コード" INTEGER,
  "商品名" TEXT,
  "数量" INTEGER,
  "単位" TEXT,
  "単価" INTEGER,
  "金額" INTEGER,
  "非課税" INTEGER NOT NULL DEFAULT 0,
  "メモ" INTEGER NOT NULL DEFAULT 0,
  "Bold" INTEGER NOT NULL DEFAULT 0
);

-- Every product, for the drop-down of the name column.
CREATE TABLE "w見積商品" (
  "名称" TEXT,
  "単位" TEXT,
  "単価" INTEGER,
  "code" INTEGER
);

-- The units of the code table, for the drop-down of the unit column.
CREATE TABLE "w見積単位参照" (
  "sname" TEXT
);

-- The estimate's header handed to the sales-slip screen: one row, written
-- by every transfer. 締日 and 税処理 are never written (an estimate has
-- neither); the slip screen takes them from the customer.
CREATE TABLE "w見積転記ヘッダ" (
  "伝票番号" INTEGER,
  "日付" TEXT,
  "顧客コード" INTEGER,
  "名称" TEXT,
  "担当者" TEXT,
  "ふりがな" TEXT,
  "郵便番号" TEXT,
  "住所1" TEXT,
  "住所2" TEXT,
  "税区分" TEXT,
  "税端数" TEXT,
  "電話番号" TEXT,
  "敬称" TEXT,
  "締日" INTEGER,
  "税処理" TEXT
);

-- The estimate list and its printout: one row per listed estimate, in the
-- list's order, at most 1000. 表示日付 is the date as the list shows it.
CREATE TABLE "w見積一覧" (
  "チェック" INTEGER NOT NULL DEFAULT 0,
  "日付" TEXT,
  "表示日付" TEXT,
  "伝票番号" INTEGER,
  "顧客コード" INTEGER,
  "名称" TEXT,
  "担当者" TEXT,
  "金額" INTEGER,
  "ランク" TEXT,
  "売上伝票番号" INTEGER
);
