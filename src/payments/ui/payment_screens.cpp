/*
 * Registers factories that create the payment slip and payment list screens under their screen
 * names.
 */
#include "payment_screens.h"

#include "nden.h"
#include "nyukin_list.h"
#include "screen_kit.h"

void registerPaymentScreens()
{
    ScreenRegistry::registerScreen(ScreenName::Nden, [] { return new PaymentSlipScreen; });
    ScreenRegistry::registerScreen(ScreenName::NyukinList, [] { return new PaymentListScreen; });
}
