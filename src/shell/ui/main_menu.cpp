#include "main_menu.h"

#include "bound_grid.h"
#include "company.h"
#include "data_folder.h"
#include "hint_editor.h"
#include "inputs.h"
#include "messages.h"
#include "navigation.h"
#include "picture_button.h"
#include "registry.h"
#include "shared_state.h"
#include "twips.h"
#include "write_guard.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

QString g_programDir;
std::function<void(const QUrl&)> g_urlOpener;

QFrame* panel(QWidget* parent, const QString& name, const QRect& r)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    f->setGeometry(r);
    return f;
}

// The banner: the program's name on a calm band; a click opens the help page.
class Banner : public QLabel {
public:
    explicit Banner(QWidget* parent) : QLabel(parent)
    {
        setObjectName(QStringLiteral("Image1"));
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("ヘルプを開きます"));
    }
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(rect().topLeft(), rect().topRight());
        g.setColorAt(0, QColor(0x1f, 0x3a, 0x6e));
        g.setColorAt(1, QColor(0x4a, 0x78, 0xb8));
        p.fillRect(rect(), g);
        p.setPen(Qt::white);
        p.setFont(pGothic(14, true));
        p.drawText(rect().adjusted(tw(240), 0, 0, -tw(180)), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("販売管理OZK"));
        p.setFont(pGothic(9));
        p.drawText(rect().adjusted(tw(240), tw(300), 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("使い方はここをクリック"));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && clicked) clicked();
    }
};

}  // namespace

void MainMenu::setProgramDir(const QString& dir) { g_programDir = dir; }

QString MainMenu::programDir()
{
    return g_programDir.isEmpty() ? QCoreApplication::applicationDirPath() : g_programDir;
}

void MainMenu::setUrlOpener(std::function<void(const QUrl&)> opener) { g_urlOpener = std::move(opener); }

MainMenu::MainMenu() : Screen(QString::fromUtf16(kMainMenuName))
{
    // Two leading blanks and 32 after, as the menu has always shown.
    setWindowTitle(QStringLiteral("  メインメニュー") + QString(32, QLatin1Char(' ')));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    setSizeTwips(6180, 5385);
    build();
}

