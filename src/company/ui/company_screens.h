#pragma once
// Registers the company screen with the screen registry (its menu button is
// enabled from then on).
void registerCompanyScreens();
