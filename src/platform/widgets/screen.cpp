/*
 * Keeps one program-wide registry, shared by Screen and the static ScreenRegistry functions: the
 * loaded screens in load order, the factories by form name, the active screen and the hook runner.
 * A screen joins the list through load, which runs onLoad, and show places it on its first
 * showing. It leaves through unload, which closing its window is routed to, and the destructor
 * drops any pointer still held. An application-wide filter passes key presses to the focused
 * screen's previewKey and runs onActivate when a different screen becomes active.
 */
#include "screen.h"

#include "form_layout.h"
#include "twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>

namespace {

struct Registry {
    QList<QPointer<Screen>> loaded;
    QHash<QString, ScreenRegistry::Factory> factories;
    QPointer<Screen> active;
    bool endWhenLastUnloaded = false;
    ScreenRegistry::HookRunner runHook;
};

Registry& reg()
{
    static Registry r;
    return r;
}

void forget(Screen* s)
{
    auto& l = reg().loaded;
    // Also drops null entries left by screens already destroyed.
    l.removeIf([s](const QPointer<Screen>& p) { return p.isNull() || p.data() == s; });
    if (reg().active == s) reg().active = nullptr;
}

// The first showing of a screen: centred over the main menu when it is
// shown (and is another screen), else on the screen.
void placeOnFirstShow(Screen* s)
{
    const Screen* menu = ScreenRegistry::find(ScreenName::MainMenu);
    centreWindow(s, menu && menu != s && menu->isVisible() ? menu : nullptr);
}

// Runs a hook of a screen through the program's runner, when one is set.
void runHook(const std::function<void()>& hook)
{
    if (reg().runHook) reg().runHook(hook);
    else hook();
}

}  // namespace

// Gives each screen its keys first, and tells it when it becomes the
// program's active screen.
class ScreenEventFilter : public QObject {
public:
    static void ensureInstalled()
    {
        // Installed once and only after a QApplication exists; parenting it to qApp ends it with
        // the application.
        static ScreenEventFilter* f = nullptr;
        if (!f && qApp) {
            f = new ScreenEventFilter;
            f->setParent(qApp);
            qApp->installEventFilter(f);
        }
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* w = qobject_cast<QWidget*>(obj);
            if (!w) return false;
            // Once per key: when it reaches the control that has the focus
            // (or the screen itself when nothing has it), not again as it
            // travels up to the parents.
            QWidget* focus = QApplication::focusWidget();
            // With a focus widget, only the event sent to it counts; with none, only the event at
            // the window itself. The copies propagated to parents are ignored.
            if (focus ? w != focus : !w->isWindow()) return false;
            auto* s = qobject_cast<Screen*>(w->window());
            // Screens not yet loaded or already unloading get no preview.
            if (s && s->loaded_ && !s->unloading_) return s->previewKey(static_cast<QKeyEvent*>(e));
            return false;
        }
        if (e->type() == QEvent::WindowActivate) {
            auto* s = qobject_cast<Screen*>(obj);
            // Runs only when the active screen changes, so reactivating the same screen after
            // another application does not repeat onActivate.
            if (s && s->loaded_ && !s->unloading_ && reg().active != s) {
                reg().active = s;
                runHook([s] { s->onActivate(); });
            }
        }
        return false;
    }
};

Screen::Screen(const QString& formName, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(formName);
    // Screens are destroyed only by unload's deleteLater, never by Qt on close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    installFontSubstitutions();
    setFont(pGothic(9));
    ScreenEventFilter::ensureInstalled();
}

Screen::~Screen() { forget(this); }

void Screen::setSizeTwips(int width, int height) { setFixedSize(tw(width), tw(height)); }

void Screen::closeEvent(QCloseEvent* event)
{
    // Closing the window unloads the screen.
    if (!unloading_) {
        // The close is refused here; unload hides and destroys the screen itself.
        event->ignore();
        ScreenRegistry::unload(this);
        return;
    }
    QWidget::closeEvent(event);
}

void ScreenRegistry::registerScreen(const QString& formName, Factory factory)
{
    reg().factories.insert(formName, std::move(factory));
}

bool ScreenRegistry::isRegistered(const QString& formName) { return reg().factories.contains(formName); }

Screen* ScreenRegistry::find(const QString& formName)
{
    for (const auto& p : reg().loaded)
        if (p && !p->unloading_ && p->objectName() == formName) return p.data();
    return nullptr;
}

Screen* ScreenRegistry::load(Screen* s)
{
    // A screen of the same name already loaded wins, and the caller's new one is deleted.
    if (Screen* existing = find(s->objectName()); existing && existing != s) {
        delete s;
        return existing;
    }
    if (s->loaded_) return s;
    s->loaded_ = true;
    reg().loaded.append(s);
    runHook([s] { s->onLoad(); });
    return s;
}

Screen* ScreenRegistry::getOrLoad(const QString& formName)
{
    if (Screen* s = find(formName)) return s;
    const auto it = reg().factories.constFind(formName);
    if (it == reg().factories.constEnd()) return nullptr;
    return load((*it)());
}

Screen* ScreenRegistry::show(const QString& formName)
{
    Screen* s = getOrLoad(formName);
    if (s) show(s);
    return s;
}

void ScreenRegistry::show(Screen* s)
{
    if (!s) return;
    if (!s->loaded_) s = load(s);
    if (s->unloading_) return;
    // Clears only the minimised flag, keeping a maximised state.
    s->setWindowState((s->windowState() & ~Qt::WindowMinimized));
    if (!s->placed_) {
        s->placed_ = true;
        placeOnFirstShow(s);
    }
    s->show();
    s->raise();
    s->activateWindow();
}

QList<Screen*> ScreenRegistry::loaded()
{
    QList<Screen*> out;
    for (const auto& p : reg().loaded)
        if (p && !p->unloading_) out.append(p.data());
    return out;
}

int ScreenRegistry::count() { return static_cast<int>(loaded().size()); }

void ScreenRegistry::unload(Screen* s)
{
    // A second unload of the same screen, or of null, does nothing.
    if (!s || s->unloading_) return;
    s->unloading_ = true;
    s->onUnload();
    forget(s);
    s->hide();
    s->deleteLater();
    // Ends the event loop only once the list is empty after this screen was removed.
    if (reg().endWhenLastUnloaded && reg().loaded.isEmpty()) QCoreApplication::exit(0);
}

void ScreenRegistry::setEndWhenLastUnloaded(bool on) { reg().endWhenLastUnloaded = on; }

void ScreenRegistry::setHookRunner(HookRunner run) { reg().runHook = std::move(run); }

void ScreenRegistry::unloadAllExcept(const QString& formName)
{
    const QList<Screen*> screens = loaded();
    // Last loaded first; the QPointer skips a screen destroyed while pending events were handled
    // after an earlier unload.
    for (auto it = screens.crbegin(); it != screens.crend(); ++it) {
        QPointer<Screen> s = *it;
        if (!s || s->objectName() == formName) continue;
        unload(s);
        QCoreApplication::processEvents();
    }
}

void ScreenRegistry::unloadAll()
{
    const QList<Screen*> screens = loaded();
    for (auto it = screens.crbegin(); it != screens.crend(); ++it) unload(*it);
}

Screen* ScreenRegistry::activeScreen() { return reg().active.data(); }

#include "moc_screen.cpp"
