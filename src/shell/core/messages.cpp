/*
 * Builds and shows the program's message boxes through showMessage, grouped by ShowMsg's
 * categories. Each category is a constant table of Entry rows. show finds the row whose kind
 * matches, and requestFor turns the row's Box style into an icon, buttons and a default answer,
 * with text made of before, subject and after. msgSubjectText turns any subject into text, and it
 * also converts the QVariant kinds of 登録 and 転記. The error and warning functions further down
 * build their own texts, joining lines with CR LF, and return nothing.
 */
#include "messages.h"

#include "db.h"

#include "currency.h"
#include "dates.h"
#include "message_seam.h"

#include <QDate>
#include <QDateTime>
#include <span>

namespace {

// Controls how an entry's box looks and which answer is preselected; requestFor maps each value to
// an icon, buttons and a default.
enum class Box {
    AskYes,   // question, Yes and No, Yes preselected
    AskNo,    // question, Yes and No, No preselected
    Info,     // information, OK
    Warn,     // exclamation, OK
};

// One message: its text is before, then the subject (when used), then after.
struct Entry {
    // Compared exactly with the kind a caller passes; within a table, the first match is used.
    QStringView kind;
    Box box;
    QStringView title;
    QStringView before;
    // When false, the subject passed is ignored, and before and after alone make the text.
    bool withSubject;
    QStringView after;
};

// Kinds such as 確認 repeat across categories, so a kind means something only within its own table.
constexpr Entry k登録[] = {
    {u"確認", Box::AskYes, u"登録の確認", u"", true, u" を登録します。よろしいですか"},
    {u"データ確認", Box::AskYes, u"登録の確認", u"データ ", true, u" を登録します。よろしいですか"},
    {u"コード指定", Box::Info, u"登録注意", u"コードが指定されていません。コードを指定してください。", false, u""},
    {u"完了", Box::Info, u"登録完了", u"データ  ", true, u" を登録しました。"},
    {u"チェック", Box::Info, u"入力項目のチェック", u"入力必須項目が空白です。", false, u""},
    {u"商品未登録", Box::Info, u"入力項目のチェック", u"登録商品データがありません。", false, u""},
    {u"データなし", Box::Info, u"入力項目のチェック", u"登録がデータがありません。", false, u""},
};

constexpr Entry k転記[] = {
    {u"確認", Box::AskNo, u"登録の確認", u"", true, u" に転記します。よろしいですか"},
};

// Every confirmation here preselects No, so the default answer is not to delete.
constexpr Entry k削除[] = {
    {u"確認", Box::AskNo, u"削除の確認", u"すべてのデータを削除します。よろしいですか", false, u""},
    {u"伝票確認", Box::AskNo, u"削除の確認", u"伝票 ", true, u" を削除します。よろしいですか"},
    {u"伝票確認2", Box::AskNo, u"削除の確認", u"", true, u" を削除します。よろしいですか"},
    {u"データ確認", Box::AskNo, u"削除の確認", u"データ ", true, u" を削除します。よろしいですか"},
    {u"指定確認", Box::AskNo, u"削除の確認", u"指定された ", true, u" を削除します。よろしいですか"},
    {u"伝票完了", Box::Info, u"削除の完了", u"伝票 ", true, u" を削除しました。"},
    {u"伝票完了2", Box::Info, u"削除の完了", u"", true, u" を削除しました。"},
    {u"完了", Box::Info, u"削除の完了", u"データ ", true, u" を削除しました。"},
    {u"削除不可能", Box::Info, u"削除の拒否", u"", true, u"削除できません。"},
    {u"削除不可", Box::Info, u"削除不可", u"", true,
     u" にデータがあるため削除できません。メンテナンス機能で削除してください。"},
};

// Entries with a subject put it first, so the caller passes what is wrong. For example, the
// subject 3行目の金額 with 範囲外 reads 3行目の金額が指定範囲外です。確認してください.
constexpr Entry k入力[] = {
    {u"上行空白", Box::Info, u"入力注意", u"上の行が空白です。データは連続して指定してください。", false, u""},
    {u"区分なし", Box::Warn, u"入力注意", u"区分が指定されていません。区分を指定してください", false, u""},
    {u"必須入力なし", Box::Warn, u"入力注意", u"", true, u"指定されていません。確認してください"},
    {u"重複", Box::Warn, u"入力注意", u"", true, u"が重複しています。確認してください"},
    {u"範囲外", Box::Warn, u"入力注意", u"", true, u"が指定範囲外です。確認してください"},
};

// All of these texts are fixed, and any subject passed is ignored.
constexpr Entry k行指定[] = {
    {u"無効行", Box::Warn, u"入力注意", u"無効な行が指定されています。行指定をやり直してください。", false, u""},
    {u"指定なし", Box::Warn, u"入力注意", u"行が指定されていません。行指定してください。", false, u""},
    {u"重複", Box::Warn, u"入力注意", u"指定行は１回に１行です。行指定をやり直してください。", false, u""},
    {u"余白なし", Box::Warn, u"行挿入注意", u"行挿入する余白はありません。", false, u""},
};

constexpr Entry kクリア[] = {
    {u"確認", Box::AskNo, u"画面クリアの確認", u"画面をクリアします。よろしいですか", false, u""},
};

constexpr Entry k印刷[] = {
    {u"確認", Box::AskNo, u"印刷の確認", u"", true, u"を印刷します。よろしいですか"},
};

// メッセージ has an empty before and after, so its text is the subject alone.
constexpr Entry kその他[] = {
    {u"コピー完了", Box::Info, u"コピー完了", u"", true, u"コピーしました。"},
    {u"読込み完了", Box::Info, u"読込完了", u"", true, u"読込みしました。"},
    {u"メッセージ", Box::Info, u"Infomation", u"", true, u""},
    {u"ファイルなし", Box::Info, u"キーチェック", u"", true, u"がありません。確認してください。"},
    {u"確認", Box::AskYes, u"確認", u"", true, u"よろしいですか"},
};

// Not a kind of ShowMsg's categories: a screen about to read another key
// over input the operator has not saved asks this first.
constexpr Entry k読込確認 = {u"確認", Box::AskNo, u"読込の確認", u"入力した内容は登録されていません。", true,
                             u"を読み込みます。よろしいですか"};

// Only the Box style decides the icon, the buttons and the default; the title and texts are copied
// out of the table's views.
MsgRequest requestFor(const Entry& e, const QVariant& subject)
{
    MsgRequest r;
    r.title = e.title.toString();
    r.text = e.before.toString();
    // An invalid or null subject adds nothing, which leaves before and after joined directly.
    if (e.withSubject) r.text += msgSubjectText(subject);
    r.text += e.after;
    switch (e.box) {
    case Box::AskYes:
        r.icon = MsgIcon::Question;
        r.buttons = MsgButtons::YesNo;
        r.defaultYes = true;
        break;
    case Box::AskNo:
        r.icon = MsgIcon::Question;
        r.buttons = MsgButtons::YesNo;
        r.defaultYes = false;
        break;
    case Box::Info:
        r.icon = MsgIcon::Information;
        r.buttons = MsgButtons::Ok;
        break;
    case Box::Warn:
        r.icon = MsgIcon::Exclamation;
        r.buttons = MsgButtons::Ok;
        break;
    }
    return r;
}

// Shows the message of kind from the category's list; a kind the list does
// not hold shows nothing.
bool show(std::span<const Entry> list, const QString& kind, const QVariant& subject)
{
    // This is a linear scan; a kind that matches no entry falls through to false without showing
    // anything.
    for (const Entry& e : list) {
        if (e.kind != kind) continue;
        const MsgRequest r = requestFor(e, subject);
        const MsgAnswer a = showMessage(r);
        // The result is true only for Yes on a question box, so an information or warning box
        // always returns false.
        return r.buttons == MsgButtons::YesNo && a == MsgAnswer::Yes;
    }
    return false;
}

}  // namespace

