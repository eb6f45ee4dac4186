-- Change counters kept by the database itself: every row written to the
-- product table or to one kind of the code table counts one up, whoever
-- writes it. A screen that copied a table remembers the counter it read with
-- the copy; a different counter at saving time means the table was changed
-- elsewhere meanwhile. Subjects: '商品マスタ', and 'コードマスタ/' followed by
-- the kind.
CREATE TABLE "ChangeCounter" (
  "subject" TEXT PRIMARY KEY NOT NULL,
  "counter" INTEGER NOT NULL
) WITHOUT ROWID;

CREATE TRIGGER "商品マスタ_count_insert" AFTER INSERT ON "商品マスタ" BEGIN
  INSERT INTO "ChangeCounter" ("subject", "counter") VALUES ('商品マスタ', 1)
    ON CONFLICT ("subject") DO UPDATE SET "counter" = "counter" + 1;
END;
CREATE TRIGGER "商品マスタ_count_update" AFTER UPDATE ON "商品マスタ" BEGIN
  INSERT INTO "ChangeCounter" ("subject", "counter") VALUES ('商品マスタ', 1)
    ON CONFLICT ("subject") DO UPDATE SET "counter" = "counter" + 1;
END;
CREATE TRIGGER "商品マスタ_count_delete" AFTER DELETE ON "商品マスタ" BEGIN
  INSERT INTO "ChangeCounter" ("subject", "counter") VALUES ('商品マスタ', 1)
    ON CONFLICT ("subject") DO UPDATE SET "counter" = "counter" + 1;
END;

CREATE TRIGGER "コードマスタ_count_insert" AFTER INSERT ON "コードマスタ" BEGIN
  INSERT INTO "ChangeCounter" ("subject", "counter") VALUES ('コードマスタ/' || NEW."kcode", 1)
    ON CONFLICT ("subject") DO UPDATE SET "counter" = "counter" + 1;
END;
CREATE TRIGGER "コードマスタ_count_update" AFTER UPDATE ON "コードマスタ" BEGIN
  INSERT INTO "ChangeCounter" ("subject", "counter") VALUES ('コードマスタ/' || NEW."kcode", 1)
    ON CONFLICT ("subject") DO UPDATE SET "counter" = "counter" + 1;
  INSERT INTO "ChangeCounter" ("subject", "counter")
    SELECT 'コードマスタ/' || OLD."kcode", 1 WHERE OLD."kcode" IS NOT NEW."kcode"
    ON CONFLICT ("subject") DO UPDATE SET "counter" = "counter" + 1;
END;
CREATE TRIGGER "コードマスタ_count_delete" AFTER DELETE ON "コードマスタ" BEGIN
  INSERT INTO "ChangeCounter" ("subject", "counter") VALUES ('コードマスタ/' || OLD."kcode", 1)
    ON CONFLICT ("subject") DO UPDATE SET "counter" = "counter" + 1;
END;
