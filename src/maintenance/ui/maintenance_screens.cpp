/*
 * Registers the Hosyu screen so the registry can create it when asked.
 */
#include "maintenance_screens.h"

#include "hosyu.h"

void registerMaintenanceScreens()
{
    ScreenRegistry::registerScreen(ScreenName::Hosyu, [] { return new Hosyu; });
}