QString msgSubjectText(const QVariant& subject)
{
    // An absent subject gives an empty text instead of whatever the conversion would produce.
    if (!subject.isValid() || subject.isNull()) return QString();
    switch (subject.typeId()) {
    case QMetaType::Bool:
        // Booleans are written True and False, not in QVariant's lower-case form.
        return subject.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return dateText(subject.toDate());
    case QMetaType::QDateTime:
        return dateTimeText(subject.toDateTime());
    default:
        break;
    }
    // Currency is a custom type, so its id is not among the switch's cases; it is checked by
    // metatype afterwards instead.
    if (subject.metaType() == QMetaType::fromType<Currency>()) return subject.value<Currency>().toString();
    // Any other type uses QVariant's own conversion, and a type it cannot convert gives an empty
    // string.
    return subject.toString();
}

bool ShowMsg(const QString& category, const QString& kind, const QVariant& subject)
{
    // Dispatches by the exact category name; 登録 and 転記 take the kind as a QVariant, and the others
    // take a QString.
    if (category == u"登録") return ShowMsg登録(kind, subject);
    if (category == u"転記") return ShowMsg転記(kind, subject);
    if (category == u"削除") return ShowMsg削除(kind, subject);
    if (category == u"入力") return ShowMsg入力(kind, subject);
    if (category == u"行指定") return ShowMsg行指定(kind, subject);
    if (category == u"クリア") return ShowMsgクリア(kind, subject);
    if (category == u"印刷") return ShowMsg印刷(kind, subject);
    if (category == u"その他") return ShowMsgその他(kind, subject);
    // An unknown category shows nothing and returns false.
    return false;
}

