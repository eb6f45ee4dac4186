/*
 * Registers the factories that build a new EstimateScreen or EstimateListScreen under their screen
 * names.
 */
#include "estimate_screens.h"

#include "mitumori.h"
#include "mitumori_list.h"
#include "screen_kit.h"

void registerEstimateScreens()
{
    ScreenRegistry::registerScreen(ScreenName::Mitumori, [] { return new EstimateScreen; });
    ScreenRegistry::registerScreen(ScreenName::MitumoriList, [] { return new EstimateListScreen; });
}
