/*
 * The backup tab of the maintenance screen chooses a folder, listing mounted removable media
 * first, then the folders picked in this run, then an entry that opens a folder dialog. Its
 * buttons save to that folder or read from it (FDDBuckUp, RestoreKT), or copy one file through a
 * choice panel (SaveDataFileToHdd, ReadDataFileFromHdd). Every run goes through runWork, which
 * blocks other input with an application-wide event filter, disables the run buttons, and routes
 * the backup's questions and progress into message boxes, the FddMsg line and the bar with its 中止
 * button. After a successful read the tab emits dataFileReplaced, and reloadAfterDataFileReplaced
 * unloads the other screens and has the company settings read again.
 */
#include "backup_tab.h"

#include "backup.h"
#include "company.h"
#include "main_menu.h"
#include "media.h"
#include "messages.h"
#include "picture_button.h"
#include "screen.h"
#include "shared_state.h"
#include "twips.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// The last combo entry carries empty data, and chosenFolder and folderActivated take empty data to
// mean that no folder is chosen yet.
const QString kPickFolder = QStringLiteral("フォルダを選択...");
const QString kFilter = QStringLiteral("MDB ファイル(*.mdb *.MDB)");
const QString kWarning = QStringLiteral("データの保存と読込みをします。読込みを行うと現在使用中のデータは上書きされます。注意して使用してください。");

// The folders the operator chose in this run of the program, the last first.
QStringList& chosenFolders()
{
    // A function-local static, so the list lasts for the whole process and every BackupTab shares
    // it; askFolder prepends, so the first entry is the newest.
    static QStringList folders;
    return folders;
}

// Texts may carry CRLF line ends; the message boxes get plain \n.
QString plainLines(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// Where the file dialogs open: the first removable medium, else the folder
// chosen last, else the home folder.
QString dialogFolder()
{
    // The mounts are read again on each call, so a medium plugged in after the tab opened is
    // found.
    const QStringList media = removableMediaFolders();
    if (!media.isEmpty()) return media.first();
    if (!chosenFolders().isEmpty()) return chosenFolders().first();
    return QDir::homePath();
}

// Input events that the program's windows do not take while work runs.
bool isInput(QEvent::Type t)
{
    // Close events are not listed here; eventFilter handles them on their own.
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// What a run waits for while its question is shown, for the line beneath it.
QString waitingFor(BackupQuestion kind)
{
    // The default branch covers every other kind, the questions about a medium, which runWork
    // shows with Ok and Cancel.
    switch (kind) {
    case BackupQuestion::DamagedFile:
    case BackupQuestion::UncheckedIndex:
        return QStringLiteral("検査が終わりました。続けるかどうかの返事を待っています。");
    case BackupQuestion::OtherDataFile:
    case BackupQuestion::ReplaceFile:
        return QStringLiteral("置き換えてよいかどうかの返事を待っています。");
    default:  // the questions about a medium
        return QStringLiteral("フロッピーディスクの準備ができるのを待っています。");
    }
}

PictureButton* button(const QString& name, const QString& caption, const QString& picture, QWidget* parent, const QRect& r)
{
    auto* b = new PictureButton(caption, picture, parent);
    b->setObjectName(name);
    b->setGeometry(r);
    return b;
}

QLabel* label(const QString& text, QWidget* parent, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    return l;
}

}  // namespace

BackupTab::BackupTab(QWidget* parent) : QWidget(parent)
{
    // build must come first because refreshFolders fills cmbFDD.
    build();
    refreshFolders();
}

BackupTab::~BackupTab()
{
    // running_ tells whether the application-wide filter is still installed, since only runWork
    // installs it.
    if (running_) qApp->removeEventFilter(this);
}

void BackupTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // During a run cmbFDD is disabled and its choice must not move, so the list is rebuilt only
    // between runs.
    if (!running_) refreshFolders();
}

QSize BackupTab::sizeHint() const { return {tw(10200), tw(6300)}; }

