/*
 * Checks the message-box catalogue through a scripted seam. Each test creates a ScriptedMessages,
 * which records every requested box in shown and hands out queued answers. It then calls ShowMsg
 * or a category procedure and compares the recorded title, text, icon, buttons and preselected
 * button with the expected ones. Rows are built in the _data slots and read with QFETCH in the
 * matching slot. A box with nothing queued is answered as if Enter were pressed, taking its
 * default button, while the answers test queues answers explicitly or empties the seam so no box
 * can appear. Other tests cover unknown keys, how subjects and kinds become text, the literal call
 * forms and the write-failure box.
 */
#include "currency.h"
#include "message_seam.h"
#include "messages.h"

#include <QDate>
#include <QTest>
#include <functional>
#include <map>

using namespace Qt::Literals::StringLiterals;

// Declaring the two enums as metatypes lets them serve as QTest columns and QFETCH types.
Q_DECLARE_METATYPE(MsgIcon)
Q_DECLARE_METATYPE(MsgButtons)

namespace {

// The category procedures, called directly (the screens call some of them
// without going through ShowMsg).
using Proc = std::function<bool(const QString&, const QVariant&)>;

// Maps each category name to the procedure ShowMsg dispatches to, so a test can call it directly
// and compare. The static map is built once on the first call and shared by all tests. Names
// outside the catalogue are not in it, so callers that may pass one use find rather than at, which
// would throw std::out_of_range.
const std::map<QString, Proc>& procedures()
{
    static const std::map<QString, Proc> m = {
        {u"登録"_s, [](const QString& k, const QVariant& s) { return ShowMsg登録(k, s); }},
        {u"転記"_s, [](const QString& k, const QVariant& s) { return ShowMsg転記(k, s); }},
        {u"削除"_s, ShowMsg削除},
        {u"入力"_s, ShowMsg入力},
        {u"行指定"_s, ShowMsg行指定},
        {u"クリア"_s, ShowMsgクリア},
        {u"印刷"_s, ShowMsg印刷},
        {u"その他"_s, ShowMsgその他},
    };
    return m;
}

}  // namespace

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void catalogue_data();
    void catalogue();
    void answers_data();
    void answers();
    void nothingShown_data();
    void nothingShown();
    void subjectText_data();
    void subjectText();
    void kindAsValue_data();
    void kindAsValue();
    void callForms();
    void writeFailure_data();
    void writeFailure();
};

