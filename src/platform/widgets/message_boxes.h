#pragma once
// Real modal message boxes behind the program's message seam.
//
// installMessageBoxes() makes showMessage() open a QMessageBox over the
// active window, in the plain dialog frame (no minimise or maximise
// button): the request's title, text (CR LF and lone CR shown as line
// breaks, never read as rich text), icon and buttons. A Yes/No box shows
// "はい(&Y)" and "いいえ(&N)"; the preselected button follows the request's
// defaultYes, so Enter answers it, and Esc or closing the box answers No.
// Y and N answer at once, as on the old desktop. An OK box answers Ok to
// Enter, Esc and closing alike. Once the box is answered the focus is where
// it was when the box came up (on a grid whose cell was being edited: the
// grid's, the editor having closed), so that the operator's next keys go on
// where they went.
#include "message_seam.h"

class QMessageBox;

void installMessageBoxes();

// The answer the real box gives for a request; used by the installed seam.
// Returns NotShown when no QApplication is running.
MsgAnswer execMessageBox(const MsgRequest& request);

// Captions of the Yes/No buttons.
QString yesCaption();
QString noCaption();
