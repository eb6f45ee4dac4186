/*
 * Registers a factory that builds a new CompanyScreen under the JisyaInfo name.
 */
#include "company_screens.h"

#include "jisya_info.h"

void registerCompanyScreens()
{
    ScreenRegistry::registerScreen(QString::fromUtf16(kJisyaInfoName), [] { return new CompanyScreen; });
}