bool ShowMsg登録(const QVariant& kind, const QVariant& subject)
{
    // The kind goes through msgSubjectText, so a null or invalid kind becomes empty and matches no
    // entry.
    return show(k登録, msgSubjectText(kind), subject);
}

bool ShowMsg転記(const QVariant& kind, const QVariant& subject)
{
    return show(k転記, msgSubjectText(kind), subject);
}

bool ShowMsg削除(const QString& kind, const QVariant& subject) { return show(k削除, kind, subject); }
bool ShowMsg入力(const QString& kind, const QVariant& subject) { return show(k入力, kind, subject); }
bool ShowMsg行指定(const QString& kind, const QVariant& subject) { return show(k行指定, kind, subject); }
bool ShowMsgクリア(const QString& kind, const QVariant& subject) { return show(kクリア, kind, subject); }
bool ShowMsg印刷(const QString& kind, const QVariant& subject) { return show(k印刷, kind, subject); }
bool ShowMsgその他(const QString& kind, const QVariant& subject) { return show(kその他, kind, subject); }

// A one-entry span is looked up by that entry's own kind, so the entry is always found and shown.
bool ShowMsg読込確認(const QVariant& subject) { return show({&k読込確認, 1}, k読込確認.kind.toString(), subject); }

// A question with free text and No preselected; it returns true only when Yes is chosen.
bool AskNo(const QString& title, const QString& text)
{
    MsgRequest r;
    r.title = title;
    r.text = text;
    r.icon = MsgIcon::Question;
    r.buttons = MsgButtons::YesNo;
    r.defaultYes = false;
    // The answer is compared with Yes, so closing the box in any other way counts as No.
    return showMessage(r) == MsgAnswer::Yes;
}

// Both DbError overloads pass the error's explained() text on as the reason.
void ShowMsg書込失敗(const QString& what, const DbError& e) { ShowMsg書込失敗(what, e.explained()); }

void ShowMsg読込失敗(const QString& what, const DbError& e, const QString& after) { ShowMsg読込失敗(what, e.explained(), after); }

void ShowMsg読込失敗(const QString& what, const QString& reason, const QString& after)
{
    MsgRequest r;
    r.title = QStringLiteral("読込みエラー");
    r.text = what + QStringLiteral(" を読み込めませんでした。") + QStringLiteral("\r\n") + QStringLiteral("理由: ") + reason;
    // An empty after adds no trailing line.
    if (!after.isEmpty()) r.text += QStringLiteral("\r\n") + after;
    r.icon = MsgIcon::Exclamation;
    r.buttons = MsgButtons::Ok;
    showMessage(r);
}

void ShowMsg読込直し(const QString& what, const QString& saving, const QString& act)
{
    MsgRequest r;
    r.title = act + QStringLiteral("の確認");
    // act appears three times: in the title, as not yet done, and as what to do again. For
    // example, act 登録 gives the title 登録の確認.
    r.text = what + QStringLiteral(" を読み込み直して、画面に表示しました。") + QStringLiteral("\r\n") + saving
        + QStringLiteral(" はまだ") + act + QStringLiteral("していません。内容を確かめてから、もう一度") + act
        + QStringLiteral("してください。");
    r.icon = MsgIcon::Information;
    r.buttons = MsgButtons::Ok;
    showMessage(r);
}

