#pragma once
// Moving between screens: the stack of form names the operator came from
// and the protocols of the buttons every working screen has (メニュー, 戻る,
// 閉じる, ヒント) and of the buttons that open another screen.
#include <QString>
#include <optional>

class Screen;

inline constexpr const char16_t* kMainMenuName = u"MainMenu";
inline constexpr const char16_t* kHintName = u"Hint";

// "PUSH": the screen's name goes on top (five names are kept; the oldest is
// lost). "POP": the top name comes off; with an empty stack the main menu is
// shown and the answer is false, otherwise the given screen is shown (window
// state normal) and the answer is true. Any other mode: true. A screen
// without a name: no answer, nothing done.
std::optional<bool> StackForm(const QString& mode, Screen* screen);

// The screen pushes itself and opens the target screen (window state normal
// unless normalState is false). Hand-over values are set by the caller first.
Screen* OpenForm(Screen* from, const QString& targetName, bool normalState = true);
// The screen pushes itself and brings the main menu to the front.
void ShowMenu(Screen* from, bool push = true);
// 戻る: pops the stack; with a name on it the screen is unloaded (the main
// menu is shown first when no other screen is loaded).
void BackForm(Screen* from);
// 閉じる: unloads the hint editor, shows the main menu when fewer than two
// screens are loaded, and unloads the screen; the stack is not touched.
void CloseForm(Screen* from);
// ヒント: sets the hint context from the screen and shows the hint editor
// (only brought to the front when it is already open).
void ShowHint(Screen* from, const QString& buttonName, const QString& formNameOverride = QString());

// The caption rule of working screens: their own words, two blanks included,
// followed by the title of the current data file.
QString screenCaption(const QString& words);
