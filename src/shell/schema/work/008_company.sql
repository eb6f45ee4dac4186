-- The company screen's order block for pre-printed slip paper: one row per
-- product of the slip-paper catalogue with its base price, the quantity the
-- operator orders and the amount at the price of that quantity's tier.
-- Quantities, prices and amounts are exact numbers scaled by 10,000; an
-- empty quantity or amount is NULL.
CREATE TABLE IF NOT EXISTS "w専用伝票発注明細" (
  "型番" TEXT,
  "品名" TEXT,
  "数量" INTEGER,
  "単位" TEXT,
  "単価" INTEGER,
  "金額" INTEGER
);
