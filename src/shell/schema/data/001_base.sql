-- A data file: one set of books. The template "OzkOrgData.mdb" has the same
-- tables; new data files are copies of it.
-- Amounts, prices, quantities and rates are integers scaled by 10,000; dates
-- are texts "yyyy/mm/dd", ledger times "yyyy/mm/dd hh:mm:ss"; yes/no fields
-- are 0/1 (NULL is off).

-- Customers. The code is the key; names are not unique.
CREATE TABLE "顧客マスタ" (
  "code" INTEGER NOT NULL PRIMARY KEY,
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
CREATE INDEX "顧客マスタ_名称" ON "顧客マスタ" ("名称");

-- Products. The code is not checked for duplicates.
CREATE TABLE "商品マスタ" (
  "code" INTEGER,
  "名称" TEXT,
  "単位" TEXT,
  "単価" INTEGER,
  "非課税" INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX "商品マスタ_名称" ON "商品マスタ" ("名称");
CREATE INDEX "商品マスタ_code" ON "商品マスタ" ("code");

-- Code lists: nine kinds of 30 slots "01" to "30"; a NULL sname is a free slot.
CREATE TABLE "コードマスタ" (
  "kcode" TEXT NOT NULL,
  "code" TEXT NOT NULL,
  "sname" TEXT,
  UNIQUE ("kcode", "code")
);

-- The customer ledger: one row per slip line, slip tax, slip payment, period
-- tax, payment, payment discount or opening balance, with the running balance.
CREATE TABLE "顧客元帳" (
  "伝票番号" INTEGER,
  "顧客コード" INTEGER NOT NULL,
  "担当者" TEXT,
  "日付" TEXT NOT NULL,
  "行番号" INTEGER NOT NULL,
  "伝票区分" INTEGER NOT NULL,
  "商品コード" INTEGER,
  "単位" TEXT,
  "単価" INTEGER,
  "数量" INTEGER,
  "金額" INTEGER,
  "商品名" TEXT,
  "メモ" INTEGER NOT NULL DEFAULT 0,
  "非課税" INTEGER NOT NULL DEFAULT 0,
  "税区分" TEXT,
  "税処理" TEXT,
  "入金額" INTEGER,
  "残高" INTEGER
);
CREATE INDEX "顧客元帳_顧客順" ON "顧客元帳" ("顧客コード", "日付", "伝票番号", "伝票区分", "行番号");
CREATE INDEX "顧客元帳_伝票番号" ON "顧客元帳" ("伝票番号");
CREATE INDEX "顧客元帳_伝票区分" ON "顧客元帳" ("伝票区分", "日付");

-- One header row per sales slip.
CREATE TABLE "顧客元帳ヘッダ" (
  "伝票番号" INTEGER NOT NULL,
  "日付" TEXT NOT NULL,
  "顧客コード" INTEGER NOT NULL,
  "名称" TEXT,
  "ふりがな" TEXT,
  "担当者" TEXT,
  "見積番号" INTEGER,
  "郵便番号" TEXT,
  "住所1" TEXT,
  "住所2" TEXT,
  "税区分" TEXT,
  "税処理" TEXT,
  "税端数" TEXT,
  "電話番号" TEXT,
  "クイック読込" TEXT,
  "締日" INTEGER,
  "敬称" TEXT,
  "消費税" INTEGER,
  "税抜計" INTEGER,
  "金額" INTEGER
);
CREATE UNIQUE INDEX "顧客元帳ヘッダ_伝票番号" ON "顧客元帳ヘッダ" ("伝票番号");
CREATE INDEX "顧客元帳ヘッダ_顧客コード" ON "顧客元帳ヘッダ" ("顧客コード");

-- Estimate lines (kind 1) and the estimate's tax line (kind 5).
CREATE TABLE "見積書" (
  "伝票番号" INTEGER NOT NULL,
  "顧客コード" INTEGER,
  "担当者" TEXT,
  "伝票区分" INTEGER NOT NULL,
  "日付" TEXT NOT NULL,
  "行番号" INTEGER NOT NULL,
  "商品コード" INTEGER,
  "商品名" TEXT NOT NULL,
  "単位" TEXT,
  "単価" INTEGER,
  "数量" INTEGER,
  "金額" INTEGER,
  "非課税" INTEGER NOT NULL DEFAULT 0,
  "メモ" INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX "見積書_伝票番号" ON "見積書" ("伝票番号", "伝票区分", "行番号");
CREATE INDEX "見積書_顧客コード" ON "見積書" ("顧客コード");

-- One header row per estimate.
CREATE TABLE "見積書ヘッダ" (
  "伝票番号" INTEGER NOT NULL,
  "日付" TEXT NOT NULL,
  "顧客コード" INTEGER,
  "名称" TEXT NOT NULL,
  "ふりがな" TEXT,
  "担当者" TEXT,
  "郵便番号" TEXT,
  "住所1" TEXT,
  "住所2" TEXT,
  "税区分" TEXT,
  "税端数" TEXT,
  "電話番号" TEXT,
  "敬称" TEXT,
  "クイック読込" TEXT,
  "ランク" TEXT,
  "消費税" INTEGER,
  "税抜計" INTEGER,
  "金額" INTEGER,
  "納期" TEXT,
  "売上伝票番号" INTEGER,
  "支払条件" TEXT,
  "受渡場所" TEXT,
  "有効期限" TEXT
);
CREATE UNIQUE INDEX "見積書ヘッダ_伝票番号" ON "見積書ヘッダ" ("伝票番号");
CREATE INDEX "見積書ヘッダ_名称" ON "見積書ヘッダ" ("名称", "日付");
CREATE INDEX "見積書ヘッダ_顧客コード" ON "見積書ヘッダ" ("顧客コード");

-- The company record: one row. Rates are percents (scaled like amounts).
CREATE TABLE "自社情報" (
  "顧客名" TEXT,
  "名称2" TEXT,
  "住所1" TEXT,
  "クイック読込" TEXT,
  "税実施" TEXT,
  "税率" INTEGER,
  "税率2" INTEGER,
  "電話番号" TEXT,
  "fax" TEXT,
  "取引銀行1" TEXT,
  "取引銀行2" TEXT,
  "取引銀行3" TEXT,
  "郵便番号" TEXT,
  "売伝名称2" INTEGER,
  "請求書名称2" INTEGER,
  "敬称登録" INTEGER,
  "顧客登録" INTEGER,
  "商品登録" INTEGER,
  "請求書FAX" INTEGER,
  "請求書顧客名" INTEGER,
  "請求書取引銀行1" INTEGER,
  "請求書取引銀行2" INTEGER,
  "請求書取引銀行3" INTEGER,
  "請求書住所1" INTEGER,
  "請求書電話番号" INTEGER,
  "請求書郵便番号" INTEGER,
  "単位登録" INTEGER,
  "担当登録" INTEGER,
  "売伝FAX" INTEGER,
  "売伝顧客名" INTEGER,
  "売伝取引銀行1" INTEGER,
  "売伝取引銀行2" INTEGER,
  "売伝取引銀行3" INTEGER,
  "売伝住所1" INTEGER,
  "売伝電話番号" INTEGER,
  "売伝郵便番号" INTEGER,
  "入金金種" INTEGER,
  "chk小数点" INTEGER,
  "税計算" INTEGER,
  "税区分" TEXT,
  "税処理" TEXT,
  "税端数" TEXT,
  "年号" TEXT,
  "売上伝票番号MAX" INTEGER,
  "見積書番号MAX" INTEGER,
  "単価数量ゼロ表示" INTEGER,
  "YubinLocalEriaSw" INTEGER,
  "YubinLocalEria" TEXT,
  "請求書用紙" TEXT,
  "売上伝票用紙" TEXT,
  "売伝タイトル1" TEXT,
  "売伝タイトル2" TEXT,
  "売伝タイトル3" TEXT,
  "メモインデント数" INTEGER,
  "商品インデント数" INTEGER,
  "メモ太字" INTEGER,
  "請求書タイトル" TEXT,
  "請求書LeftMargin" INTEGER,
  "売伝LeftMargin" INTEGER,
  "請求書TopMargin" INTEGER,
  "売伝TopMargin" INTEGER,
  "顧客番号MAX" INTEGER,
  "仕入先番号MAX" INTEGER,
  "発注伺番号MAX" INTEGER,
  "支払伺番号MAX" INTEGER
);

-- Price table of the pre-printed slip paper (read only; ships with the template).
CREATE TABLE "伝票価格表" (
  "型番" TEXT,
  "品名" TEXT,
  "数量" INTEGER,
  "単価" INTEGER
);
CREATE INDEX "伝票価格表_型番" ON "伝票価格表" ("型番", "数量");

-- Hint and memo texts by screen and button.
CREATE TABLE "KtHint" (
  "FormName" TEXT,
  "CtlName" TEXT,
  "FormTitle" TEXT,
  "Contents" TEXT
);
CREATE INDEX "KtHint_key" ON "KtHint" ("FormName", "CtlName");

-- The prefectures, in their official order.
CREATE TABLE "都道府県" (
  "都道府県コード" INTEGER,
  "都道府県" TEXT
);
