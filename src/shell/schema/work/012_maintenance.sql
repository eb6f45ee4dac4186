-- Work tables of the maintenance screen's opening-balance tab. Amounts are
-- scaled by 10,000 as in 顧客元帳; rows are read back in the order they
-- were added.

-- The opening-balance grid, one row per grid row: the tick for 行削除, the
-- customer (an empty or 0 code until the name is a registered customer) and
-- the opening amount.
CREATE TABLE "w売上期首" (
  "チェック" INTEGER NOT NULL DEFAULT 0,
  "顧客コード" INTEGER,
  "顧客名" TEXT,
  "残高" INTEGER
);

-- The customers' names of the grid's name drop-down, in kana order.
CREATE TABLE "w売上期首名称" (
  "名称" TEXT
);