void BackupTab::build()
{
    setFont(pGothic(9));

    // One sentence to a line, left of the screen's buttons at the upper right.
    warning_ = label(QString(kWarning).replace(QStringLiteral("します。"), QStringLiteral("します。\n")).replace(QStringLiteral("されます。"), QStringLiteral("されます。\n")), this, twRect(240, 120, 6900, 860));
    warning_->setObjectName(QStringLiteral("lblWarning"));
    warning_->setWordWrap(true);
    warning_->setStyleSheet(QStringLiteral("color: #C00000;"));
    warning_->setFont(pGothic(10.5, true));

    label(QStringLiteral("フロッピーディスクドライブ"), this, twRect(240, 1160, 2700, 330))->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    cmbFDD = new QComboBox(this);
    cmbFDD->setObjectName(QStringLiteral("cmbFDD"));
    cmbFDD->setGeometry(twRect(2900, 1140, 4200, 360));
    cmbFDD->setEditable(false);
    cmbFDD->installEventFilter(this);
    // activated fires only on the operator's own choice, not on setCurrentIndex from code, so
    // refreshFolders never calls folderActivated.
    connect(cmbFDD, &QComboBox::activated, this, [this](int i) { folderActivated(i); });

    const auto row = [this](const QString& title, int y) {
        auto* f = new QFrame(this);
        f->setFrameShape(QFrame::StyledPanel);
        f->setGeometry(twRect(240, y, 9700, 1400));
        auto* t = label(title, this, twRect(360, y + 60, 1100, 330));
        t->setFont(pGothic(11.25, true));
        return f;
    };
    row(QStringLiteral("保存"), 1680);
    Command7 = button(QStringLiteral("Command7"), QStringLiteral("実行"), QString(), this, twRect(1560, 1800, 1000, 520));
    label(QStringLiteral("フロッピーディスクにデータをコピーする"), this, twRect(2700, 1800, 5000, 520));
    Command9 = button(QStringLiteral("Command9"), QStringLiteral("実行"), QString(), this, twRect(1560, 2440, 1000, 520));
    label(QStringLiteral("ハードディスク、リムーバブルディスクにコピーする"), this, twRect(2700, 2440, 5000, 520));
    row(QStringLiteral("読込む"), 3200);
    Command8 = button(QStringLiteral("Command8"), QStringLiteral("実行"), QString(), this, twRect(1560, 3320, 1000, 520));
    label(QStringLiteral("フロッピーディスクからデータを読み込む"), this, twRect(2700, 3320, 5000, 520));
    Command11 = button(QStringLiteral("Command11"), QStringLiteral("実行"), QString(), this, twRect(1560, 3960, 1000, 520));
    label(QStringLiteral("ハードディスク、リムーバブルディスクから読み込む"), this, twRect(2700, 3960, 5000, 520));

    FddMsg = label(QString(), this, twRect(240, 4800, 9700, 330));
    FddMsg->setObjectName(QStringLiteral("FddMsg"));
    FddMsg->setFont(pGothic(10.5, true));
    FddMsg->hide();
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progressBar"));
    progress_->setGeometry(twRect(240, 5200, 6460, 360));
    progress_->setTextVisible(true);
    progress_->hide();
    cmdStop = button(QStringLiteral("cmdStop"), QStringLiteral("中止"), QString(), this, twRect(6900, 5140, 1480, 480));
    cmdStop->hide();
    // The button only sets a flag; the progress callback returns it, so the work stops at its next
    // progress report.
    connect(cmdStop, &PictureButton::clicked, this, [this] { stopAsked_ = true; });

    // The choice panel of the disk copy, over the right half of the rows.
    CnSelSaveHdd = new QFrame(this);
    CnSelSaveHdd->setObjectName(QStringLiteral("CnSelSaveHdd"));
    CnSelSaveHdd->setFrameShape(QFrame::Panel);
    CnSelSaveHdd->setFrameShadow(QFrame::Raised);
    CnSelSaveHdd->setAutoFillBackground(true);
    // One panel serves both the save and the read copy; showChoice records which one in
    // G.gHddSaveMode.
    CnSelSaveHdd->setGeometry(twRect(7300, 1800, 2500, 2700));
    cmdSaveUsing = button(QStringLiteral("cmdSaveUsing"), QStringLiteral("使用中データ"), QString(), CnSelSaveHdd, twRect(150, 150, 2200, 700));
    cmdSaveHddControlData = button(QStringLiteral("cmdSaveHddControlData"), QStringLiteral("管理データ"), QString(), CnSelSaveHdd,
                                   twRect(150, 980, 2200, 700));
    Command15 = button(QStringLiteral("Command15"), QStringLiteral("キャンセル"), QString(), CnSelSaveHdd, twRect(150, 1810, 2200, 700));
    CnSelSaveHdd->hide();

    cmdHint2 = button(QStringLiteral("cmdHint2"), QString(), QStringLiteral("hint"), this, twRect(9420, 5400, 600, 720));
    cmdHint2->setToolTip(QStringLiteral("ヒント"));
    connect(cmdHint2, &PictureButton::clicked, this, &BackupTab::hintRequested);

    connect(Command7, &PictureButton::clicked, this, [this] { saveToMedia(); });
    connect(Command8, &PictureButton::clicked, this, [this] { restoreFromMedia(); });
    connect(Command9, &PictureButton::clicked, this, [this] { showChoice(true); });
    connect(Command11, &PictureButton::clicked, this, [this] { showChoice(false); });
    connect(cmdSaveUsing, &PictureButton::clicked, this, [this] { copyFile(false); });
    connect(cmdSaveHddControlData, &PictureButton::clicked, this, [this] { copyFile(true); });
    connect(Command15, &PictureButton::clicked, this, [this] { cancelChoice(); });

    setTabOrder(cmbFDD, Command7);
    setTabOrder(Command7, Command9);
    setTabOrder(Command9, Command8);
    setTabOrder(Command8, Command11);
}

