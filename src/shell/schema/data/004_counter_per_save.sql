-- A save of the product screen writes many rows of 商品マスタ at once and
-- counts itself once: while its transaction holds the row of the subject in
-- "ChangeCounterHold", the row triggers leave the counter to it, and it
-- removes the row again before it commits. Every other writer still counts
-- each row it writes. (The table is made only when missing and the triggers
-- are made again, so that the step also runs over a file whose counters were
-- taken away and made again by the earlier steps.)
CREATE TABLE IF NOT EXISTS "ChangeCounterHold" (
  "subject" TEXT PRIMARY KEY NOT NULL
) WITHOUT ROWID;

DROP TRIGGER IF EXISTS "商品マスタ_count_insert";
DROP TRIGGER IF EXISTS "商品マスタ_count_update";
DROP TRIGGER IF EXISTS "商品マスタ_count_delete";

CREATE TRIGGER "商品マスタ_count_insert" AFTER INSERT ON "商品マスタ"
  WHEN NOT EXISTS (SELECT 1 FROM "ChangeCounterHold" WHERE "subject" = '商品マスタ') BEGIN
  INSERT INTO "ChangeCounter" ("subject", "counter") VALUES ('商品マスタ', 1)
    ON CONFLICT ("subject") DO UPDATE SET "counter" = "counter" + 1;
END;
CREATE TRIGGER "商品マスタ_count_update" AFTER UPDATE ON "商品マスタ"
  WHEN NOT EXISTS (SELECT 1 FROM "ChangeCounterHold" WHERE "subject" = '商品マスタ') BEGIN
  INSERT INTO "ChangeCounter" ("subject", "counter") VALUES ('商品マスタ', 1)
    ON CONFLICT ("subject") DO UPDATE SET "counter" = "counter" + 1;
END;
CREATE TRIGGER "商品マスタ_count_delete" AFTER DELETE ON "商品マスタ"
  WHEN NOT EXISTS (SELECT 1 FROM "ChangeCounterHold" WHERE "subject" = '商品マスタ') BEGIN
  INSERT INTO "ChangeCounter" ("subject", "counter") VALUES ('商品マスタ', 1)
    ON CONFLICT ("subject") DO UPDATE SET "counter" = "counter" + 1;
END;
