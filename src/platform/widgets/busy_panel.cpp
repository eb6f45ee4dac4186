/*
 * BusyPanel lays a raised grey panel with one line of text over a screen, or over a widget inside
 * it, shows the wait cursor, and swallows the operator's input to that screen's window while it is
 * up. showText sets the text, sizes and centres the panel, installs an application-wide event
 * filter and the override cursor once per showing, then paints at once. hideText, or the
 * destructor if the panel is still up, removes both again. showing_ keeps that install and removal
 * paired.
 */
#include "busy_panel.h"

#include "twips.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWindow>

BusyPanel::BusyPanel(QWidget* screen) : QFrame(screen)
{
    // placePanel sizes and centres the panel on parentWidget(), so a panel without a screen cannot
    // be placed.
    Q_ASSERT(screen);
    setObjectName(QStringLiteral("busyPanel"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("busyText"));
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignCenter);
    label_->setFont(pGothic(12));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(tw(150), tw(90), tw(150), tw(90));
    layout->addWidget(label_);
    // Nothing is seen until showText.
    hide();
}

BusyPanel::~BusyPanel()
{
    // Without this, a panel destroyed while up would leave the filter installed and a wait cursor
    // on the override stack.
    if (showing_) {
        qApp->removeEventFilter(this);
        QGuiApplication::restoreOverrideCursor();
    }
}

QString BusyPanel::text() const { return label_->text(); }

void BusyPanel::placePanel()
{
    QWidget* screen = parentWidget();
    const QFontMetrics fm(label_->font());
    const QMargins m = layout()->contentsMargins();
    const int textWidth = fm.horizontalAdvance(label_->text()) + m.left() + m.right() + 2 * frameWidth();
    // The width fits the text but is at least tw(3165), and no wider than the screen unless the
    // screen is narrower than tw(3165). The height is always tw(975).
    const QSize size(qMin(qMax(tw(3165), textWidth), qMax(screen->width(), tw(3165))), tw(975));

    QRect area = screen->rect();
    // over_ counts only when it lies inside the screen; otherwise the panel centres on the whole
    // screen.
    if (over_ && over_ != screen && screen->isAncestorOf(over_))
        area = QRect(over_->mapTo(screen, QPoint(0, 0)), over_->size());
    QRect r(QPoint(0, 0), size);
    r.moveCenter(area.center());
    setGeometry(r);
}

void BusyPanel::showText(const QString& text)
{
    label_->setText(text);
    placePanel();
    // A second showText while up only changes the text, so one hideText restores the cursor.
    if (!showing_) {
        showing_ = true;
        qApp->installEventFilter(this);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    show();
    raise();
    // Paint now, then let the system show it: no input is handled here.
    if (window()->isVisible()) repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void BusyPanel::hideText()
{
    // Keeps override cursors and filter removals balanced when hideText is called twice.
    if (!showing_) return;
    showing_ = false;
    hide();
    qApp->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
}

bool BusyPanel::isScreenInput(QObject* watched, QEvent* event) const
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        break;
    default:
        // Releases pass: without their press they do nothing, and a press
        // that came before the panel still gets its release.
        return false;
    }
    const QWidget* screenWindow = window();
    // Only widgets of the screen's own window are blocked; other windows still take input.
    if (watched->isWidgetType()) return static_cast<QWidget*>(watched)->window() == screenWindow;
    // Input reaches the window first, before the widget under the mouse
    // takes the focus: stop it there too.
    if (watched->isWindowType()) return watched == screenWindow->windowHandle();
    return false;
}

bool BusyPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (showing_ && isScreenInput(watched, event)) {
        // An accepted override keeps the key from firing a shortcut.
        if (event->type() == QEvent::ShortcutOverride) event->accept();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

#include "moc_busy_panel.cpp"