QString BackupTab::chosenFolder() const
{
    // The pick entry gives an empty string, and so does an empty combo.
    return cmbFDD->currentIndex() >= 0 ? cmbFDD->currentData().toString() : QString();
}

void BackupTab::refreshFolders()
{
    // The operator's own choice stays; otherwise the first entry (a medium, when one is mounted) is chosen.
    const QString keep = operatorChose_ ? chosenFolder() : QString();
    cmbFDD->clear();
    QStringList offered;
    for (const QString& m : removableMediaFolders()) {
        cmbFDD->addItem(QStringLiteral("%1  （リムーバブルディスク）").arg(QDir::toNativeSeparators(m)), m);
        offered << m;
    }
    for (const QString& f : chosenFolders())
        if (!offered.contains(f)) {
            cmbFDD->addItem(QDir::toNativeSeparators(f), f);
            offered << f;
        }
    cmbFDD->addItem(kPickFolder, QString());
    const int at = keep.isEmpty() ? -1 : cmbFDD->findData(keep);
    // If the kept folder is no longer listed (its medium was removed), the first entry is chosen
    // instead.
    cmbFDD->setCurrentIndex(at >= 0 ? at : 0);
    // shownIndex_ holds the last real choice so that a cancelled folder dialog can put the combo
    // back.
    shownIndex_ = cmbFDD->currentIndex();
}

void BackupTab::folderActivated(int index)
{
    if (index < 0) return;
    if (!cmbFDD->itemData(index).toString().isEmpty()) {
        shownIndex_ = index;
        operatorChose_ = true;
        return;
    }
    // The pick entry was activated and the combo already shows it, so a cancelled dialog restores
    // the previous entry.
    const QString folder = askFolder();
    if (folder.isEmpty()) {
        cmbFDD->setCurrentIndex(shownIndex_);
        return;
    }
    operatorChose_ = true;
    // askFolder has prepended the new folder, so the refreshed list contains it and it can be
    // selected.
    refreshFolders();
    cmbFDD->setCurrentIndex(cmbFDD->findData(folder));
    shownIndex_ = cmbFDD->currentIndex();
}