// Every (category, kind) of the catalogue, answered with Enter (the box's
// default button): title, text, icon, buttons, preselected button, result.
void TestMessages::catalogue_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("subject");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<MsgButtons>("buttons");
    QTest::addColumn<bool>("defaultYes");  // only read for Yes/No boxes
    QTest::addColumn<bool>("enterResult");

    // Short aliases keep each row on a few lines.
    const auto Q = MsgIcon::Question;
    const auto I = MsgIcon::Information;
    const auto E = MsgIcon::Exclamation;
    const auto YN = MsgButtons::YesNo;
    const auto OK = MsgButtons::Ok;
    // Subject for kinds whose text has no slot for it; being non-empty, it shows that the subject
    // is ignored there.
    const QVariant unused(u"使われない件名"_s);

    // 登録
    QTest::newRow("登録/確認") << u"登録"_s << u"確認"_s << QVariant(u"売掛期首"_s) << u"登録の確認"_s
                             << u"売掛期首 を登録します。よろしいですか"_s << Q << YN << true << true;
    // Trailing blanks in the subject are kept: "商品マスタ" plus two blanks, plus the one blank the
    // text puts after the subject, gives three blanks before "を".
    QTest::newRow("登録/データ確認") << u"登録"_s << u"データ確認"_s << QVariant(u"商品マスタ  "_s)
                                 << u"登録の確認"_s << u"データ 商品マスタ   を登録します。よろしいですか"_s << Q
                                 << YN << true << true;
    // For OK boxes defaultYes is not read, and Enter gives false because an OK box never yields
    // true.
    QTest::newRow("登録/コード指定") << u"登録"_s << u"コード指定"_s << unused << u"登録注意"_s
                                 << u"コードが指定されていません。コードを指定してください。"_s << I << OK
                                 << false << false;
    // 完了 puts two blanks between データ and the subject, where データ確認 puts one.
    QTest::newRow("登録/完了") << u"登録"_s << u"完了"_s << QVariant(u"商品マスタ"_s) << u"登録完了"_s
                             << u"データ  商品マスタ を登録しました。"_s << I << OK << false << false;
    QTest::newRow("登録/チェック") << u"登録"_s << u"チェック"_s << unused << u"入力項目のチェック"_s
                               << u"入力必須項目が空白です。"_s << I << OK << false << false;
    QTest::newRow("登録/商品未登録") << u"登録"_s << u"商品未登録"_s << unused << u"入力項目のチェック"_s
                                 << u"登録商品データがありません。"_s << I << OK << false << false;
    QTest::newRow("登録/データなし") << u"登録"_s << u"データなし"_s << unused << u"入力項目のチェック"_s
                                 << u"登録がデータがありません。"_s << I << OK << false << false;

    // 転記
    QTest::newRow("転記/確認") << u"転記"_s << u"確認"_s << QVariant(u"売上伝票"_s) << u"登録の確認"_s
                             << u"売上伝票 に転記します。よろしいですか"_s << Q << YN << false << false;

    // 削除
    QTest::newRow("削除/確認") << u"削除"_s << u"確認"_s << QVariant(u"自社情報"_s) << u"削除の確認"_s
                             << u"すべてのデータを削除します。よろしいですか"_s << Q << YN << false << false;
    // A number subject appears as its digits, 12 giving "伝票 12".
    QTest::newRow("削除/伝票確認") << u"削除"_s << u"伝票確認"_s << QVariant(12) << u"削除の確認"_s
                               << u"伝票 12 を削除します。よろしいですか"_s << Q << YN << false << false;
    QTest::newRow("削除/伝票確認2") << u"削除"_s << u"伝票確認2"_s << QVariant(u"すべての売上伝票"_s)
                                << u"削除の確認"_s << u"すべての売上伝票 を削除します。よろしいですか"_s << Q
                                << YN << false << false;
    QTest::newRow("削除/データ確認") << u"削除"_s << u"データ確認"_s << QVariant(u"顧客 "_s)
                                 << u"削除の確認"_s << u"データ 顧客  を削除します。よろしいですか"_s << Q << YN
                                 << false << false;
    QTest::newRow("削除/指定確認") << u"削除"_s << u"指定確認"_s << QVariant(u"見積書"_s) << u"削除の確認"_s
                               << u"指定された 見積書 を削除します。よろしいですか"_s << Q << YN << false
                               << false;
    QTest::newRow("削除/伝票完了") << u"削除"_s << u"伝票完了"_s << QVariant(12) << u"削除の完了"_s
                               << u"伝票 12 を削除しました。"_s << I << OK << false << false;
    QTest::newRow("削除/伝票完了2") << u"削除"_s << u"伝票完了2"_s << QVariant(u"指定されたデータ"_s)
                                << u"削除の完了"_s << u"指定されたデータ を削除しました。"_s << I << OK << false
                                << false;
    QTest::newRow("削除/完了") << u"削除"_s << u"完了"_s << QVariant(u"自社情報"_s) << u"削除の完了"_s
                             << u"データ 自社情報 を削除しました。"_s << I << OK << false << false;
    // 削除不可能 joins the subject with no blank, so the subject brings its own "は".
    QTest::newRow("削除/削除不可能") << u"削除"_s << u"削除不可能"_s << QVariant(u"この顧客は"_s)
                                 << u"削除の拒否"_s << u"この顧客は削除できません。"_s << I << OK << false
                                 << false;
    // Unlike the other 削除 kinds, 削除不可 uses its own name as the title.
    QTest::newRow("削除/削除不可") << u"削除"_s << u"削除不可"_s << QVariant(u"売上伝票"_s) << u"削除不可"_s
                               << u"売上伝票 にデータがあるため削除できません。メンテナンス機能で削除してください。"_s
                               << I << OK << false << false;

    // 入力
    QTest::newRow("入力/上行空白") << u"入力"_s << u"上行空白"_s << unused << u"入力注意"_s
                               << u"上の行が空白です。データは連続して指定してください。"_s << I << OK << false
                               << false;
    // 区分なし and the 入力 kinds after it use the Exclamation icon, while 上行空白 uses Information.
    QTest::newRow("入力/区分なし") << u"入力"_s << u"区分なし"_s << unused << u"入力注意"_s
                               << u"区分が指定されていません。区分を指定してください"_s << E << OK << false
                               << false;
    QTest::newRow("入力/必須入力なし") << u"入力"_s << u"必須入力なし"_s << QVariant(u"顧客名が"_s)
                                   << u"入力注意"_s << u"顧客名が指定されていません。確認してください"_s << E << OK
                                   << false << false;
    QTest::newRow("入力/重複") << u"入力"_s << u"重複"_s << QVariant(u"[山田] "_s) << u"入力注意"_s
                             << u"[山田] が重複しています。確認してください"_s << E << OK << false << false;
    // The subject is joined with no blank: "締日" followed by "が指定範囲外…".
    QTest::newRow("入力/範囲外") << u"入力"_s << u"範囲外"_s << QVariant(u"締日"_s) << u"入力注意"_s
                              << u"締日が指定範囲外です。確認してください"_s << E << OK << false << false;

    // 行指定
    QTest::newRow("行指定/無効行") << u"行指定"_s << u"無効行"_s << unused << u"入力注意"_s
                               << u"無効な行が指定されています。行指定をやり直してください。"_s << E << OK
                               << false << false;
    QTest::newRow("行指定/指定なし") << u"行指定"_s << u"指定なし"_s << unused << u"入力注意"_s
                                 << u"行が指定されていません。行指定してください。"_s << E << OK << false << false;
    QTest::newRow("行指定/重複") << u"行指定"_s << u"重複"_s << unused << u"入力注意"_s
                              << u"指定行は１回に１行です。行指定をやり直してください。"_s << E << OK << false
                              << false;
    // The one 行指定 kind with a title of its own, 行挿入注意.
    QTest::newRow("行指定/余白なし") << u"行指定"_s << u"余白なし"_s << unused << u"行挿入注意"_s
                                 << u"行挿入する余白はありません。"_s << E << OK << false << false;

    // クリア
    QTest::newRow("クリア/確認") << u"クリア"_s << u"確認"_s << unused << u"画面クリアの確認"_s
                              << u"画面をクリアします。よろしいですか"_s << Q << YN << false << false;

    // 印刷
    QTest::newRow("印刷/確認") << u"印刷"_s << u"確認"_s << QVariant(u"請求書"_s) << u"印刷の確認"_s
                             << u"請求書を印刷します。よろしいですか"_s << Q << YN << false << false;

    // その他
    QTest::newRow("その他/コピー完了") << u"その他"_s << u"コピー完了"_s << QVariant(u"D:\\backup に"_s)
                                   << u"コピー完了"_s << u"D:\\backup にコピーしました。"_s << I << OK << false
                                   << false;
    QTest::newRow("その他/読込み完了") << u"その他"_s << u"読込み完了"_s << QVariant(u"C:\\data に"_s)
                                   << u"読込完了"_s << u"C:\\data に読込みしました。"_s << I << OK << false << false;
    // The subject becomes the whole text.
    QTest::newRow("その他/メッセージ") << u"その他"_s << u"メッセージ"_s << QVariant(u"残高の再計算を終わりました"_s)
                                   << u"Infomation"_s << u"残高の再計算を終わりました"_s << I << OK << false
                                   << false;
    // A null subject gives a null text, and the box is still shown once.
    QTest::newRow("その他/メッセージ 空") << u"その他"_s << u"メッセージ"_s << QVariant(QString())
                                     << u"Infomation"_s << QString() << I << OK << false << false;
    QTest::newRow("その他/ファイルなし") << u"その他"_s << u"ファイルなし"_s << QVariant(u"郵便番号辞書"_s)
                                     << u"キーチェック"_s << u"郵便番号辞書がありません。確認してください。"_s << I
                                     << OK << false << false;
    // その他/確認 appends "よろしいですか" straight to the subject and, like 登録's questions, preselects Yes,
    // so Enter gives true.
    QTest::newRow("その他/確認") << u"その他"_s << u"確認"_s << QVariant(u"新規データを作成します。"_s)
                              << u"確認"_s << u"新規データを作成します。よろしいですか"_s << Q << YN << true
                              << true;
}

