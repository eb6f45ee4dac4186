-- The main file: the registry of data files by slot and the current choice.
-- Amounts and quantities in every file are integers scaled by 10,000; dates
-- are texts "yyyy/mm/dd" (ledger times "yyyy/mm/dd hh:mm:ss"); yes/no
-- fields are 0/1.
CREATE TABLE "DbName" (
  "fno" INTEGER NOT NULL,
  "Title" TEXT,
  "MDBName" TEXT
);
CREATE UNIQUE INDEX "DbName_fno" ON "DbName" ("fno");

CREATE TABLE "CurrentMDB" (
  "CurrentDbName" TEXT,
  "currentDbTitle" TEXT
);

-- Working copy of DbName for the maintenance screen's grid.
CREATE TABLE "wDbName" (
  "fno" INTEGER,
  "check" INTEGER NOT NULL DEFAULT 0,
  "Title" TEXT,
  "MDBName" TEXT
);
