/*
 * Shows and edits the hint text stored for one control of one screen, a tool window with five
 * picture buttons and a text box. onLoad copies the target form name, title and control name from
 * the shared G state into labels, then ReadHint loads the text. Those labels are the key for every
 * later read, store and delete, and an empty form or control name makes each of them do nothing.
 * readFailed_, set by the last read, gates storing and deleting. The edit button's back colour is
 * the only record of whether the text box is editable.
 */
#include "hint_editor.h"

#include "code_helpers.h"
#include "hints.h"
#include "messages.h"
#include "navigation.h"
#include "picture_button.h"
#include "shared_state.h"
#include "twips.h"
#include "write_guard.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>

namespace {
// These two colours also serve as the edit state: kReadOnlyColour on cmd編集 means the text is
// read-only.
const QColor kReadOnlyColour(0xC0, 0xC0, 0xC0);
const QColor kEditColour(0xE0, 0xE0, 0xE0);
}  // namespace

HintEditor::HintEditor() : Screen(QString::fromUtf16(kHintName))
{
    setWindowTitle(QStringLiteral("ヒント") + QString(7, QLatin1Char(' ')));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setSizeTwips(6660, 5580);

    auto* buttons = new QFrame(this);
    buttons->setObjectName(QStringLiteral("FrameButtons"));
    buttons->setFrameShape(QFrame::Panel);
    buttons->setFrameShadow(QFrame::Raised);
    buttons->setGeometry(twRect(60, 60, 3900, 900));
    buttons->setAutoFillBackground(true);
    QPalette pal = buttons->palette();
    pal.setColor(QPalette::Window, kReadOnlyColour);
    buttons->setPalette(pal);

    struct Def { const char16_t* name; const char16_t* caption; const char* icon; };
    // Five buttons, each 750 twips wide and stepped 765 apart, start at x = 45, 810, 1575, 2340
    // and 3105. The last ends at 3855, inside the 3900-twip frame.
    const Def defs[] = {{u"cmd編集", u"編集", "edit"}, {u"cmd登録", u"登録", "save"}, {u"cmd削除", u"削除", "delete"},
                        {u"cmdクリア", u"クリア", "clear"}, {u"cmd閉じる", u"閉じる", "close"}};
    int x = 45;
    // The buttons are kept by object name so the connections below can reach the ones without a
    // field.
    QHash<QString, PictureButton*> made;
    for (const Def& d : defs) {
        auto* b = new PictureButton(QString::fromUtf16(d.caption), QString::fromLatin1(d.icon), buttons);
        b->setObjectName(QString::fromUtf16(d.name));
        b->setFont(pGothic(9));
        b->setGeometry(twRect(x, 45, 750, 810));
        made.insert(b->objectName(), b);
        x += 765;
    }
    cmd編集 = made.value(QStringLiteral("cmd編集"));
    cmd編集->setToolTip(QStringLiteral("前伝票"));
    // The colour starts as read-only to match setReadOnly(true) on the text box.
    cmd編集->setBackColor(kReadOnlyColour);

    auto* labels = new QFrame(this);
    labels->setObjectName(QStringLiteral("FrameLabels"));
    labels->setFrameShape(QFrame::Panel);
    labels->setFrameShadow(QFrame::Sunken);
    labels->setGeometry(twRect(4020, 60, 2520, 900));
    auto* Label1 = new QLabel(QStringLiteral("機能名"), labels);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twRect(60, 40, 900, 260));
    lblFormTitle = new QLabel(labels);
    lblFormTitle->setObjectName(QStringLiteral("lblFormTitle"));
    lblFormTitle->setAlignment(Qt::AlignCenter);
    lblFormTitle->setFont(pGothic(11.25, true));
    lblFormTitle->setGeometry(twRect(60, 300, 2400, 300));
    lblFormName = new QLabel(labels);
    lblFormName->setObjectName(QStringLiteral("lblFormName"));
    lblFormName->setGeometry(twRect(60, 600, 1200, 260));
    lblCtlName = new QLabel(labels);
    lblCtlName->setObjectName(QStringLiteral("lblCtlName"));
    lblCtlName->setGeometry(twRect(1260, 600, 1200, 260));

    txtContents = new QPlainTextEdit(this);
    txtContents->setObjectName(QStringLiteral("txtContents"));
    txtContents->setGeometry(twRect(60, 1050, 6405, 4275));
    txtContents->setReadOnly(true);

    connect(cmd編集, &PictureButton::clicked, this, [this] { toggleEdit(); });
    connect(made.value(QStringLiteral("cmd登録")), &PictureButton::clicked, this, [this] {
        // The refusal is checked before the confirmation, so the operator is not asked to confirm
        // a save that will be refused.
        if (refuseAfterFailedRead()) return;
        if (!ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), QStringLiteral("ヒント"))) return;
        // EntryHint also counts empty names as success, so 完了 shows then too, though nothing was
        // written.
        if (EntryHint()) ShowMsg(QStringLiteral("登録"), QStringLiteral("完了"), QStringLiteral("ヒント"));
    });
    connect(made.value(QStringLiteral("cmd削除")), &PictureButton::clicked, this, [this] {
        if (refuseAfterFailedRead()) return;
        if (!ShowMsg(QStringLiteral("削除"), QStringLiteral("確認"), QStringLiteral("ヒント"))) return;
        if (Deleteヒント()) ShowMsg(QStringLiteral("削除"), QStringLiteral("完了"), QStringLiteral("ヒント"));
    });
    // クリア empties only the editor; the stored text stays until 登録 or 削除.
    connect(made.value(QStringLiteral("cmdクリア")), &PictureButton::clicked, this, [this] { txtContents->clear(); });
    connect(made.value(QStringLiteral("cmd閉じる")), &PictureButton::clicked, this, [this] { ScreenRegistry::unload(this); });
}

