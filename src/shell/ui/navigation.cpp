/*
 * Moves between screens over the five-slot name stack G.gFormStack, slot 0 being the top. OpenForm
 * and ShowMenu push the caller before showing their target, BackForm pops and then unloads the
 * caller, and CloseForm unloads without touching the stack. BackForm and CloseForm show the main
 * menu before unloading the caller when the caller is the only screen still loaded.
 */
#include "navigation.h"

#include "screen.h"
#include "shared_state.h"

std::optional<bool> StackForm(const QString& mode, Screen* screen)
{
    if (!screen || screen->formName().isEmpty()) return std::nullopt;
    auto& st = G.gFormStack;
    if (mode == QStringLiteral("PUSH")) {
        // Each name moves down one slot before the top is written, so the name in slot 4 is lost;
        // pushing F onto [A,B,C,D,E] gives [F,A,B,C,D].
        for (int i = 4; i >= 1; --i) st[i] = st[i - 1];
        st[0] = screen->formName();
        return true;
    }
    if (mode == QStringLiteral("POP")) {
        const QString top = st[0];
        for (int i = 0; i <= 3; ++i) st[i] = st[i + 1];
        st[4].clear();
        // An empty top means nothing was pushed; false tells BackForm to keep the caller loaded.
        if (top.isEmpty()) {
            ScreenRegistry::show(QString::fromUtf16(kMainMenuName));
            return false;
        }
        ScreenRegistry::show(screen);
        return true;
    }
    return true;
}

Screen* OpenForm(Screen* from, const QString& targetName, bool normalState)
{
    StackForm(QStringLiteral("PUSH"), from);
    Screen* target = ScreenRegistry::getOrLoad(targetName);
    if (!target) return nullptr;
    if (normalState) target->setWindowState(Qt::WindowNoState);
    ScreenRegistry::show(target);
    return target;
}

void ShowMenu(Screen* from, bool push)
{
    if (push) StackForm(QStringLiteral("PUSH"), from);
    ScreenRegistry::show(QString::fromUtf16(kMainMenuName));
}

void BackForm(Screen* from)
{
    const auto r = StackForm(QStringLiteral("POP"), from);
    if (!r || !*r) return;
    // A count below two means only the caller is loaded, so the menu is shown before it goes and
    // one screen stays up.
    if (ScreenRegistry::count() < 2) ScreenRegistry::show(QString::fromUtf16(kMainMenuName));
    ScreenRegistry::unload(from);
}

void CloseForm(Screen* from)
{
    // The hint editor goes with the screen, unless it is the screen being closed, which the last
    // line unloads.
    if (Screen* hint = ScreenRegistry::find(QString::fromUtf16(kHintName)); hint && hint != from)
        ScreenRegistry::unload(hint);
    if (ScreenRegistry::count() < 2) ScreenRegistry::show(QString::fromUtf16(kMainMenuName));
    ScreenRegistry::unload(from);
}

void ShowHint(Screen* from, const QString& buttonName, const QString& formNameOverride)
{
    G.gHintFormName = formNameOverride.isEmpty() ? from->formName() : formNameOverride;
    G.gHintCtlName = buttonName;
    G.gHintFormTitle = from->windowTitle();
    ScreenRegistry::show(QString::fromUtf16(kHintName));
}

QString screenCaption(const QString& words) { return words + G.gCurrentDbTitle; }
