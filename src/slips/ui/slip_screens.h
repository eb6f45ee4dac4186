#pragma once
// Registers the sales-slip screens the program has (the slip screen "Uden").
void registerSlipScreens();
