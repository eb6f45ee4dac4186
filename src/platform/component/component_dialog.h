#pragma once
// For a component library whose class shows a dialog (the lookups): what
// has to hold before the dialog is shown. Header-only: only component
// libraries include it, and they link the screen layer.
#include "message_boxes.h"

#include <QApplication>
#include <QString>

#include <stdexcept>

// A dialog needs a program with screens: otherwise throws (and guarded()
// hands the text to the caller) "<what>を表示できません (画面がありません)".
// The dialog tells the operator itself when a search fails, through the
// program's message boxes, which this installs in the library.
inline void requireDialogScreen(const QString& what)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw std::runtime_error((what + QStringLiteral("を表示できません (画面がありません)")).toStdString());
    installMessageBoxes();
}
