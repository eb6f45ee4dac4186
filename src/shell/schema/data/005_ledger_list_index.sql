-- The customer ledger's rows of one customer in ledger order with every
-- field the sales list, its figures and the billing list read: those reads
-- take one customer's rows from this index alone, however the rows lie in
-- the table (a book written day by day scatters them). It holds every row
-- ("行番号" is never empty), and only a read that states "行番号" IS NOT NULL
-- can use it: every other read keeps the index it had, and with it the
-- order of rows equal in every key.
CREATE INDEX IF NOT EXISTS "顧客元帳_一覧" ON "顧客元帳" (
  "顧客コード", "日付", "伝票番号", "伝票区分", "行番号",
  "残高", "金額", "入金額", "税区分", "メモ", "商品コード", "商品名", "単位", "数量", "単価")
  WHERE "行番号" IS NOT NULL;
