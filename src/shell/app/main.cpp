/*
 * Starts the program: sets the application name, font substitutions, default font and message
 * boxes, then resolves the program folders and allows one running instance per data folder. When
 * another instance is already running, this start returns 0 at once; the callback given to
 * anotherIsRunning shows the active screen, or the main menu when no screen is active. A data
 * folder that cannot be prepared ends the start with a message and exit code 1. Otherwise the
 * screens are registered and the main menu is shown.
 */
#include "data_folder.h"
#include "db.h"
#include "main_menu.h"
#include "master_screens.h"
#include "message_boxes.h"
#include "navigation.h"
#include "screen.h"
#include "single_instance.h"
#include "slip_screens.h"
#include "twips.h"

#include <QApplication>
#include <QMessageBox>

// Start-up: one running instance, the data folder ready, then the main menu.
// The program ends when its last screen is closed.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("販売管理OZK"));
    installFontSubstitutions();
    QApplication::setFont(pGothic(9));
    installMessageBoxes();

    const ProgramFolders folders = resolveFolders(MainMenu::programDir());
    // The key is built from the data folder, so starts on two different data folders do not count
    // as the same instance.
    SingleInstance instance(SingleInstance::keyFor(folders.dataDir));
    const bool running = instance.anotherIsRunning([] {
        Screen* s = ScreenRegistry::activeScreen();
        if (!s) s = ScreenRegistry::find(QString::fromUtf16(kMainMenuName));
        if (s) ScreenRegistry::show(s);
    });
    if (running) return 0;

    try {
        prepareDataFolder(folders.dataDir);
    } catch (const DbError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("起動エラー"),
                              QStringLiteral("データフォルダを準備できません。\r\n理由: ") + e.explained());
        return 1;
    }

    // Registration waits until the data folder is ready, and must come before the main menu is
    // looked up by its name.
    registerShellScreens();
    registerMasterScreens();
    registerSlipScreens();
    ScreenRegistry::show(QString::fromUtf16(kMainMenuName));
    return QApplication::exec();
}
