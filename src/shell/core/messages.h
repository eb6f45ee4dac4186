#pragma once
// The program's confirmations, notices and warnings. A screen names a
// category (what it is doing), a kind (which message of that category) and a
// subject (what the message is about); the fixed sentence is built around the
// subject and shown in a modal box through the message seam.
//
// Every procedure returns true only when a question box was answered Yes.
// Information and exclamation boxes, a No, a box that could not be shown, and
// a category or kind that is not listed (compared as exact text: case, width
// and blanks count; nothing is shown then) all give false.
//
// The subject is any value and is inserted unchanged as text: 12 gives "12",
// a text keeps its blanks, a Boolean gives "True" / "False", a date
// "yyyy/mm/dd", an empty QVariant the empty text.
#include <QString>
#include <QVariant>

class DbError;

// Dispatches to the procedure of the category: "登録", "転記", "削除",
// "入力", "行指定", "クリア", "印刷", "その他".
bool ShowMsg(const QString& category, const QString& kind, const QVariant& subject);

// "登録": 確認 / データ確認 (questions, Yes preselected), コード指定, 完了,
// チェック, 商品未登録, データなし. The kind may be any value; its text is used.
bool ShowMsg登録(const QVariant& kind, const QVariant& subject);
// "転記": 確認 (question, No preselected). The kind may be any value.
bool ShowMsg転記(const QVariant& kind, const QVariant& subject);
// "削除": 確認, 伝票確認, 伝票確認2, データ確認, 指定確認 (questions, No
// preselected), 伝票完了, 伝票完了2, 完了, 削除不可能, 削除不可.
bool ShowMsg削除(const QString& kind, const QVariant& subject);
// "入力": 上行空白, 区分なし, 必須入力なし, 重複, 範囲外. Always false.
bool ShowMsg入力(const QString& kind, const QVariant& subject);
// "行指定": 無効行, 指定なし, 重複, 余白なし. The subject is not used. Always false.
bool ShowMsg行指定(const QString& kind, const QVariant& subject);
// "クリア": 確認 (question, No preselected). The subject is not used.
bool ShowMsgクリア(const QString& kind, const QVariant& subject);
// "印刷": 確認 (question, No preselected).
bool ShowMsg印刷(const QString& kind, const QVariant& subject);
// "その他": コピー完了, 読込み完了, メッセージ (the subject itself), ファイルなし,
// 確認 (question, Yes preselected).
bool ShowMsgその他(const QString& kind, const QVariant& subject);

// A write to the database failed and nothing was saved. what names what could
// not be saved ("売上伝票"), reason is the database's own message.
void ShowMsg書込失敗(const QString& what, const QString& reason);
// The same for a DbError: what happened and what to do in Japanese, then the
// database's own words as a detail line.
void ShowMsg書込失敗(const QString& what, const DbError& e);
// A read from the database failed: what names what could not be read
// ("商品マスタ"). The operator is told what happened and what to do; the
// caller writes nothing on the strength of that read. `after`, when given,
// says on a line of its own what follows for the operator.
void ShowMsg読込失敗(const QString& what, const DbError& e, const QString& after = QString());
// The same with the reason in the words DbError::explained gives.
void ShowMsg読込失敗(const QString& what, const QString& reason, const QString& after = QString());
// A save of `saving` ("売上伝票") stopped before it wrote anything: what it
// needed (`what`, "顧客マスタ") could not be read before, and has now been
// read again and shown on the screen for the operator to check first. `act`
// names the command that stopped: 登録, or 転記 or 印刷 of the document.
void ShowMsg読込直し(const QString& what, const QString& saving, const QString& act = QStringLiteral("登録"));

// A run of several printouts of what ("請求書"), printed as one job, did
// not print them all: notPrinted of total were not printed (those after the
// printed ones, in the run's order); reason says why.
void ShowMsg印刷失敗(const QString& what, int notPrinted, int total, const QString& reason);

// A screen could not read what it edits, so it refuses to save over it: what
// names what could not be read. The operator is told to open it again.
void ShowMsg読込失敗保存不可(const QString& what);
// A save refused, text saying why and what comes next, in the box every
// refused save has ("保存できません").
void ShowMsg登録不可(const QString& text);

// The company settings of the current data file could not be read: the
// operator is told why, and that saving slips stays stopped until they are
// read (the main menu reads them again whenever it is shown).
void ShowMsg自社情報読込失敗(const DbError& e);
// Saving what is refused because the company settings are not loaded (tax
// and numbers would be computed from the wrong settings).
void ShowMsg自社情報未読込(const QString& what);
// The main file chooses no data file: listEmpty when it registers none.
void ShowMsgデータ未選択(bool listEmpty);
// The title picked in the data-name list names no registered data file.
void ShowMsgデータ名称なし(const QString& title);

// Start-up: the data folder is in use by another running copy of the program
// that could not be brought to the front.
void ShowMsgデータ使用中(const QString& dataDir, const QString& detail);
// Start-up: the data folder could not be made ready.
void ShowMsg起動失敗(const QString& dataDir, const DbError& e);

// Before a screen reads another key (subject: "コード 5 の顧客", "24/05/11 の
// 入金伝票") over input it has not saved: "入力した内容は登録されていません。",
// the subject, "を読み込みます。よろしいですか"; title "読込の確認", No
// preselected. True only on Yes.
bool ShowMsg読込確認(const QVariant& subject);

// A question of the program's own words, with No preselected: Enter never
// answers Yes to something that changes or loses data. True only on Yes.
bool AskNo(const QString& title, const QString& text);

// The text of a subject as it is inserted into a message.
QString msgSubjectText(const QVariant& subject);
