-- The customer screen's list and the work tables of its three printouts.
CREATE TABLE "w顧客一覧" (
  "チェック" INTEGER NOT NULL DEFAULT 0,
  "code" INTEGER,
  "名称" TEXT,
  "ふりがな" TEXT,
  "郵便番号" TEXT,
  "住所1" TEXT,
  "住所2" TEXT,
  "電話番号" TEXT,
  "敬称" TEXT
);

CREATE TABLE "w顧客一覧印刷" (
  "チェック" INTEGER NOT NULL DEFAULT 0,
  "code" INTEGER,
  "名称" TEXT,
  "ふりがな" TEXT,
  "郵便番号" TEXT,
  "住所1" TEXT,
  "住所2" TEXT,
  "電話番号" TEXT,
  "敬称" TEXT
);

CREATE TABLE "wタックシール印刷" (
  "code" INTEGER,
  "郵便番号" TEXT,
  "名称" TEXT,
  "住所1" TEXT,
  "住所2" TEXT
);

CREATE TABLE "w顧客マスタ" (
  "code" INTEGER,
  "名称" TEXT,
  "ふりがな" TEXT,
  "郵便番号" TEXT,
  "住所1" TEXT,
  "住所2" TEXT,
  "電話番号" TEXT,
  "敬称" TEXT,
  "税区分" TEXT,
  "税端数" TEXT,
  "税処理" TEXT,
  "クイック読込" TEXT,
  "締日" INTEGER,
  "支払日" INTEGER,
  "支払月" TEXT
);
