#pragma once
#include <QString>

// Registers the master-data screens the program has (products, code table).
void registerMasterScreens();

// The question asked before a save when what a screen edits was changed
// elsewhere since it was read: "<subject> は他の画面で変更されています。
// この画面の内容で上書きします。よろしいですか". 'いいえ' is preselected, so
// Enter keeps both; true only for 'はい' (overwrite).
bool AskOverwriteChangedElsewhere(const QString& subject);
