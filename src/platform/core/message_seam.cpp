/*
 * Keeps one installed seam in a file-local variable and forwards every message to it;
 * ScriptedMessages installs itself when constructed and empties the seam when destroyed.
 */
#include "message_seam.h"

namespace {
MsgSeam g_seam;
}

void setMessageSeam(MsgSeam seam) { g_seam = std::move(seam); }

MsgAnswer showMessage(const MsgRequest& r)
{
    if (!g_seam) return MsgAnswer::NotShown;
    return g_seam(r);
}

ScriptedMessages::ScriptedMessages()
{
    setMessageSeam([this](const MsgRequest& r) {
        shown.push_back(r);
        if (!answers_.empty()) {
            const MsgAnswer a = answers_.front();
            // Queued answers are given oldest first, one per box.
            answers_.erase(answers_.begin());
            return a;
        }
        if (r.buttons == MsgButtons::Ok) return MsgAnswer::Ok;
        return r.defaultYes ? MsgAnswer::Yes : MsgAnswer::No;
    });
}

ScriptedMessages::~ScriptedMessages() { setMessageSeam({}); }