void TestMessages::catalogue()
{
    QFETCH(QString, category);
    QFETCH(QString, kind);
    QFETCH(QVariant, subject);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(MsgIcon, icon);
    QFETCH(MsgButtons, buttons);
    QFETCH(bool, defaultYes);
    QFETCH(bool, enterResult);

    // Nothing is queued, so the box answers with its default button.
    ScriptedMessages msgs;
    const bool viaShowMsg = ShowMsg(category, kind, subject);
    // Each catalogue entry shows exactly one box per call.
    QCOMPARE(msgs.shown.size(), size_t(1));
    const MsgRequest r = msgs.shown.front();
    QCOMPARE(r.title, title);
    QCOMPARE(r.text, text);
    QCOMPARE(r.icon, icon);
    QCOMPARE(r.buttons, buttons);
    // defaultYes is only compared for Yes/No boxes; the OK rows' value is not read.
    if (buttons == MsgButtons::YesNo) QCOMPARE(r.defaultYes, defaultYes);
    QCOMPARE(viaShowMsg, enterResult);

    // The category's own procedure shows the same box and gives the same result.
    msgs.clear();
    // Every category used in the rows is in the map, so at finds a procedure for each row.
    const bool direct = procedures().at(category)(kind, subject);
    QCOMPARE(msgs.shown.size(), size_t(1));
    QCOMPARE(msgs.shown.front().title, r.title);
    QCOMPARE(msgs.shown.front().text, r.text);
    QCOMPARE(msgs.shown.front().icon, r.icon);
    QCOMPARE(msgs.shown.front().buttons, r.buttons);
    // Compared for every row here: both paths must agree even on OK boxes.
    QCOMPARE(msgs.shown.front().defaultYes, r.defaultYes);
    QCOMPARE(direct, enterResult);
}

