-- The products as the product screen loaded (or last saved) them, one row
-- per product of 商品マスタ: "storedRowid" is the product's rowid in 商品マスタ and
-- the rowid of its row in w商品マスタ. A save compares the screen's rows with
-- these to tell the operator's edits from changes made elsewhere meanwhile.
CREATE TABLE "LoadedProducts" (
  "storedRowid" INTEGER PRIMARY KEY,
  "code" INTEGER,
  "名称" TEXT,
  "単位" TEXT,
  "単価" INTEGER,
  "非課税" INTEGER NOT NULL DEFAULT 0
);
