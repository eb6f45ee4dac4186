-- Work tables of the lookup dialogs: the postal-code search, the customer
-- list by kana and the customer, memo and product pickers. Each dialog
-- empties its table and fills it again for every search; rows are read back
-- in the order they were added.

-- Hits of the postal-code search, in the grid's column order.
CREATE TABLE "w郵便番号" (
  "番号" TEXT,
  "県かな" TEXT,
  "市町村かな" TEXT,
  "町名かな" TEXT,
  "県漢字" TEXT,
  "市町村漢字" TEXT,
  "町名漢字" TEXT
);

-- The cities of the prefecture chosen in the postal-code search.
CREATE TABLE "郵便番号_市町村漢字" (
  "市町村漢字" TEXT
);

-- Customers whose reading begins with the kana chosen in the kana list.
CREATE TABLE "w顧客参照" (
  "code" INTEGER,
  "名称" TEXT,
  "住所1" TEXT
);

-- The customer picker's list.
CREATE TABLE "w参照顧客" (
  "code" INTEGER,
  "名称" TEXT,
  "ふりがな" TEXT,
  "住所1" TEXT
);

-- The memo picker's list: memo texts of the code table.
CREATE TABLE "w参照メモ" (
  "code" TEXT,
  "sname" TEXT
);

-- The product picker's list; 単価 scaled by 10,000 as in 商品マスタ.
CREATE TABLE "w参照商品" (
  "code" INTEGER,
  "名称" TEXT,
  "単位" TEXT,
  "単価" INTEGER,
  "非課税" INTEGER NOT NULL DEFAULT 0
);