// The result for each way a box can be closed. "Enter" takes the box's
// default button; "NoSeam" means no box can be shown at all.
void TestMessages::answers_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("result");

    // Helper that turns the UTF-16 literals into QStrings so each row fits on one line.
    const auto row = [](const char* name, const char16_t* c, const char16_t* k, const char16_t* a, bool r) {
        QTest::newRow(name) << QString::fromUtf16(c) << QString::fromUtf16(k) << QString::fromUtf16(a) << r;
    };
    // Questions with Yes preselected.
    row("登録/確認 Enter", u"登録", u"確認", u"Enter", true);
    row("登録/確認 Yes", u"登録", u"確認", u"Yes", true);
    row("登録/確認 No", u"登録", u"確認", u"No", false);
    row("登録/確認 NotShown", u"登録", u"確認", u"NotShown", false);
    row("登録/確認 NoSeam", u"登録", u"確認", u"NoSeam", false);
    row("登録/データ確認 Enter", u"登録", u"データ確認", u"Enter", true);
    row("その他/確認 Enter", u"その他", u"確認", u"Enter", true);
    row("その他/確認 No", u"その他", u"確認", u"No", false);
    // Questions with No preselected.
    row("印刷/確認 Enter", u"印刷", u"確認", u"Enter", false);
    row("印刷/確認 Yes", u"印刷", u"確認", u"Yes", true);
    row("印刷/確認 No", u"印刷", u"確認", u"No", false);
    row("転記/確認 Yes", u"転記", u"確認", u"Yes", true);
    row("削除/伝票確認2 Yes", u"削除", u"伝票確認2", u"Yes", true);
    row("削除/伝票確認2 NotShown", u"削除", u"伝票確認2", u"NotShown", false);
    row("削除/確認 NoSeam", u"削除", u"確認", u"NoSeam", false);
    row("クリア/確認 Yes", u"クリア", u"確認", u"Yes", true);
    // An OK box is never a Yes, whatever the seam answers.
    row("削除/伝票完了 Ok", u"削除", u"伝票完了", u"Ok", false);
    row("その他/メッセージ Yes", u"その他", u"メッセージ", u"Yes", false);
    row("入力/範囲外 Yes", u"入力", u"範囲外", u"Yes", false);
    row("登録/完了 Yes", u"登録", u"完了", u"Yes", false);
}

