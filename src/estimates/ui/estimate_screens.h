#pragma once
// Registers the estimate screens: the estimate screen "Mitumori" and the
// estimate list "MitumoriList" (their menu buttons come on with them).
void registerEstimateScreens();
