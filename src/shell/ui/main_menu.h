#pragma once
// The main menu: the program's hub. It fixes the folders when it loads; every
// time it becomes the active screen it rebuilds the data-name list, chooses
// the current data file, sets the file paths and reloads the company
// settings. Its buttons open every working screen; closing it records the
// current data file and closes every other screen, which ends the program.
#include "screen.h"

#include <QUrl>
#include <functional>

class ComboBox;
class PictureButton;
class QLabel;

class MainMenu : public Screen {
public:
    MainMenu();

    // The program folder the menu takes its folders from (the executable's
    // folder unless set, as the tests do).
    static void setProgramDir(const QString& dir);
    static QString programDir();
    // How the banner opens its page (the desktop's browser unless set).
    static void setUrlOpener(std::function<void(const QUrl&)> opener);

    // The button of a control name ("cmd売上伝票", "Command7", ...).
    PictureButton* button(const QString& controlName) const;
    ComboBox* dataChoice() const { return cmbデータ選択; }
    QLabel* titleLabel() const { return Label1; }

    // Refills the data-name list, selects the current data file and gives
    // its file name (empty when none is known). False (after telling the
    // operator) when the main file cannot be read.
    bool ReadDbNameSet(QString& name);
    // Switches to the data file whose title the list shows, when it differs
    // from the title shown before: records the choice and closes every other
    // screen. Nothing changes when the main file cannot be read or written.
    void ChangeDB();
    // Runs the activation steps again, as when the operator comes back to the menu.
    void reactivate() { onActivate(); }

protected:
    void onLoad() override;
    void onActivate() override;
    void onUnload() override;

private:
    void build();
    void refreshButtons();
    void openScreen(const QString& formName);
    void back();
    void showChoice(const QString& file, const QString& title);

    QLabel* Label1 = nullptr;
    ComboBox* cmbデータ選択 = nullptr;
    QList<std::pair<PictureButton*, QString>> screenButtons_;
    QString shownTitle_;  // the title of the data file in use, as the list shows it
};

// Registers the shell's screens (the main menu and the hint editor).
void registerShellScreens();
