#pragma once
// Registers the payment slip screen (Nden) and the payment list
// (NyukinList) with the screen registry; their main-menu buttons are
// enabled by it.
void registerPaymentScreens();
