#pragma once
// Small helpers that put a screen's or a dialog's controls at their places
// in twips (x, y, width, height from the parent's top left corner), each
// with its control name as objectName, and the window set-up the lookup
// dialogs share.
#include "inputs.h"

#include <QString>

class PictureButton;
class QDialog;
class QFrame;
class QLabel;
class QWidget;

// A raised 3-D panel that paints its own face (the screens' lying-over panels).
QFrame* addPanel(QWidget* parent, const QString& name, int x, int y, int w, int h);
// A raised 3-D frame that shows its parent's face (a group of a dialog).
QFrame* addGroup(QWidget* parent, const QString& name, int x, int y, int w, int h);
// A label, left-aligned and vertically centred; a name only when given.
QLabel* addLabel(QWidget* parent, const QString& text, int x, int y, int w, int h, const QString& name = {});
// A text box of a character class and a length in characters (0: none).
TextBox* addTextBox(QWidget* parent, const QString& name, CharClass cls, int maxChars, int x, int y, int w, int h);
// A combo box: free text, or a choice from its list only.
ComboBox* addComboBox(QWidget* parent, const QString& name, bool listOnly, int x, int y, int w, int h);
// A picture button.
PictureButton* addPictureButton(QWidget* parent, const QString& name, const QString& caption, const QString& picture, int x,
                                int y, int w, int h);

// The plain dialog frame: a title bar with the close box, no minimise or
// maximise button, a size the operator cannot change. Set it after the
// window's modality (setting the modality sets the flags again).
void setPlainDialogFrame(QWidget* window);

// Moves a top-level window so that its frame is centred over `over` (over
// the available area of the screen when `over` is null or not shown), kept
// inside the available area.
void centreWindow(QWidget* window, const QWidget* over = nullptr);

// The window set-up of a lookup dialog: form name, caption, the plain dialog
// frame, a fixed client area in twips, the 9-point ＭＳ Ｐゴシック, the light
// grey face (red, green and blue 192); each time it is shown it is centred
// on the screen (on its owner when it has one).
void setUpLookupDialog(QDialog* dialog, const QString& formName, const QString& caption, int widthTwips, int heightTwips);