void TestMessages::answers()
{
    QFETCH(QString, category);
    QFETCH(QString, kind);
    QFETCH(QString, answer);
    QFETCH(bool, result);

    // One subject serves all rows; only the result is checked here.
    const QVariant subject(u"売上伝票"_s);
    // NoSeam rows empty the seam and create no ScriptedMessages, so no box can be shown and both
    // calls must give the row's result, false.
    if (answer == u"NoSeam") {
        setMessageSeam({});
        QCOMPARE(ShowMsg(category, kind, subject), result);
        QCOMPARE(procedures().at(category)(kind, subject), result);
        return;
    }
    ScriptedMessages msgs;
    // Turns the answer column into the MsgAnswer to queue.
    const std::map<QString, MsgAnswer> scripted = {
        {u"Yes"_s, MsgAnswer::Yes},
        {u"No"_s, MsgAnswer::No},
        {u"Ok"_s, MsgAnswer::Ok},
        {u"NotShown"_s, MsgAnswer::NotShown},
    };
    // Queues two answers, one for the ShowMsg call and one for the direct call; an Enter row
    // queues none. A "No" row, for example, queues No twice.
    for (int i = 0; i < 2; ++i)
        if (answer != u"Enter") msgs.queue(scripted.at(answer));
    QCOMPARE(ShowMsg(category, kind, subject), result);
    QCOMPARE(procedures().at(category)(kind, subject), result);
    // Both calls record a request even in NotShown rows; that answer only makes the result false.
    QCOMPARE(msgs.shown.size(), size_t(2));
}

// Categories and kinds outside the catalogue show nothing and give false,
// even when the operator would have answered Yes.
void TestMessages::nothingShown_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("kind");

    // Names are matched exactly: a trailing blank, half-width katakana, a full-width digit or
    // blank, or a kind from another category each miss.
    QTest::newRow("unknown category") << u"保存"_s << u"確認"_s;
    QTest::newRow("empty category") << QString() << u"確認"_s;
    QTest::newRow("category with trailing blank") << u"削除 "_s << u"確認"_s;
    QTest::newRow("category in half-width katakana") << u"ｸﾘｱ"_s << u"確認"_s;
    QTest::newRow("full-width digit") << u"削除"_s << u"伝票確認２"_s;
    QTest::newRow("blank before the digit") << u"削除"_s << u"伝票確認 2"_s;
    QTest::newRow("kind with trailing blank") << u"登録"_s << u"確認 "_s;
    QTest::newRow("kind with full-width blank") << u"印刷"_s << u"　確認"_s;
    QTest::newRow("empty kind") << u"その他"_s << QString();
    QTest::newRow("伝票確認 under 登録") << u"登録"_s << u"伝票確認"_s;
    QTest::newRow("データ確認 under 転記") << u"転記"_s << u"データ確認"_s;
    QTest::newRow("コピー完了 under 削除") << u"削除"_s << u"コピー完了"_s;
    QTest::newRow("無効行 under 入力") << u"入力"_s << u"無効行"_s;
    QTest::newRow("必須入力なし under 行指定") << u"行指定"_s << u"必須入力なし"_s;
    QTest::newRow("完了 under クリア") << u"クリア"_s << u"完了"_s;
    QTest::newRow("メッセージ under 印刷") << u"印刷"_s << u"メッセージ"_s;
    QTest::newRow("チェック under その他") << u"その他"_s << u"チェック"_s;
}

