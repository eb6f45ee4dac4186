-- The sales-slip screen: its lines and the two lists its line grid drops
-- down. Quantities, prices and amounts are exact numbers scaled by 10,000;
-- ticks are 0 or 1.

-- The slip's lines, 100 numbered rows after every clear. The columns stand
-- in the order of the estimate screen's line table, which is copied into
-- this one by position when an estimate becomes a slip.
CREATE TABLE "w売伝明細" (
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
CREATE TABLE "w売伝商品" (
  "名称" TEXT,
  "単位" TEXT,
  "単価" INTEGER,
  "code" INTEGER
);

-- The units of the code table, for the drop-down of the unit column.
CREATE TABLE "w売伝単位参照" (
  "sname" TEXT
);
