#pragma once
// Registers the sales list (UriageList) with the screen registry; its
// main-menu button and the 売上一覧 buttons of the slip and payment screens
// are enabled by it.
void registerBillingScreens();
