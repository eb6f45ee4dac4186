#include "backup.h"
#include "billing_screens.h"
#include "company_screens.h"
#include "data_folder.h"
#include "db.h"
#include "estimate_screens.h"
#include "invoice_report.h"
#include "main_menu.h"
#include "maintenance_screens.h"
#include "master_screens.h"
#include "message_boxes.h"
#include "messages.h"
#include "navigation.h"
#include "payment_screens.h"
#include "screen.h"
#include "screen_kit.h"
#include "seikyu_screens.h"
#include "single_instance.h"
#include "slip_screens.h"
#include "twips.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <cstdio>
#include <optional>

namespace {

// Brings the program to the front when a later start asks: the open
// message or dialog when there is one, else the screen last used.
void comeForward()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
        return;
    }
    Screen* s = ScreenRegistry::activeScreen();
    if (!s) s = ScreenRegistry::find(QString::fromUtf16(kMainMenuName));
    if (s) ScreenRegistry::show(s);
}

}  // namespace

// Start-up: one running copy per data folder, the data folder ready (and
// cleared of what a cut-short backup left), then the main menu. The program
// ends when its last screen is unloaded.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("販売管理OZK"));
    // The standard dialogs (file dialogs, message box buttons) in Japanese.
    QTranslator qtWords;
    if (qtWords.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtWords);
    // Windows closing is not what ends the program: unloading its last screen is.
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutions();
    QApplication::setFont(pGothic(9));
    installMessageBoxes();
    installScreenKit();

    const ProgramFolders folders = resolveFolders(MainMenu::programDir());
    const QString shownDir = QDir::toNativeSeparators(folders.dataDir);
    // The lock lives in the data folder, so the folder is made first.
    if (!QDir().mkpath(folders.dataDir)) {
        ShowMsg起動失敗(shownDir, DbError(DbFault::ReadOnly, QStringLiteral("フォルダを作成できません: ") + shownDir));
        return 1;
    }
    SingleInstance instance(folders.dataDir);
    switch (instance.start(comeForward)) {
    case SingleInstance::Outcome::First:
        break;
    case SingleInstance::Outcome::OtherActivated:
        return 0;
    case SingleInstance::Outcome::InUse:
        ShowMsgデータ使用中(shownDir, instance.error());
        return 1;
    case SingleInstance::Outcome::Failed:
        ShowMsg起動失敗(shownDir, DbError(DbFault::Unreadable, instance.error()));
        return 1;
    }

    std::optional<WorkFileInUse> workInUse;
    try {
        prepareDataFolder(folders.dataDir);
        workInUse.emplace(folders.dataDir);
    } catch (const DbError& e) {
        ShowMsg起動失敗(shownDir, e);
        return 1;
    }
    // A backup, restore or copy that a crash cut short left its work beside the
    // data files; a data file put aside comes back when it was not replaced.
    RemoveBackupLeftovers(folders.dataDir);

    registerShellScreens();
    registerMasterScreens();
    // The slip screen prints its invoice through the billing printouts.
    registerSlipScreens([](const 売上伝票& slip, bool dated, bool preview, QWidget* parent) {
        Exec請求書印刷_売上伝票(G, bookOf(G), slip, dated, preview, parent);
    });
    registerCompanyScreens();
    registerPaymentScreens();
    registerEstimateScreens();
    registerBillingListScreen();
    registerBillingScreens();
    registerMaintenanceScreens();
    ScreenRegistry::setEndWhenLastUnloaded(true);
    if (!ScreenRegistry::show(QString::fromUtf16(kMainMenuName))) return 1;
    // For timing the start (bench_start): with OZK_EXIT_AT_MENU set, the
    // program writes "menu" to its output once the menu is up, and ends.
    if (qEnvironmentVariableIsSet("OZK_EXIT_AT_MENU")) {
        QTimer::singleShot(0, [] {
            std::fputs("menu\n", stdout);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    const int rc = QApplication::exec();
    // Screens unloaded last are destroyed before the program ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return rc;
}
