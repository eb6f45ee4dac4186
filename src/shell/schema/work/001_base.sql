-- The work file: scratch tables that the screens empty and fill for their
-- grids and printouts. Rows are read back in the order they were added.
CREATE TABLE "w商品マスタ" (
  "チェック" INTEGER NOT NULL DEFAULT 0,
  "code" INTEGER NOT NULL DEFAULT 0,
  "名称" TEXT,
  "単位" TEXT,
  "単価" INTEGER,
  "非課税" INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX "w商品マスタ_code" ON "w商品マスタ" ("code");

CREATE TABLE "w商品マスタ単位" (
  "sname" TEXT
);

-- The 30 slots of the code kind being edited on the code-table screen.
CREATE TABLE "wコードマスタ" (
  "行番号" INTEGER PRIMARY KEY AUTOINCREMENT,
  "チェック" INTEGER NOT NULL DEFAULT 0,
  "code" TEXT,
  "sname" TEXT
);