// The folder dialog; the folder chosen is remembered for the rest of the run.
QString BackupTab::askFolder()
{
    QFileDialog dlg(this, QStringLiteral("保存先・読込元のフォルダを選択"), dialogFolder());
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    const QString folder = QDir::cleanPath(dlg.selectedFiles().first());
    // removeAll followed by prepend moves a folder chosen again to the front without listing it
    // twice.
    chosenFolders().removeAll(folder);
    chosenFolders().prepend(folder);
    return folder;
}

QString BackupTab::folderForRun()
{
    // When the pick entry is current the folder is asked for now; an empty result cancels the run.
    QString folder = chosenFolder();
    if (folder.isEmpty()) {
        folder = askFolder();
        if (folder.isEmpty()) return {};
        operatorChose_ = true;
        refreshFolders();
        cmbFDD->setCurrentIndex(cmbFDD->findData(folder));
        shownIndex_ = cmbFDD->currentIndex();
    }
    return folder;
}

bool BackupTab::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmbFDD && event->type() == QEvent::KeyPress) {
        // The folder is chosen from the list: typing (which would jump to an
        // entry by its first letter) and Delete change nothing.
        auto* k = static_cast<QKeyEvent*>(event);
        // Only printable text and Delete are swallowed; arrow keys and other navigation still open
        // and move through the list.
        if (k->key() == Qt::Key_Delete || (!k->text().isEmpty() && k->text().at(0).isPrint())) return true;
    }
    // While a run is in progress this filter sees the events of every object in the application,
    // not only this tab's.
    if (running_ && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // While work runs only the stop button and the run's own message boxes take input,
        // and no screen closes.
        if (event->type() == QEvent::Close && (w == window() || qobject_cast<Screen*>(w))) {
            event->ignore();
            return true;
        }
        // Modal windows, such as the message boxes that cb.ask opens, still take input, and so
        // does cmdStop.
        if (isInput(event->type()) && w != cmdStop && !w->window()->isModal()) return true;
    }
    return QWidget::eventFilter(watched, event);
}

