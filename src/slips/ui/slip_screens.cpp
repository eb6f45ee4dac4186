/*
 * Registers a factory for the Uden screen that builds a SalesSlipScreen carrying the given invoice
 * printer.
 */
#include "slip_screens.h"

#include "uden.h"

void registerSlipScreens(SlipInvoicePrinter printInvoice)
{
    ScreenRegistry::registerScreen(ScreenName::Uden, [printInvoice] {
        auto* screen = new SalesSlipScreen;
        screen->setInvoicePrinter(printInvoice);
        return screen;
    });
}