namespace {

// The shared OK-only box for the messages below. The icon defaults to Exclamation, and the answer
// is discarded.
void warn(const QString& title, const QString& text, MsgIcon icon = MsgIcon::Exclamation)
{
    MsgRequest r;
    r.title = title;
    r.text = text;
    r.icon = icon;
    r.buttons = MsgButtons::Ok;
    showMessage(r);
}

// The CR LF line break used by the texts below.
const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

void ShowMsg読込失敗保存不可(const QString& what)
{
    warn(QStringLiteral("保存できません"),
         what + QStringLiteral(" を読み込めなかったため、保存できません。") + kCrLf
             + QStringLiteral("画面を開き直して、読み込めてから入力してください。"));
}

void ShowMsg登録不可(const QString& text) { warn(QStringLiteral("保存できません"), text); }

void ShowMsg印刷失敗(const QString& what, int notPrinted, int total, const QString& reason)
{
    QString text = what + QStringLiteral(" %1件のうち %2件を印刷できませんでした。").arg(total).arg(notPrinted);
    // For example, total 10 and notPrinted 3 add a line saying the first 7 were printed; when
    // nothing was printed, that line is left out.
    if (const int printed = total - notPrinted; printed > 0)
        text += kCrLf + QStringLiteral("印刷したのは、最初から %1件です。").arg(printed);
    warn(QStringLiteral("印刷エラー"), text + kCrLf + QStringLiteral("理由: ") + reason);
}

void ShowMsg自社情報読込失敗(const DbError& e)
{
    warn(QStringLiteral("読込みエラー"),
         QStringLiteral("自社情報（消費税の設定と伝票番号）を読み込めませんでした。") + kCrLf
             + QStringLiteral("読み込めるまで、伝票など消費税や番号を使うデータは保存できません。") + kCrLf
             + QStringLiteral("原因を取り除いてからメインメニューを開き直すと、読み込み直します。") + kCrLf
             + QStringLiteral("理由: ") + e.explained());
}

void ShowMsg自社情報未読込(const QString& what)
{
    warn(QStringLiteral("保存できません"),
         what + QStringLiteral(" を保存できません。") + kCrLf
             + QStringLiteral("自社情報（消費税の設定と伝票番号）を読み込めていないため、消費税や番号を正しく計算できません。")
             + kCrLf + QStringLiteral("メインメニューを開き直すと自社情報を読み込み直します。データは変更されていません。"));
}

void ShowMsgデータ未選択(bool listEmpty)
{
    // An empty list tells the operator to create data under 保守; otherwise it asks them to pick
    // from the データ名称 list. The box is shown as information.
    warn(QStringLiteral("データの選択"),
         listEmpty ? QStringLiteral("データファイルが登録されていません。") + kCrLf
                 + QStringLiteral("「保守」でデータを作成してください。")
                   : QStringLiteral("使用するデータが選ばれていません。") + kCrLf
                 + QStringLiteral("「データ名称」の一覧から選んでください。"),
         MsgIcon::Information);
}

void ShowMsgデータ名称なし(const QString& title)
{
    warn(QStringLiteral("データの選択"),
         QStringLiteral("データ名称「") + title + QStringLiteral("」のデータファイルは登録されていません。") + kCrLf
             + QStringLiteral("データは切り替えていません。「保守」で登録を確認してください。"));
}

void ShowMsgデータ使用中(const QString& dataDir, const QString& detail)
{
    QString text = QStringLiteral("このデータは、もう一つの販売管理OZKが使用中です。") + kCrLf
        + QStringLiteral("使用中のプログラムを終了してから、もう一度起動してください。") + kCrLf
        + QStringLiteral("データフォルダ: ") + dataDir;
    // The detail line is added only when there is a detail.
    if (!detail.isEmpty()) text += kCrLf + QStringLiteral("詳細: ") + detail;
    // Shown with the Critical icon, like the start-up failure below.
    warn(QStringLiteral("データは使用中です"), text, MsgIcon::Critical);
}

void ShowMsg起動失敗(const QString& dataDir, const DbError& e)
{
    warn(QStringLiteral("起動エラー"),
         QStringLiteral("データフォルダを準備できないため、起動できません。") + kCrLf
             + QStringLiteral("データフォルダ: ") + dataDir + kCrLf + QStringLiteral("理由: ") + e.explained(),
         MsgIcon::Critical);
}

void ShowMsg書込失敗(const QString& what, const QString& reason)
{
    MsgRequest r;
    r.title = QStringLiteral("書込みエラー");
    // Three lines: what could not be saved, that the data was not changed, and the reason.
    r.text = what + QStringLiteral(" を保存できませんでした。") + QStringLiteral("\r\n")
        + QStringLiteral("データは変更されていません。") + QStringLiteral("\r\n") + QStringLiteral("理由: ")
        + reason;
    r.icon = MsgIcon::Exclamation;
    r.buttons = MsgButtons::Ok;
    showMessage(r);
}
