/*
 * Makes the sales list screen openable by registering a factory for SalesListScreen.
 */
#include "billing_screens.h"

#include "screen_kit.h"
#include "uriage_list.h"

void registerBillingScreens()
{
    ScreenRegistry::registerScreen(ScreenName::UriageList, [] { return new SalesListScreen; });
}