void MainMenu::build()
{
    auto* face = panel(this, QStringLiteral("ImFrame3D1"), QRect(0, 0, width(), height()));

    auto* titleFrame = panel(face, QStringLiteral("ImFrame3D10"), twRect(135, 165, 3555, 450));
    Label1 = new QLabel(titleFrame);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(pGothic(14.25, true));
    Label1->setStyleSheet(QStringLiteral("color: #000080;"));
    Label1->setAlignment(Qt::AlignCenter);

    struct Def {
        const char16_t* control;
        const char16_t* caption;
        const char* icon;
        const char16_t* form;  // empty: not a screen button
    };
    // Button panels: position, button size, rows of buttons.
    auto addButtons = [&](const QString& frameName, int x, int y, int bw, int bh, const QList<QList<Def>>& rows) {
        int widest = 0;
        for (const auto& r : rows) widest = std::max(widest, int(r.size()) * bw);
        auto* f = panel(face, frameName, twRect(x, y, widest + 90, int(rows.size()) * bh + 90));
        for (int ri = 0; ri < rows.size(); ++ri) {
            for (int ci = 0; ci < rows[ri].size(); ++ci) {
                const Def& d = rows[ri][ci];
                auto* b = new PictureButton(QString::fromUtf16(d.caption), QString::fromLatin1(d.icon), f);
                b->setObjectName(QString::fromUtf16(d.control));
                b->setGeometry(twRect(45 + ci * bw, 45 + ri * bh, bw, bh));
                if (QString::fromUtf16(d.caption) == QStringLiteral("自社情報")) b->setFont(pGothic(9.75));
                const QString form = QString::fromUtf16(d.form);
                if (!form.isEmpty()) {
                    screenButtons_.append({b, form});
                    connect(b, &PictureButton::clicked, this, [this, form] { openScreen(form); });
                }
            }
        }
        return f;
    };

    const int bw = 1140, bh = 885;
    addButtons(QStringLiteral("ImFrame3D2"), 135, 720, bw, bh,
               {{{u"cmd売上伝票", u"売上伝票", "slip", u"Uden"},
                 {u"cmd見積", u"見積", "estimate", u"Mitumori"},
                 {u"Command1", u"入金", "payment", u"Nden"}}});
    addButtons(QStringLiteral("ImFrame3D3"), 135, 1755, bw, bh,
               {{{u"Command3", u"売上一覧", "list", u"UriageList"},
                 {u"Command2", u"見積一覧", "list", u"MitumoriList"},
                 {u"Command10", u"入金一覧", "list", u"NyukinList"}}});
    addButtons(QStringLiteral("ImFrame3D4"), 150, 2790, bw, bh,
               {{{u"Command7", u"顧客情報", "customer", u"Kokyaku"},
                 {u"Command6", u"商品情報", "product", u"syohin"},
                 {u"Command4", u"請求一覧", "list", u"SeikyuList"}}});
    auto* right = addButtons(QStringLiteral("ImFrame3D5"), 3765, 720, 750, bh,
                             {{{u"Command9", u"戻る", "back", u""}, {u"cmd閉じる", u"終了", "exit", u""}},
                              {{u"Command11", u"保守", "maintenance", u"Hosyu"},
                               {u"cmdHint", u"ヒント", "hint", u""},
                               {u"cmdMEMO", u"メモ", "memo", u""}}});
    // The upper row has two wider buttons over the three of the lower row.
    const int upperW = (3 * 750) / 2;
    if (auto* b = right->findChild<PictureButton*>(QStringLiteral("Command9"))) b->setGeometry(twRect(45, 45, upperW, bh));
    if (auto* b = right->findChild<PictureButton*>(QStringLiteral("cmd閉じる")))
        b->setGeometry(twRect(45 + upperW, 45, upperW, bh));
    addButtons(QStringLiteral("ImFrame3D7"), 3765, 2790, upperW, bh,
               {{{u"Command5", u"コード表", "code", u"CodeMaster"}, {u"Command8", u"自社情報", "company", u"JisyaInfo"}}});

    auto* box = panel(face, QStringLiteral("imContainer3D1"), twRect(180, 3840, 5835, 540));
    auto* Label2 = new QLabel(QStringLiteral("データ名称"), box);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twRect(120, 120, 1200, 300));
    cmbデータ選択 = new ComboBox(box);
    cmbデータ選択->setObjectName(QStringLiteral("cmbデータ選択"));
    cmbデータ選択->setListOnly(true);
    cmbデータ選択->setGeometry(twRect(1380, 90, 4300, 360));
    connect(cmbデータ選択, &ComboBox::textChangedByOperator, this, [this] { ChangeDB(); });

    auto* banner = new Banner(face);
    banner->setGeometry(twRect(300, 4500, 5580, 720));
    banner->clicked = [this] {
        const QUrl url = QUrl::fromLocalFile(G.gAppDir + QStringLiteral("help/index.html"));
        if (g_urlOpener) g_urlOpener(url);
        else QDesktopServices::openUrl(url);
    };

    connect(button(QStringLiteral("Command9")), &PictureButton::clicked, this, [this] { back(); });
    connect(button(QStringLiteral("cmd閉じる")), &PictureButton::clicked, this, [this] { ScreenRegistry::unload(this); });
    connect(button(QStringLiteral("cmdHint")), &PictureButton::clicked, this,
            [this] { ShowHint(this, QStringLiteral("cmdHint")); });
    connect(button(QStringLiteral("cmdMEMO")), &PictureButton::clicked, this,
            [this] { ShowHint(this, QStringLiteral("cmdMEMO"), QStringLiteral("メモ")); });
}

PictureButton* MainMenu::button(const QString& controlName) const
{
    return findChild<PictureButton*>(controlName);
}

