/*
 * Builds and runs a list screen's period bar. The constructor makes the month buttons on the
 * screen and the frame holding the caption, the two date boxes and the "～". applyDateForm then
 * sets the date formats and places the widgets for the company's year setting. stepped and step
 * move the period by way of StepPeriod. An event filter on both boxes puts a default date into a
 * box left empty.
 */
#include "period_bar.h"

#include "calc.h"
#include "dates.h"
#include "form_layout.h"
#include "inputs.h"
#include "picture_button.h"
#include "shared_state.h"
#include "twips.h"

#include <QFocusEvent>
#include <QLabel>

PeriodBar::PeriodBar(QWidget* screen, const PeriodBarShape& shape, std::function<void(int)> step)
    : QObject(screen), shape_(shape)
{
    const PeriodBarShape& s = shape_;
    before_ = addPictureButton(screen, QStringLiteral("cmdMonBef"), QString(), QStringLiteral("back"), s.beforeX, s.monthY,
                               s.monthWidth, s.monthHeight);
    before_->setToolTip(QStringLiteral("前月"));
    next_ = addPictureButton(screen, QStringLiteral("cmdMonNext"), QString(), QStringLiteral("forward"), s.nextX, s.monthY,
                             s.monthWidth, s.monthHeight);
    next_->setToolTip(QStringLiteral("次月"));
    // Click-only focus keeps Tab from stopping on the month buttons.
    for (PictureButton* b : {before_, next_}) {
        b->setFocusPolicy(Qt::ClickFocus);
        if (s.monthFontSize > 0) b->setFont(pGothic(s.monthFontSize));
    }
    connect(before_, &PictureButton::clicked, this, [step] { step(-1); });
    connect(next_, &PictureButton::clicked, this, [step] { step(1); });

    frame_ = new QWidget(screen);
    frame_->setObjectName(QStringLiteral("ImFrame3D3"));
    addLabel(frame_, s.caption, s.captionX, s.captionY, s.captionWidth, s.captionHeight, s.captionName);
    start_ = new DateBox(frame_);
    start_->setObjectName(QStringLiteral("txt開始"));
    // The x given here is replaced at once by applyDateForm, which places the tilde by date form.
    tilde_ = addLabel(frame_, QStringLiteral("～"), 0, s.tildeY, s.tildeWidth, s.tildeHeight, QStringLiteral("Label15"));
    end_ = new DateBox(frame_);
    end_->setObjectName(QStringLiteral("txt終了"));
    if (!s.startField.isEmpty()) start_->setFieldName(s.startField);
    if (!s.endField.isEmpty()) end_->setFieldName(s.endField);
    for (DateBox* d : {start_, end_}) {
        d->installEventFilter(this);
        d->setPickActsAsEnter(true);
    }
    // The boxes, the tilde and the frame are given their geometry only here, so this call must
    // come after they are made.
    applyDateForm();
}

bool PeriodBar::eraDates() { return G.g自社年号 == QStringLiteral("和暦"); }

void PeriodBar::applyDateForm()
{
    const bool era = eraDates();
    // For example, with era dates and a boxWidth of {900, 1500}, each box is 1500 twips wide.
    auto pick = [era](const PeriodBarShape::ByDateForm& v) { return era ? v.era : v.western; };
    for (DateBox* d : {start_, end_}) {
        if (era) d->setFormats(QStringLiteral("ggg ee年mm月dd日"), QStringLiteral("ggg ee年 mm月"));
        else d->setFormats(QStringLiteral("yy/mm/dd"), QStringLiteral("yyyy年 mm月"));
    }
    const PeriodBarShape& s = shape_;
    start_->setGeometry(twRect(s.startX, s.boxY, pick(s.boxWidth), 360));
    tilde_->setGeometry(twRect(pick(s.tildeX), s.tildeY, s.tildeWidth, s.tildeHeight));
    end_->setGeometry(twRect(pick(s.endX), s.boxY, pick(s.boxWidth), 360));
    frame_->setGeometry(twRect(s.x, s.y, pick(s.width), s.height));
}

void PeriodBar::setPeriod(const std::optional<QDate>& from, const std::optional<QDate>& to)
{
    start_->setDate(from);
    end_->setDate(to);
}

void PeriodBar::clear()
{
    start_->clear();
    end_->clear();
}

std::optional<std::pair<QDate, QDate>> PeriodBar::stepped(int n, std::optional<int> closingDay) const
{
    if (!start_->date() || !end_->date()) return std::nullopt;
    // StepPeriod works on date texts, so both dates go out as text, and its result is turned back
    // into dates.
    const auto p = StepPeriod(dateText(*start_->date()), dateText(*end_->date()), closingDay, n);
    if (!p) return std::nullopt;
    return std::pair(*dateFromText(p->from), *dateFromText(p->to));
}

bool PeriodBar::step(int n, std::optional<int> closingDay)
{
    const auto p = stepped(n, closingDay);
    if (!p) return false;
    setPeriod(p->first, p->second);
    return true;
}

bool PeriodBar::calendarVisible() const { return start_->isCalendarVisible() || end_->isCalendarVisible(); }

// Leaving an empty box: the start takes the first day of the current month,
// the end its last day.
void PeriodBar::left(DateBox* box)
{
    // The default is built from the month-start or month-end text and turned into a date.
    box->setDate(dateFromText(box == start_ ? Get月初日() : Get月末日()));
}

bool PeriodBar::eventFilter(QObject* obj, QEvent* e)
{
    if ((obj == start_ || obj == end_) && e->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // A drop-down list, the calendar or another window taking the focus is no leaving.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            auto* box = static_cast<DateBox*>(obj);
            // With fillBeforeInput, emptiness is judged on the raw text before the box has read
            // what was typed.
            if (shape_.fillBeforeInput) {
                if (box->text().trimmed().isEmpty()) left(box);
            } else {
                // After the box has taken what was typed.
                QMetaObject::invokeMethod(
                    this, [this, box] {
                        // This runs from the event loop after the focus-out has been handled, so
                        // date() reflects the typed text.
                        if (!box->date()) left(box);
                    },
                    Qt::QueuedConnection);
            }
        }
    }
    // The event is never consumed, so each box still gets its own focus-out handling.
    return QObject::eventFilter(obj, e);
}
