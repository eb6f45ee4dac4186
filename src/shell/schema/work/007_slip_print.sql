-- The lines of a delivery note being printed: on A4 paper every line of the
-- slip that has a name, on the pre-printed form the lines of the sheet being
-- printed (six at most). Emptied and filled again before each run, in line
-- order. Quantities, prices and amounts are exact numbers scaled by 10,000;
-- the decimal digits are texts as they print (two blanks for a whole
-- number, Null when the company prints no decimals or the line has no
-- value); ticks are 0 or 1.
CREATE TABLE "w売伝明細印刷" (
  "行番号" INTEGER,
  "商品コード" INTEGER,
  "商品名" TEXT,
  "数量" INTEGER,
  "数量小数部" TEXT,
  "単位" TEXT,
  "単価" INTEGER,
  "単価小数部" TEXT,
  "金額" INTEGER,
  "メモ" INTEGER NOT NULL DEFAULT 0,
  "Bold" INTEGER NOT NULL DEFAULT 0
);