BackupResult BackupTab::runWork(const std::function<BackupResult(const BackupCallbacks&)>& work)
{
    BackupCallbacks cb;
    // Returns false on No or Cancel; q is taken by reference so that a changed folder reaches the
    // work.
    cb.ask = [this](BackupAsk& q) {
        // Damaged-file questions get a warning icon with Yes and No, the other yes/no questions
        // get a question icon, and the medium questions get a warning icon with Ok and Cancel.
        const bool damaged = q.kind == BackupQuestion::DamagedFile || q.kind == BackupQuestion::UncheckedIndex;
        const bool yesNo = damaged || q.kind == BackupQuestion::OtherDataFile || q.kind == BackupQuestion::ReplaceFile;
        QMessageBox box(yesNo && !damaged ? QMessageBox::Question : QMessageBox::Warning, q.title, plainLines(q.text),
                        yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok | QMessageBox::Cancel, this);
        box.setTextFormat(Qt::PlainText);
        if (yesNo) {
            box.button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
            box.button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
            // No is the default, so Enter alone never continues or replaces anything.
            box.setDefaultButton(QMessageBox::No);
        } else {
            box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
            box.setDefaultButton(QMessageBox::Ok);
        }
        // Beneath the box, what the run waits for; no bar and no 中止 (the box answers for them).
        FddMsg->setText(waitingFor(q.kind));
        FddMsg->show();
        progress_->hide();
        cmdStop->hide();
        const int answer = box.exec();
        if (answer != QMessageBox::Ok && answer != QMessageBox::Yes) return false;
        // The next medium may be mounted at another place than the last one.
        if (!q.folder.isEmpty() && !QFileInfo(q.folder).isDir()) {
            const QStringList media = removableMediaFolders();
            // If no medium is mounted, the folder stays as it was.
            if (!media.isEmpty()) q.folder = media.first();
        }
        return true;
    };
    cb.progress = [this](const BackupProgress& p) {
        if (FddMsg->text() != p.stage) FddMsg->setText(p.stage);
        FddMsg->show();
        progress_->show();
        cmdStop->show();
        if (p.total > 0) {
            progress_->setRange(0, 1000);
            // The bar counts per mille: 3 done of 7 gives 3000/7 = 428; done beyond total is
            // clamped to 1000.
            progress_->setValue(static_cast<int>(std::min<qint64>(1000, p.done * 1000 / p.total)));
        } else {
            // With no known total, the range 0..0 makes the bar a busy indicator.
            progress_->setRange(0, 0);
        }
        // The 20 ms turn of the event loop repaints the window and delivers a click on cmdStop;
        // the filter holds back other input.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return !stopAsked_;
    };

    running_ = true;
    // The flag is cleared at the start of each run so that an earlier stop does not end this one.
    stopAsked_ = false;
    qApp->installEventFilter(this);
    for (QWidget* b : {static_cast<QWidget*>(Command7), static_cast<QWidget*>(Command8), static_cast<QWidget*>(Command9),
                       static_cast<QWidget*>(Command11), static_cast<QWidget*>(cmbFDD)})
        b->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const BackupResult r = work(cb);
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
    // The filter is removed before running_ is cleared and the buttons are enabled again.
    running_ = false;
    for (QWidget* b : {static_cast<QWidget*>(Command7), static_cast<QWidget*>(Command8), static_cast<QWidget*>(Command9),
                       static_cast<QWidget*>(Command11), static_cast<QWidget*>(cmbFDD)})
        b->setEnabled(true);
    FddMsg->hide();
    progress_->hide();
    cmdStop->hide();
    return r;
}