void TestMessages::nothingShown()
{
    QFETCH(QString, category);
    QFETCH(QString, kind);

    ScriptedMessages msgs;
    // Two Yes answers are queued so that a box shown by mistake would be recorded and turn the
    // result true.
    msgs.queue(MsgAnswer::Yes);
    msgs.queue(MsgAnswer::Yes);
    QCOMPARE(ShowMsg(category, kind, u"売上伝票"_s), false);
    // find rather than at: unknown or empty categories such as 保存 are not in the map, and for
    // those only ShowMsg is checked.
    const auto proc = procedures().find(category);
    if (proc != procedures().end()) QCOMPARE(proc->second(kind, u"売上伝票"_s), false);
    // Neither call may record a box.
    QVERIFY(msgs.shown.empty());
}

// The subject is inserted as text, unchanged.
void TestMessages::subjectText_data()
{
    QTest::addColumn<QVariant>("subject");
    QTest::addColumn<QString>("text");

    QTest::newRow("int") << QVariant(12) << u"12"_s;
    QTest::newRow("negative int") << QVariant(-3) << u"-3"_s;
    QTest::newRow("long long") << QVariant(qlonglong(1234567890123)) << u"1234567890123"_s;
    QTest::newRow("double") << QVariant(12.5) << u"12.5"_s;
    // A whole double shows no decimal part: 12.0 gives "12".
    QTest::newRow("whole double") << QVariant(12.0) << u"12"_s;
    // Booleans appear capitalised as True and False.
    QTest::newRow("true") << QVariant(true) << u"True"_s;
    QTest::newRow("false") << QVariant(false) << u"False"_s;
    // Dates appear as year/month/day with month and day padded to two digits, 5 March giving
    // "03/05".
    QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << u"2024/03/05"_s;
    // The test expects raw 125000 to read as 12.5.
    QTest::newRow("currency") << QVariant::fromValue(Currency::fromRaw(125000)) << u"12.5"_s;
    // An empty variant and a null string both give a null text.
    QTest::newRow("empty variant") << QVariant() << QString();
    QTest::newRow("null text") << QVariant(QString()) << QString();
    QTest::newRow("trailing blanks") << QVariant(u"請求書  "_s) << u"請求書  "_s;
    QTest::newRow("full-width blanks") << QVariant(u"　請求書　"_s) << u"　請求書　"_s;
    QTest::newRow("line break") << QVariant(u"一行目\r\n二行目"_s) << u"一行目\r\n二行目"_s;
}

void TestMessages::subjectText()
{
    QFETCH(QVariant, subject);
    QFETCH(QString, text);

    ScriptedMessages msgs;
    // その他/メッセージ shows the subject as the whole text, and 印刷/確認 appends its question with no blank,
    // so both checks use the same expected string.
    ShowMsg(u"その他"_s, u"メッセージ"_s, subject);
    ShowMsg(u"印刷"_s, u"確認"_s, subject);
    QCOMPARE(msgs.shown.size(), size_t(2));
    QCOMPARE(msgs.shown[0].text, text);
    QCOMPARE(msgs.shown[1].text, text + u"を印刷します。よろしいですか"_s);
}

// 登録 and 転記 take their kind as any value and use its text.
void TestMessages::kindAsValue_data()
{
    QTest::addColumn<bool>("transfer");  // 転記 rather than 登録
    QTest::addColumn<QVariant>("kind");
    QTest::addColumn<QString>("text");  // null: nothing shown

    QTest::newRow("登録, kind as text") << false << QVariant(u"確認"_s) << u"12 を登録します。よろしいですか"_s;
    QTest::newRow("登録, kind as UTF-8 literal") << false << QVariant("完了") << u"データ  12 を登録しました。"_s;
    QTest::newRow("転記, kind as text") << true << QVariant(u"確認"_s) << u"12 に転記します。よろしいですか"_s;
    // A number kind matches no kind: nothing is shown and the result is false.
    QTest::newRow("登録, number kind") << false << QVariant(1) << QString();
    QTest::newRow("転記, empty kind") << true << QVariant() << QString();
}

