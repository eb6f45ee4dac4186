-- The billing list: the customers of a closing day that owe something (or
-- are in credit) at the end of a period, in customer-code order (rows are
-- read back in the order they were added). prn is the tick for the bulk
-- invoice run (0 or 1); 金額 is the balance at the period end, an exact
-- number scaled by 10,000.
CREATE TABLE IF NOT EXISTS "w請求一覧" (
  "prn" INTEGER NOT NULL DEFAULT 0,
  "code" INTEGER,
  "名称" TEXT,
  "住所1" TEXT,
  "電話番号" TEXT,
  "金額" INTEGER
);