QString HintEditor::formNameShown() const { return lblFormName->text(); }
QString HintEditor::ctlNameShown() const { return lblCtlName->text(); }

void HintEditor::onLoad()
{
    lblFormName->setText(G.gHintFormName);
    // When CutStr gives no value, the title label is left blank.
    lblFormTitle->setText(CutStr(G.gHintFormTitle, QStringLiteral(" "), 2).value_or(QString()));
    lblCtlName->setText(G.gHintCtlName);
    ReadHint();
    txtContents->setFocus();
}

void HintEditor::ReadHint()
{
    // Returning here leaves readFailed_ as it was.
    if (lblFormName->text().isEmpty() || lblCtlName->text().isEmpty()) return;
    std::optional<QString> text;
    // A successful read resets readFailed_ to false, so storing and deleting are allowed again.
    readFailed_ = !RunRead(QStringLiteral("ヒント"), [&] {
        text = ReadHintText(G.gHintDataFile, lblFormName->text(), lblCtlName->text());
    });
    // On a failed read, text stays empty and the editor keeps what it held.
    if (text) txtContents->setPlainText(*text);
}

bool HintEditor::refuseAfterFailedRead()
{
    if (!readFailed_) return false;
    ShowMsg読込失敗保存不可(QStringLiteral("ヒント"));
    return true;
}

bool HintEditor::EntryHint()
{
    if (refuseAfterFailedRead()) return false;
    // Without a form or control name there is no key, so this returns true with nothing written.
    if (lblFormName->text().isEmpty() || lblCtlName->text().isEmpty()) return true;
    return RunWrite(QStringLiteral("ヒント"), [&] {
        StoreHintText(G.gHintDataFile, lblFormName->text(), lblCtlName->text(), lblFormTitle->text(),
                      txtContents->toPlainText());
    });
}

bool HintEditor::Deleteヒント()
{
    if (refuseAfterFailedRead()) return false;
    if (lblFormName->text().isEmpty() || lblCtlName->text().isEmpty()) return true;
    const bool ok = RunWrite(QStringLiteral("ヒント"),
                             [&] { DeleteHintText(G.gHintDataFile, lblFormName->text(), lblCtlName->text()); });
    // The editor is cleared only after the stored text was deleted.
    if (ok) txtContents->clear();
    return ok;
}

void HintEditor::toggleEdit()
{
    // A read-only colour means this click switches to editing, and the other colour switches back.
    const bool editable = cmd編集->backColor() == kReadOnlyColour;
    txtContents->setReadOnly(!editable);
    cmd編集->setBackColor(editable ? kEditColour : kReadOnlyColour);
    txtContents->setFocus();
}
