-- What the product screen changed in its copy w商品マスタ since it loaded (or
-- last saved) it, kept by the work table itself: one row per row of the copy
-- touched since, under the row's rowid (which for a loaded row is the
-- product's rowid in 商品マスタ). A row loaded from 商品マスタ is entered
-- with the values it was loaded with ("loaded" 1) the first time it is
-- changed or removed; a row added on the screen is entered without values
-- ("loaded" 0). A row of the copy without an entry is as loaded. A save
-- compares only these rows, so that its work follows the operator's edits
-- rather than the length of the list; loading and saving empty it.
CREATE TABLE "ProductEdits" (
  "storedRowid" INTEGER PRIMARY KEY,
  "loaded" INTEGER NOT NULL,
  -- 1 when the row's code or name was changed, or the row removed: a save
  -- looks at these rows for writes of the indexed fields and for removals.
  "keyTouched" INTEGER NOT NULL DEFAULT 0,
  "code" INTEGER,
  "名称" TEXT,
  "単位" TEXT,
  "単価" INTEGER,
  "非課税" INTEGER
);
CREATE INDEX "ProductEdits_keyTouched" ON "ProductEdits" ("storedRowid") WHERE "keyTouched";

CREATE TRIGGER "w商品マスタ_edit_insert" AFTER INSERT ON "w商品マスタ" BEGIN
  INSERT OR IGNORE INTO "ProductEdits" ("storedRowid", "loaded") VALUES (NEW.rowid, 0);
END;
CREATE TRIGGER "w商品マスタ_edit_update" AFTER UPDATE OF "単位", "単価", "非課税" ON "w商品マスタ" BEGIN
  INSERT OR IGNORE INTO "ProductEdits" ("storedRowid", "loaded", "code", "名称", "単位", "単価", "非課税")
    VALUES (OLD.rowid, 1, OLD."code", OLD."名称", OLD."単位", OLD."単価", OLD."非課税");
END;
CREATE TRIGGER "w商品マスタ_edit_key" AFTER UPDATE OF "code", "名称" ON "w商品マスタ" BEGIN
  INSERT OR IGNORE INTO "ProductEdits" ("storedRowid", "loaded", "code", "名称", "単位", "単価", "非課税")
    VALUES (OLD.rowid, 1, OLD."code", OLD."名称", OLD."単位", OLD."単価", OLD."非課税");
  UPDATE "ProductEdits" SET "keyTouched" = 1 WHERE "storedRowid" = OLD.rowid AND NOT "keyTouched";
END;
CREATE TRIGGER "w商品マスタ_edit_delete" AFTER DELETE ON "w商品マスタ" BEGIN
  INSERT OR IGNORE INTO "ProductEdits" ("storedRowid", "loaded", "code", "名称", "単位", "単価", "非課税")
    VALUES (OLD.rowid, 1, OLD."code", OLD."名称", OLD."単位", OLD."単価", OLD."非課税");
  UPDATE "ProductEdits" SET "keyTouched" = 1 WHERE "storedRowid" = OLD.rowid AND NOT "keyTouched";
END;

-- The full copy of what was loaded, which the screen kept before, is no
-- longer read.
DROP TABLE IF EXISTS "LoadedProducts";
