#pragma once
// The small raised panel a screen shows while it reads, saves or clears
// ("読み込み中です･････", "登録中です････", ...).
//
// showText() puts the panel, centred, over the screen (or over the widget
// given to setCentredOver, such as a grid), raises it and paints it at once,
// then lets only non-input events run, so the panel is on screen before the
// long synchronous work that follows. While the panel is shown the screen's
// window takes no input: key presses, typed text, clicks, wheel turns and
// shortcuts addressed to it are dropped, also when the work itself lets
// events run. Other windows (a message box asked during the work) are not
// affected. Input the system holds back during the work reaches the screen
// after hideText(), as it did on the old desktop. The mouse shows the busy
// cursor while the panel is up.
#include <QFrame>
#include <QPointer>
#include <QString>

class QLabel;

// The panel's words while a screen reads.
const QString kBusyReading = QStringLiteral("読み込み中です･････");

class BusyPanel : public QFrame {
    Q_OBJECT
public:
    explicit BusyPanel(QWidget* screen);
    ~BusyPanel() override;

    void showText(const QString& text);
    void hideText();
    bool isShowing() const { return showing_; }
    QString text() const;

    // Centres the panel over this widget of the screen instead of the whole screen.
    void setCentredOver(QWidget* widget) { over_ = widget; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placePanel();
    bool isScreenInput(QObject* watched, QEvent* event) const;

    QLabel* label_ = nullptr;
    QPointer<QWidget> over_;
    bool showing_ = false;
};

// Shows the panel for the lifetime of the scope; hides it on every way out,
// an exception included.
class BusyScope {
public:
    BusyScope(BusyPanel& panel, const QString& text) : panel_(panel) { panel_.showText(text); }
    ~BusyScope() { panel_.hideText(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    BusyPanel& panel_;
};
