#pragma once
// The period bar of the list screens: a frame ("ImFrame3D3") with its
// caption, the start and end date boxes (txt開始, txt終了) with "～"
// between them, and the month buttons 前月 (cmdMonBef) and 次月
// (cmdMonNext). Each screen gives the places of its own (PeriodBarShape);
// the bar keeps the rest:
//   - the date form of the company's year setting (applyDateForm): Western
//     dates in narrow boxes "yy/mm/dd", era dates "ggg ee年mm月dd日";
//   - leaving an empty box: the start takes the first day of the current
//     month, the end its last day;
//   - 前月 and 次月: the billing period before or after (when the period
//     shown is one of the closing day), else the calendar month before or
//     after the start's (StepPeriod).
// A calendar pick is the operator's entry, as a typed date and Enter: the
// screen's Enter of that box runs (the end date's reads the list where Enter
// there does), else the box is left and the leave rule runs.
#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class DateBox;
class PictureButton;
class QWidget;

// The places of a screen's period bar, in twips.
struct PeriodBarShape {
    // A place that differs between Western and era dates.
    struct ByDateForm {
        int western = 0;
        int era = 0;
    };
    // The frame's top left corner, height and width.
    int x = 0, y = 0, height = 450;
    ByDateForm width;
    // The caption inside the frame, with its control name when it has one.
    QString caption{};
    int captionX = 60, captionY = 45, captionWidth = 570, captionHeight = 330;
    QString captionName{};
    // The boxes: their top, the start's left, their width and the end's left.
    int boxY = 45;
    int startX = 0;
    ByDateForm boxWidth, endX;
    // "～": its left, top and size.
    ByDateForm tildeX;
    int tildeY = 45, tildeWidth = 300, tildeHeight = 330;
    // The fields' names in a date's range message (empty: the box's own).
    QString startField{}, endField{};
    // When an emptied box takes its default: true, as the focus leaves and
    // before the box reads what was typed (an empty text); false, after it
    // has read it (no date).
    bool fillBeforeInput = false;
    // The month buttons, on the screen: their tops, lefts and size; a font
    // size of 0 keeps the screen's font.
    int monthY = 0, beforeX = 0, nextX = 0, monthWidth = 540, monthHeight = 450;
    double monthFontSize = 0;
};

class PeriodBar : public QObject {
public:
    // Makes the frame, the boxes and the month buttons on the screen.
    // `step` runs on 前月 (-1) and 次月 (1).
    PeriodBar(QWidget* screen, const PeriodBarShape& shape, std::function<void(int)> step);

    DateBox* startBox() const { return start_; }
    DateBox* endBox() const { return end_; }
    QWidget* frame() const { return frame_; }
    PictureButton* beforeButton() const { return before_; }
    PictureButton* nextButton() const { return next_; }

    // The company's year setting is era dates ("和暦").
    static bool eraDates();
    // The boxes' form and places by the company's year setting.
    void applyDateForm();

    // Both boxes from code (an invalid date is none).
    void setPeriod(const std::optional<QDate>& from, const std::optional<QDate>& to);
    void clear();
    // The period 前月 (n = -1) or 次月 (n = 1) goes to, by the billing
    // periods of the closing day; none while a box has no date.
    std::optional<std::pair<QDate, QDate>> stepped(int n, std::optional<int> closingDay) const;
    // Shows that period; false (nothing changed) when there is none.
    bool step(int n, std::optional<int> closingDay);
    // One of the boxes shows its calendar.
    bool calendarVisible() const;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void left(DateBox* box);

    PeriodBarShape shape_;
    QWidget* frame_ = nullptr;
    QWidget* tilde_ = nullptr;
    DateBox* start_ = nullptr;
    DateBox* end_ = nullptr;
    PictureButton* before_ = nullptr;
    PictureButton* next_ = nullptr;
};
