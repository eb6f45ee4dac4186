/*
 * Builds the shared parts of the master screens: a button bar whose named buttons run the screen's
 * commands or the common navigation, the function keys that name those same buttons, an Esc key
 * that yields to a grid being edited, and tab pages with hint buttons. A key and its button share
 * one object name (cmd戻る, cmd登録 and so on), so the bar and the key table must agree on those
 * names.
 */
#include "master_form.h"

#include "bound_grid.h"
#include "button_row.h"
#include "navigation.h"
#include "picture_button.h"
#include "screen.h"
#include "twips.h"

#include <QTabWidget>

#include <vector>

void addMasterBar(Screen* screen, const MasterCommands& commands)
{
    QList<ButtonDef> bar = {{u"cmd読込", u"読込", "search"},       {u"cmd戻る", u"戻る", "back", u"F1"},
                            {u"cmdメニュー", u"ﾒﾆｭｰ", "menu", u"F2"}, {u"cmd登録", u"登録", "save", u"F5"},
                            {u"cmd削除", u"行削除", "delete", u"F6"}, {u"cmdクリア", u"クリア", "clear", u"F9"},
                            {u"cmd閉じる", u"閉じる", "close", u"ESC"}};
    // Inserted at index 5, 印刷 comes after 行削除 and before クリア, making eight buttons instead of
    // seven.
    if (commands.print) bar.insert(5, {u"cmd印刷", u"印刷", "print", u"F7"});
    const int step = 1065;
    addButtonRow(screen, bar, 120, 120, 1050, 840, step);
    auto* hint = new PictureButton(QString(), QStringLiteral("hint"), screen);
    hint->setObjectName(QStringLiteral("cmdHint"));
    // The hint stands one 120-twip gap after the last button: with seven buttons its left is 120 +
    // 7 × 1065 + 120 = 7695 twips, and with 印刷 it is 8760.
    hint->setGeometry(twRect(120 + int(bar.size()) * step + 120, 120, 720, 840));

    // Each button is found by its object name, so a name here must match one given in the bar
    // above.
    const auto on = [screen](const char16_t* name, const std::function<void()>& f) {
        QObject::connect(screen->findChild<PictureButton*>(QString::fromUtf16(name)), &PictureButton::clicked, screen, f);
    };
    on(u"cmd読込", commands.read);
    on(u"cmd戻る", [screen] { BackForm(screen); });
    on(u"cmdメニュー", [screen] { ShowMenu(screen); });
    on(u"cmd登録", commands.save);
    on(u"cmd削除", commands.removeRows);
    // Connected only with a print command, because only then does the bar have a cmd印刷 button.
    if (commands.print) on(u"cmd印刷", commands.print);
    on(u"cmdクリア", commands.clear);
    on(u"cmd閉じる", [screen] { CloseForm(screen); });
    QObject::connect(hint, &PictureButton::clicked, screen, [screen] { ShowHint(screen, QStringLiteral("cmdHint")); });
}

FunctionKeys masterKeys(Screen* screen, const BoundGrid* grid, bool withPrint)
{
    std::vector<FunctionKey> keys = {{Qt::Key_F1, u"cmd戻る"}, {Qt::Key_F2, u"cmdメニュー"}, {Qt::Key_F5, u"cmd登録"},
                                     {Qt::Key_F6, u"cmd削除"}, {Qt::Key_F9, u"cmdクリア"},
                                     escapeClosesScreen(screen, {grid})};
    if (withPrint) keys.emplace_back(Qt::Key_F7, u"cmd印刷");
    return FunctionKeys(screen, std::move(keys));
}

FunctionKey escapeClosesScreen(Screen* screen, std::initializer_list<const BoundGrid*> grids)
{
    // The grids are copied into a vector because the initializer_list's array does not outlive
    // this call, while the lambda runs on each later Esc.
    return {Qt::Key_Escape, [screen, grids = std::vector<const BoundGrid*>(grids)] {
                for (const BoundGrid* g : grids)
                    if (g->isEditing()) return false;
                ScreenRegistry::unload(screen);
                return true;
            }};
}

QTabWidget* addTabs(QWidget* screen, const QRect& r)
{
    auto* tabs = new QTabWidget(screen);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    tabs->setGeometry(r);
    return tabs;
}

QWidget* addTabPage(QTabWidget* tabs, const QString& name, const QString& caption)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    tabs->addTab(page, caption);
    return page;
}

PictureButton* addPageHint(QWidget* page, const QString& name, const QRect& r)
{
    auto* hint = new PictureButton(QString(), QStringLiteral("hint"), page);
    hint->setObjectName(name);
    hint->setFocusPolicy(Qt::ClickFocus);
    hint->setGeometry(r);
    return hint;
}
