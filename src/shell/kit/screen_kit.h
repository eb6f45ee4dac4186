#pragma once
// What a screen of the program is made with, in one include:
//
//   lookups.h       顧客, 顧客50, 郵便, メモ and 商品, one call each
//   screen.h        Screen, ScreenRegistry and the form names (ScreenName::)
//   navigation.h    メニュー, 戻る, 閉じる, ヒント and opening another screen
//   form_layout.h   controls placed in twips; inputs.h the boxes
//   button_row.h    the row of picture buttons with their keys
//   write_guard.h   RunRead / RunWrite: failures told to the operator
//   messages.h      the program's confirmations and notices
//
// installScreenKit() is called once at start-up, after the message boxes
// are installed: it makes the boxes' refusals speak the program's messages
// (a date out of range: "範囲外" with the field's name), and runs each
// screen's onLoad and onActivate as one step of reads (ReadStep).
#include "button_row.h"
#include "form_layout.h"
#include "inputs.h"
#include "lookups.h"
#include "messages.h"
#include "navigation.h"
#include "screen.h"
#include "write_guard.h"

void installScreenKit();
