#pragma once
// The work tables behind the maintenance screen's grids: the opening
// balances (w売上期首 and the name list w売上期首名称, in the work file), the
// customers of the one-customer deletion, and the registry's working copy
// (wDbName, in the main file). Nothing here shows a window. Each function
// that writes runs in one transaction; throws DbError.
#include "currency.h"
#include "data_files.h"
#include "data_upkeep.h"

#include <QString>
#include <cstdint>
#include <vector>

class Db;

// A row of the opening-balance grid with its tick.
struct OpeningGridRow {
    bool ticked = false;
    OpeningRow row;
};

// Replaces the grid's rows by rows (unticked), in their order.
void FillOpeningWork(Db& work, const std::vector<OpeningRow>& rows);
// The grid's rows in their order.
std::vector<OpeningGridRow> ReadOpeningWork(Db& work);
// Appends a blank row to the grid (AddNewRec売上期首); returns its rowid.
qint64 AddNewRec売上期首(Db& work);
// Removes the ticked rows of the grid.
void RemoveTickedOpeningRows(Db& work);
// The sum of the grid's amounts; empty when no row has one (Calc売上期首).
std::optional<Currency> SumOpeningWork(Db& work);
// The drop-down's names: every customer's 名称 of the data file, in kana order.
void FillOpeningNames(Db& work, const QString& dataFile);

// A customer as the one-customer deletion offers it.
struct CustomerChoice {
    CustomerCode code = 0;
    QString name;
};
// Every customer with a name, in kana order (the order of the readings).
std::vector<CustomerChoice> ReadCustomerChoices(Db& data);

// A row of the registry grid with its tick.
struct RegistryGridRow {
    bool ticked = false;
    RegistrySlot slot;
};
// Replaces wDbName by the registry, unticked (ReadDbName).
void FillRegistryWork(Db& main, const std::vector<RegistrySlot>& registry);
// wDbName's rows in slot order, as the grid has edited them.
std::vector<RegistryGridRow> ReadRegistryWork(Db& main);
