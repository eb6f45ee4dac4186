-- The list index "顧客元帳_一覧" of the previous step is dropped again: it
-- copied nearly every field of the ledger (the file grew by half) and
-- carried "残高", so every balance written also moved its entry, in
-- customer order, on pages far apart in a book written day by day. One
-- customer's sales list reads as fast through the customer index
-- "顧客元帳_顧客順", whose entries end in rowid and so give the list's order
-- without a sort, fetching the rest of each row from the table.
DROP INDEX IF EXISTS "顧客元帳_一覧";
