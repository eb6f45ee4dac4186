#pragma once
// Screens of the program and the registry of loaded screens.
//
// Every screen is a top-level modeless window with a form name (its
// objectName: "MainMenu", "Uden", "Kokyaku" ...). A screen is loaded when
// it is first shown and stays loaded, behind the others, until it is
// unloaded. The registry keeps the loaded screens in load order.
//
// Hooks:
//  - onLoad(): once, when the screen is loaded (before it is first shown);
//  - onActivate(): every time the screen becomes the program's active
//    screen after another screen of the program was (not when the program
//    comes back from another application);
//  - onUnload(): once, when the screen is unloaded.
// Keys: a screen sees every key press meant for one of its controls before
// that control does (previewKey); returning true swallows the key.
//
// Place: when a screen is shown for the first time it is centred over the
// main menu (its owner), or on the screen when the menu is not shown; after
// that it stays where the operator puts it.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class Screen : public QWidget {
    Q_OBJECT

public:
    explicit Screen(const QString& formName, QWidget* parent = nullptr);
    ~Screen() override;

    QString formName() const { return objectName(); }
    bool isLoaded() const { return loaded_; }

    // Sets the fixed size in twips.
    void setSizeTwips(int width, int height);

protected:
    virtual void onLoad() {}
    virtual void onActivate() {}
    virtual void onUnload() {}
    // Sees each key press before the focused control of this screen.
    virtual bool previewKey(QKeyEvent* event)
    {
        (void)event;
        return false;
    }

    void closeEvent(QCloseEvent* event) override;

private:
    friend class ScreenRegistry;
    friend class ScreenEventFilter;
    bool loaded_ = false;
    bool unloading_ = false;
    bool placed_ = false;
};

// The form names of the program's screens, as the screen stack, the hint
// table and the hand-overs know them.
namespace ScreenName {
inline const QString MainMenu = QStringLiteral("MainMenu");
inline const QString Hint = QStringLiteral("Hint");
inline const QString Uden = QStringLiteral("Uden");                  // 売上伝票
inline const QString Mitumori = QStringLiteral("Mitumori");          // 見積書
inline const QString Nden = QStringLiteral("Nden");                  // 入金伝票
inline const QString UriageList = QStringLiteral("UriageList");      // 売上一覧
inline const QString MitumoriList = QStringLiteral("MitumoriList");  // 見積一覧
inline const QString NyukinList = QStringLiteral("NyukinList");      // 入金一覧
inline const QString SeikyuList = QStringLiteral("SeikyuList");      // 請求一覧
inline const QString Kokyaku = QStringLiteral("Kokyaku");            // 顧客情報
inline const QString syohin = QStringLiteral("syohin");              // 商品情報
inline const QString CodeMaster = QStringLiteral("CodeMaster");      // コード表
inline const QString JisyaInfo = QStringLiteral("JisyaInfo");        // 自社情報
inline const QString Hosyu = QStringLiteral("Hosyu");                // 保守
}  // namespace ScreenName

// The loaded screens, in load order.
class ScreenRegistry {
public:
    using Factory = std::function<Screen*()>;

    // Registers how a screen is made, by form name.
    static void registerScreen(const QString& formName, Factory factory);
    static bool isRegistered(const QString& formName);

    // The loaded screen of that name, or nullptr.
    static Screen* find(const QString& formName);
    // The loaded screen, or a newly made and loaded one (nullptr when the
    // name is not registered).
    static Screen* getOrLoad(const QString& formName);
    // Loads a screen made by the caller (runs onLoad); a screen of the same
    // name already loaded is returned instead and s is deleted.
    static Screen* load(Screen* s);
    // Loads (when needed), shows modeless, raises and activates.
    static Screen* show(const QString& formName);
    static void show(Screen* s);

    static QList<Screen*> loaded();
    static int count();
    // Runs onUnload, hides and destroys the screen.
    static void unload(Screen* s);
    // Unloads every loaded screen but the named one, last loaded first;
    // pending window events are handled after each.
    static void unloadAllExcept(const QString& formName);
    // Unloads everything (tests, program end).
    static void unloadAll();
    // With on, the program ends (its event loop is left) as soon as the last
    // loaded screen has been unloaded. The program turns it on at start-up.
    static void setEndWhenLastUnloaded(bool on);

    // What runs each screen's onLoad and onActivate (the hook handed to it
    // is the screen's own). The program runs each as one step of reads, so
    // that what a screen could not read as it opens or comes back is told
    // once (installScreenKit). Without one the hooks run as they are.
    using HookRunner = std::function<void(const std::function<void()>& hook)>;
    static void setHookRunner(HookRunner run);

    // The screen that was last activated, or nullptr.
    static Screen* activeScreen();
};