void TestMessages::kindAsValue()
{
    QFETCH(bool, transfer);
    QFETCH(QVariant, kind);
    QFETCH(QString, text);

    ScriptedMessages msgs;
    msgs.queue(MsgAnswer::Yes);
    // The subject is the number 12, which appears as "12" in the text.
    const bool r = transfer ? ShowMsg転記(kind, 12) : ShowMsg登録(kind, 12);
    if (text.isNull()) {
        QVERIFY(msgs.shown.empty());
        QCOMPARE(r, false);
    } else {
        QCOMPARE(msgs.shown.size(), size_t(1));
        QCOMPARE(msgs.shown.front().text, text);
        // The one queued Yes makes a question box give true, while an OK box gives false, so the
        // result matches whether the buttons are YesNo; the 完了 row shows an OK box and gives
        // false.
        QCOMPARE(r, msgs.shown.front().buttons == MsgButtons::YesNo);
    }
}

// The call forms the screens use: plain UTF-8 literals and numbers, and
// QString literals.
void TestMessages::callForms()
{
    ScriptedMessages msgs;
    // Plain UTF-8 literals and an int subject go through the same ShowMsg.
    QCOMPARE(ShowMsg("削除", "伝票完了", 12), false);
    QCOMPARE(ShowMsg("登録", "完了", "商品マスタ"), false);
    // Yes is queued just before the one Yes/No box, so the OK boxes before it run with nothing
    // queued.
    msgs.queue(MsgAnswer::Yes);
    QCOMPARE(ShowMsg(u"削除"_s, u"伝票確認2"_s, u"すべての顧客情報、売上伝票、見積書"_s), true);
    // The 入力 procedure is called directly with char literals.
    QCOMPARE(ShowMsg入力("範囲外", "締日"), false);
    // One record per call, in call order.
    QCOMPARE(msgs.shown.size(), size_t(4));
    QCOMPARE(msgs.shown[0].text, u"伝票 12 を削除しました。"_s);
    QCOMPARE(msgs.shown[1].text, u"データ  商品マスタ を登録しました。"_s);
    QCOMPARE(msgs.shown[2].text, u"すべての顧客情報、売上伝票、見積書 を削除します。よろしいですか"_s);
    QCOMPARE(msgs.shown[3].text, u"締日が指定範囲外です。確認してください"_s);
}

void TestMessages::writeFailure_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("text");

    // The lines are joined with \r\n and the reason follows "理由: ".
    QTest::newRow("sales slip") << u"売上伝票"_s << u"database is locked"_s
                                << u"売上伝票 を保存できませんでした。\r\nデータは変更されていません。\r\n理由: database is locked"_s;
    // An empty reason keeps the "理由: " label with nothing after it.
    QTest::newRow("empty reason") << u"顧客情報"_s << QString()
                                  << u"顧客情報 を保存できませんでした。\r\nデータは変更されていません。\r\n理由: "_s;
}

void TestMessages::writeFailure()
{
    QFETCH(QString, what);
    QFETCH(QString, reason);
    QFETCH(QString, text);

    ScriptedMessages msgs;
    // Only the box is checked, not what the call returns.
    ShowMsg書込失敗(what, reason);
    QCOMPARE(msgs.shown.size(), size_t(1));
    QCOMPARE(msgs.shown.front().title, u"書込みエラー"_s);
    QCOMPARE(msgs.shown.front().text, text);
    QCOMPARE(msgs.shown.front().icon, MsgIcon::Exclamation);
    QCOMPARE(msgs.shown.front().buttons, MsgButtons::Ok);
}

// Runs the tests with a QCoreApplication, without a widget application.
QTEST_GUILESS_MAIN(TestMessages)
#include "tst_messages.moc"
