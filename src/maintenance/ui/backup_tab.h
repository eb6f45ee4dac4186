#pragma once
// The tab "データコピー" of the maintenance screen: the backup of the current
// data file into the archive "ozkdata.lzh" cut into parts (保存 Command7), its
// restore (読込む Command8), and the copy of the current data file or the
// main file to and from another disk (Command9, Command11 with the choice
// panel CnSelSaveHdd). The work is backup.h's; this page gathers the folder
// and the files, asks the questions in real message boxes, shows a progress
// bar while the work runs (the event loop is served all the while: other
// screens repaint and timers run, but no input reaches the program's screens
// except the stop button) and tells how the run ended.
//
// The "drive" of the floppy backup is a folder: cmbFDD offers the removable
// media mounted now first, then the folders chosen before in this run of the
// program, then "フォルダを選択..." (the folder dialog). On removable media
// the backup asks for one medium per part; in any other folder all parts go
// into it at once.
//
// After a restore or a disk copy read in, dataFileReplaced() is emitted: the
// maintenance screen connects it to reloadAfterDataFileReplaced().
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class PictureButton;
struct BackupCallbacks;
struct BackupResult;

class BackupTab : public QWidget {
    Q_OBJECT

public:
    explicit BackupTab(QWidget* parent = nullptr);
    ~BackupTab() override;

    // The folder cmbFDD shows, or empty when none is chosen.
    QString chosenFolder() const;
    // Refills cmbFDD (the media mounted now, the folders chosen before), keeping
    // the chosen folder where it is still offered.
    void refreshFolders();
    // True while a backup, restore or copy runs.
    bool isRunning() const { return running_; }

    // The page's size in pixels as the maintenance screen's tab page gives it.
    QSize sizeHint() const override;

signals:
    // A restore or a disk copy read in has replaced the current data file or
    // the main file on disk.
    void dataFileReplaced();
    // The hint button cmdHint2 was pressed.
    void hintRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The media mounted meanwhile are offered each time the page is shown.
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void saveToMedia();           // Command7: FDDBuckUp
    void restoreFromMedia();      // Command8: RestoreKT
    void showChoice(bool save);   // Command9 (save) / Command11 (read)
    void cancelChoice();          // Command15
    void copyFile(bool mainFile); // cmdSaveUsing / cmdSaveHddControlData
    void folderActivated(int index);
    QString askFolder();
    QString folderForRun();
    QString fileDialog(bool save, const QString& title, const QString& folder, const QString& fileName);
    BackupResult runWork(const std::function<BackupResult(const BackupCallbacks&)>& work);
    void tellResult(const BackupResult& r);
    void tellProblem(const QString& title, const QString& text);

    QComboBox* cmbFDD = nullptr;
    PictureButton* Command7 = nullptr;
    PictureButton* Command8 = nullptr;
    PictureButton* Command9 = nullptr;
    PictureButton* Command11 = nullptr;
    QLabel* FddMsg = nullptr;
    QProgressBar* progress_ = nullptr;
    PictureButton* cmdStop = nullptr;
    QFrame* CnSelSaveHdd = nullptr;
    PictureButton* cmdSaveUsing = nullptr;
    PictureButton* cmdSaveHddControlData = nullptr;
    PictureButton* Command15 = nullptr;
    PictureButton* cmdHint2 = nullptr;
    QLabel* warning_ = nullptr;

    bool running_ = false;
    bool stopAsked_ = false;
    int shownIndex_ = -1;
    bool operatorChose_ = false;  // cmbFDD shows a folder the operator picked  // the cmbFDD entry chosen before "フォルダを選択..."
};

// After a restore or a disk copy read in: every screen but the main menu and
// the screen named keepFormName (the maintenance screen itself) is unloaded,
// and the data-file list and the company settings are read again, as when
// another data file is chosen: the main menu's activation steps when it is
// loaded, otherwise Load自社情報 alone. A file that cannot be read is told to
// the operator there.
void reloadAfterDataFileReplaced(const QString& keepFormName);
