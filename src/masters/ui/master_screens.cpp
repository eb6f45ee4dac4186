/*
 * Registers the product, code-table and customer screens with the screen registry, each under its
 * name with a factory for a new instance. It also hands the product screen the routine that prints
 * the product list, and holds the shared overwrite question.
 */
#include "master_screens.h"

#include "code_screen.h"
#include "customer_screen.h"
#include "messages.h"
#include "product_list.h"
#include "product_screen.h"
#include "shared_state.h"

bool AskOverwriteChangedElsewhere(const QString& subject)
{
    return AskNo(QStringLiteral("確認"),
                 subject + QStringLiteral(" は他の画面で変更されています。この画面の内容で上書きします。よろしいですか"));
}

void registerMasterScreens()
{
    ScreenRegistry::registerScreen(ScreenName::syohin, [] { return new ProductScreen; });
    ScreenRegistry::registerScreen(ScreenName::CodeMaster, [] { return new CodeScreen; });
    ScreenRegistry::registerScreen(ScreenName::Kokyaku, [] { return new CustomerScreen; });
    ProductScreen::setListPrinter([](bool preview) { Print商品リスト(G, bookOf(G), preview); });
}
