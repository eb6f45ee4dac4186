#pragma once
// The hint and memo editor: shows the free text kept for one button of one
// screen (or the menu's memo), lets the operator edit it and stores it in
// the current data file. It reads which text to show only when it opens.
#include "screen.h"

class QLabel;
class QPlainTextEdit;
class PictureButton;

class HintEditor : public Screen {
public:
    HintEditor();

    QPlainTextEdit* contents() const { return txtContents; }
    QString formNameShown() const;
    QString ctlNameShown() const;

    // Reads the stored text; when that fails the operator is told, and
    // storing and deleting are refused until a read succeeds, so that a
    // text never seen is not replaced.
    void ReadHint();
    bool readFailed() const { return readFailed_; }
    // Stores the text; false (after telling the operator) when it failed or
    // was refused.
    bool EntryHint();
    bool Deleteヒント();

protected:
    void onLoad() override;

private:
    void toggleEdit();
    // Tells the operator and gives true when the last read failed.
    bool refuseAfterFailedRead();

    PictureButton* cmd編集 = nullptr;
    QLabel* lblFormTitle = nullptr;
    QLabel* lblFormName = nullptr;
    QLabel* lblCtlName = nullptr;
    QPlainTextEdit* txtContents = nullptr;
    bool readFailed_ = false;
};
