/*
 * Registers with the screen registry a factory that builds a new BillingListScreen for SeikyuList.
 */
#include "seikyu_screens.h"

#include "screen_kit.h"
#include "seikyu_list.h"

void registerBillingListScreen()
{
    ScreenRegistry::registerScreen(ScreenName::SeikyuList, [] { return new BillingListScreen; });
}
