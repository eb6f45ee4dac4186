#pragma once
// Registers the master-data screens the program has (products, code table).
void registerMasterScreens();
