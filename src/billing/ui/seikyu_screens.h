#pragma once
// Registers the billing list (SeikyuList) with the screen registry; its
// main-menu button is enabled by it.
void registerBillingListScreen();