void BackupTab::tellProblem(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void BackupTab::tellResult(const BackupResult& r)
{
    // A question answered Cancel says nothing more; a stop (中止) says what stays as it was.
    if (r.message.isEmpty()) return;
    // Only a Failed status gets a warning icon; every other status is shown as information.
    const bool failed = r.status == BackupStatus::Failed;
    QMessageBox box(failed ? QMessageBox::Warning : QMessageBox::Information, r.title, plainLines(r.message), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void BackupTab::saveToMedia()
{
    if (running_) return;
    CnSelSaveHdd->hide();
    if (G.gDataFile.isEmpty()) {
        tellProblem(QString::fromUtf16(kBackupSaveTitle), QStringLiteral("データファイルが選択されていません。メインメニューでデータを選択してください。"));
        return;
    }
    const QString folder = folderForRun();
    if (folder.isEmpty()) return;
    // The file name is copied before the run, so the work uses the file that was current when it
    // started.
    const QString dataFile = G.gDataFile;
    // This tells the backup whether the folder lies on removable media, as decided by media.h.
    const bool removable = isRemovableFolder(folder);
    tellResult(runWork([&](const BackupCallbacks& cb) { return FDDBuckUp(dataFile, folder, removable, cb); }));
}

void BackupTab::restoreFromMedia()
{
    if (running_) return;
    CnSelSaveHdd->hide();
    if (G.gDataFile.isEmpty()) {
        tellProblem(QString::fromUtf16(kBackupReadTitle), QStringLiteral("データファイルが選択されていません。メインメニューでデータを選択してください。"));
        return;
    }
    const QString folder = folderForRun();
    if (folder.isEmpty()) return;
    const QString dataFile = G.gDataFile;
    const bool removable = isRemovableFolder(folder);
    const BackupResult r = runWork([&](const BackupCallbacks& cb) { return RestoreKT(dataFile, folder, removable, cb); });
    tellResult(r);
    // Only a completed read announces a replaced file; a stop or failure leaves the screens as
    // they are.
    if (r.done()) emit dataFileReplaced();
}

void BackupTab::showChoice(bool save)
{
    if (running_) return;
    // copyFile and cancelChoice read this mode later.
    G.gHddSaveMode = save;
    CnSelSaveHdd->show();
    CnSelSaveHdd->raise();
    cmdSaveUsing->setFocus();
}

void BackupTab::cancelChoice()
{
    CnSelSaveHdd->hide();
    (G.gHddSaveMode ? Command9 : Command11)->setFocus();
}

QString BackupTab::fileDialog(bool save, const QString& title, const QString& folder, const QString& fileName)
{
    QFileDialog dlg(this, title, folder, kFilter);
    if (save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // Replacing an existing file is asked by the copy itself.
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
        dlg.selectFile(fileName);
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

void BackupTab::copyFile(bool mainFile)
{
    CnSelSaveHdd->hide();
    if (running_) return;
    const DbKind kind = mainFile ? DbKind::Main : DbKind::Data;
    const bool save = G.gHddSaveMode;
    // A save copies the main file or the current data file; a read replaces the main file or
    // G.gCopyDataFile.
    const QString current = mainFile ? G.gMainFile : (save ? G.gDataFile : G.gCopyDataFile);
    if (current.isEmpty()) {
        tellProblem(QStringLiteral("データコピー"), QStringLiteral("データファイルが選択されていません。メインメニューでデータを選択してください。"));
        return;
    }
    if (save) {
        // The suggested name is OzkMain.mdb for the main file; otherwise it is G.gCurrentDbName,
        // or the current file's own name when that is empty.
        const QString name = mainFile ? QStringLiteral("OzkMain.mdb")
                                      : (G.gCurrentDbName.isEmpty() ? QFileInfo(current).fileName() : G.gCurrentDbName);
        const QString target = fileDialog(true, QStringLiteral("ファイルの保存..."), dialogFolder(), name);
        if (target.isEmpty()) return;
        const BackupResult r = runWork([&](const BackupCallbacks& cb) { return SaveDataFileToHdd(current, kind, target, cb); });
        // On success ShowMsg reports the target; any other result goes to tellResult, which stays
        // silent when the message is empty.
        if (r.done()) ShowMsg(QStringLiteral("その他"), QStringLiteral("コピー完了"), QDir::toNativeSeparators(target) + QStringLiteral(" に"));
        else tellResult(r);
        return;
    }
    const QString source = fileDialog(false, QStringLiteral("ファイルの読込..."), dialogFolder(), QString());
    if (source.isEmpty()) return;
    const BackupResult r = runWork([&](const BackupCallbacks& cb) { return ReadDataFileFromHdd(source, kind, current, cb); });
    if (r.done()) {
        ShowMsg(QStringLiteral("その他"), QStringLiteral("読込み完了"), QDir::toNativeSeparators(current) + QStringLiteral(" に"));
        emit dataFileReplaced();
    } else {
        tellResult(r);
    }
}

void reloadAfterDataFileReplaced(const QString& keepFormName)
{
    const QString menu = ScreenName::MainMenu;
    QList<Screen*> screens = ScreenRegistry::loaded();
    // The last loaded first, as the menu unloads them.
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        Screen* s = *it;
        if (s->formName() == menu || s->formName() == keepFormName) continue;
        // Unloading one screen may have unloaded others, so membership is checked again before
        // each unload.
        if (!ScreenRegistry::loaded().contains(s)) continue;  // gone with another one
        ScreenRegistry::unload(s);
        // The event loop gets a turn after each unload before the next one starts.
        QCoreApplication::processEvents();
    }
    // The settings held are the replaced file's until they are read again.
    G.g自社情報Loaded = false;
    // When the main menu is loaded it is reactivated; otherwise Load自社情報 reads the settings
    // directly.
    if (auto* m = dynamic_cast<MainMenu*>(ScreenRegistry::find(menu))) m->reactivate();
    else Load自社情報();
}

#include "moc_backup_tab.cpp"