void MainMenu::refreshButtons()
{
    // A screen that the program does not have yet keeps its button disabled.
    for (const auto& [b, form] : screenButtons_) b->setEnabled(ScreenRegistry::isRegistered(form));
}

void MainMenu::openScreen(const QString& formName)
{
    if (!ScreenRegistry::isRegistered(formName)) return;
    // A working screen needs the company settings of the current data file;
    // when they are not loaded (the file could not be read, or another file
    // was chosen) they are read first, and the screen does not open on a
    // file that cannot be read. The maintenance screen opens regardless: it
    // is where another data file is made or chosen.
    if (formName != QStringLiteral("Hosyu") && !自社情報Loaded()) {
        if (G.gDataFile.isEmpty()) {
            ShowMsgデータ未選択(cmbデータ選択->count() == 0);
            return;
        }
        if (!Load自社情報()) return;
    }
    OpenForm(this, formName);
}

void MainMenu::back()
{
    if (ScreenRegistry::count() < 2) return;
    const auto r = StackForm(QStringLiteral("POP"), this);
    if (r && *r) ScreenRegistry::unload(this);
}

void MainMenu::onLoad()
{
    G.gCrLf = QStringLiteral("\r\n");
    const ProgramFolders f = resolveFolders(programDir());
    G.gDataDir = f.dataDir;
    G.gAppDir = f.appDir;
    G.gYubinFile = f.yubinFile;
}

void MainMenu::onActivate()
{
    if (G.gEdition == QStringLiteral("ピコット")) {
        Label1->setText(QStringLiteral("販売管理OZK ゾルテピコット Ver1.00"));
        Label1->parentWidget()->resize(tw(4800), tw(450));
        Label1->setGeometry(twRect(75, 45, 4650, 360));
    } else {
        Label1->setText(QStringLiteral("販売管理OZK Ver 1.11"));
        Label1->parentWidget()->resize(tw(3400), tw(450));
        Label1->setGeometry(twRect(140, 45, 3120, 360));
    }
    G.gMainFile = G.gDataDir + QString::fromUtf16(kMainFileName);
    QString name;
    const bool listed = ReadDbNameSet(name);
    // Without a chosen file the data-file paths stay empty (never the bare
    // folder), and nothing can be saved until one is chosen.
    const QString dataFile = name.isEmpty() ? QString() : G.gDataDir + name;
    G.gDataFile = G.gCopyDataFile = G.gHintDataFile = dataFile;
    G.gWorkFile = G.gDataDir + QString::fromUtf16(kWorkFileName);
    G.gOrgDataFile = G.gDataDir + QString::fromUtf16(kOrgDataFileName);
    refreshButtons();
    if (!name.isEmpty()) {
        Load自社情報();  // tells the operator when the data file cannot be read
    } else {
        resetCompanySettings();
        if (listed) ShowMsgデータ未選択(cmbデータ選択->count() == 0);
    }
}

// Shows the line of the file under its title, else the title alone (a
// title no line holds).
void MainMenu::showChoice(const QString& file, const QString& title)
{
    const int line = cmbデータ選択->findData(file);
    if (line >= 0 && cmbデータ選択->itemText(line) == title) cmbデータ選択->setCurrentIndex(line);
    else cmbデータ選択->setText(title, false);
}

