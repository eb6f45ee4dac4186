-- Indexes of the customer ledger for the billing-period tax.

-- A customer's period-tax rows by date: the latest closing before a day, and
-- the row of one closing date.
CREATE INDEX "顧客元帳_期間消費税" ON "顧客元帳" ("顧客コード", "日付") WHERE "伝票区分" = 15;

-- A customer's invoice-taxed lines by date with their amounts: the sum of a
-- billing period reads this index alone.
CREATE INDEX "顧客元帳_請求書課税" ON "顧客元帳" ("顧客コード", "日付", "金額")
  WHERE "伝票区分" = 1 AND "非課税" = 0 AND "税区分" = '外税' AND "税処理" = '請求書';
