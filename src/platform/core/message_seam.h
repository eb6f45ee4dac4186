#pragma once
// The one place where the program shows a modal message box and waits for
// the operator's answer. The screens install a seam that shows real boxes;
// tests install one that answers from a queue and records what was asked.
#include <QString>
#include <functional>
#include <vector>

enum class MsgIcon { Question, Information, Exclamation, Critical };
enum class MsgButtons { YesNo, Ok };
enum class MsgAnswer { Yes, No, Ok, NotShown };

struct MsgRequest {
    QString title;
    QString text;
    MsgIcon icon = MsgIcon::Information;
    MsgButtons buttons = MsgButtons::Ok;
    // For YesNo: true when Yes is preselected (Enter answers Yes).
    bool defaultYes = true;
};

using MsgSeam = std::function<MsgAnswer(const MsgRequest&)>;

// Installs the seam; an empty one shows nothing (every box counts as not answered).
void setMessageSeam(MsgSeam seam);
// Shows the box through the seam and returns the answer.
MsgAnswer showMessage(const MsgRequest& r);

// A scripted seam for tests: answers from a queue (default answer when the
// queue is empty) and records every request.
class ScriptedMessages {
public:
    ScriptedMessages();
    ~ScriptedMessages();
    void queue(MsgAnswer a) { answers_.push_back(a); }
    // The answer when the queue is empty: Enter on the box (its default button).
    std::vector<MsgRequest> shown;
    void clear() { shown.clear(); answers_.clear(); }

private:
    std::vector<MsgAnswer> answers_;
};
