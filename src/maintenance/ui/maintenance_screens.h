#pragma once
// Registers the maintenance screen with the screen registry (the menu's 保守
// button opens it from then on).
void registerMaintenanceScreens();