bool MainMenu::ReadDbNameSet(QString& name)
{
    cmbデータ選択->clear();
    shownTitle_.clear();
    DataFileListing listing;
    if (!RunRead(QStringLiteral("メインファイル ") + QString::fromUtf16(kMainFileName),
                 [&] { listing = ReadDataFileListing(G.gMainFile); }))
        return false;  // the list stays empty and nothing is chosen
    // Each title carries its file name: two files of one title are both
    // reachable, each by its own line.
    for (const auto& f : listing.files)
        if (!f.title.isNull()) cmbデータ選択->addItem(f.title, f.fileName);
    if (!listing.current) return true;

    if (!listing.current->first.isEmpty()) {
        showChoice(listing.current->first, listing.current->second);
        name = listing.current->first;
    } else {
        // CurrentMDB names no file: the first registered file is used, and
        // after the first activation the choice is recorded at once.
        const QString title = listing.files.isEmpty() ? QString() : listing.files.first().title;
        const QString file = listing.files.isEmpty() ? QString() : listing.files.first().fileName;
        showChoice(file, title);
        name = file;
        if (G.gSkipChangeDB && !file.isEmpty())
            RunWrite(QStringLiteral("データの選択"), [&] { RecordCurrentDataFile(G.gMainFile, file, title); });
    }
    // Every later change of the list is the operator's own choice.
    G.gSkipChangeDB = true;
    G.gCurrentDbName = name;
    G.gCurrentDbTitle = cmbデータ選択->text();
    shownTitle_ = G.gCurrentDbTitle;
    return true;
}

void MainMenu::ChangeDB()
{
    const QString title = cmbデータ選択->text();
    const int line = cmbデータ選択->currentIndex();
    // The file of the line chosen; a title set from code outside the list
    // is looked up by its text.
    const QString lineFile = line >= 0 ? cmbデータ選択->itemData(line).toString() : QString();
    // The file already in use picked again changes nothing: the screens
    // stay open with what they hold.
    if (title.isEmpty() || (lineFile.isEmpty() ? title == shownTitle_ : lineFile == G.gCurrentDbName)) return;
    // The registry is read again: the line's file must still be registered
    // under its title.
    std::optional<QString> found;
    const bool read = RunRead(QStringLiteral("メインファイル ") + QString::fromUtf16(kMainFileName), [&] {
        if (lineFile.isEmpty()) {
            found = FindDataFileByTitle(G.gMainFile, title);
            return;
        }
        for (const auto& f : ReadDataFileListing(G.gMainFile).files)
            if (f.fileName == lineFile && f.title == title) found = lineFile;
    });
    if (read && !found) ShowMsgデータ名称なし(title);
    // The choice is switched only once it is recorded; otherwise the line
    // shown before stays, and nothing is closed.
    if (!read || !found
        || !RunWrite(QStringLiteral("データの選択"), [&] { RecordCurrentDataFile(G.gMainFile, *found, title); })) {
        showChoice(G.gCurrentDbName, shownTitle_);
        return;
    }
    G.gCurrentDbName = *found;
    G.gCurrentDbTitle = title;
    shownTitle_ = title;
    G.gDataFile = G.gCopyDataFile = G.gHintDataFile = G.gDataDir + *found;
    // The settings held are the previous file's: nothing is saved with them
    // until the new file's are read (at the menu's next activation, or
    // before a screen opens).
    G.g自社情報Loaded = false;
    ScreenRegistry::unloadAllExcept(objectName());
}

void MainMenu::onUnload()
{
    const QString title = cmbデータ選択->text();
    if (title.isEmpty()) return;  // nothing recorded; the other screens stay
    RunWrite(QStringLiteral("データの選択"), [&] { RecordCurrentDataFile(G.gMainFile, G.gCurrentDbName, title); });
    ScreenRegistry::unloadAllExcept(objectName());
}

void registerShellScreens()
{
    // Every grid tells the operator when its rows cannot be written or read.
    BoundGrid::setWriteFailureReporter([](const QString& what, const QString& reason) { ShowMsg書込失敗(what, reason); });
    BoundGrid::setReadFailureReporter([](const QString& what, const DbError& e) { TellReadFailure(what, e); });
    // A read that fails within a step of reads is told with the step's others.
    BoundGrid::setReadFailureCollector([](const QString& what, const DbError& e) {
        ReadStep* step = ReadStep::current();
        if (step) step->failed(what, e);
        return step != nullptr;
    });
    ScreenRegistry::registerScreen(QString::fromUtf16(kMainMenuName), [] { return new MainMenu; });
    ScreenRegistry::registerScreen(QString::fromUtf16(kHintName), [] { return new HintEditor; });
}
