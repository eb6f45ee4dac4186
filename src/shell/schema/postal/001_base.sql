-- The postal-code database: every postal code of Japan with its prefecture,
-- city and town in kanji and the readings in half-width katakana.
CREATE TABLE "郵便番号" (
  "番号" TEXT NOT NULL,
  "県漢字" TEXT,
  "市町村漢字" TEXT,
  "町名漢字" TEXT,
  "県かな" TEXT,
  "市町村かな" TEXT,
  "町名かな" TEXT
);
CREATE INDEX "郵便番号_番号" ON "郵便番号" ("番号");
CREATE INDEX "郵便番号_県市" ON "郵便番号" ("県漢字", "市町村漢字");
CREATE INDEX "郵便番号_市町村かな" ON "郵便番号" ("市町村かな");
CREATE INDEX "郵便番号_町名かな" ON "郵便番号" ("町名かな");

CREATE TABLE "市町村名" (
  "県漢字" TEXT,
  "市町村漢字" TEXT
);
CREATE INDEX "市町村名_県漢字" ON "市町村名" ("県漢字");
