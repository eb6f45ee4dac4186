#pragma once
// The program's folders and the files of its data folder.
//
// The data folder is "data/" in the program folder. When the marker file
// "vbqdevelop.txt" lies in the program folder, fixed development folders
// (chosen when the program is built) are used instead.
//
// On the first start the data folder does not exist yet: the program creates
// it with the main file (slots and the current choice), the work file, the
// template and one data file made from the template, so that a new user can
// start at once.
#include <QString>

inline constexpr const char16_t* kMainFileName = u"OzkMain.mdb";
inline constexpr const char16_t* kWorkFileName = u"OzkWork.mdb";
inline constexpr const char16_t* kOrgDataFileName = u"OzkOrgData.mdb";
inline constexpr const char16_t* kYubinFileName = u"yubin.mdb";
inline constexpr const char16_t* kDevMarkerName = u"vbqdevelop.txt";
// Lies in the data folder while a run of the program uses the work file
// (WorkFileInUse); hidden, as the lock of the running copy is.
inline constexpr const char16_t* kWorkInUseName = u".ozk-work-in-use";
// Slots of the data-file registry that a new main file ships with.
inline constexpr int kDataSlots = 10;

struct ProgramFolders {
    QString appDir;     // ends in "/"
    QString dataDir;    // ends in "/"
    QString yubinFile;
};

// The folders for a program folder, by the marker rule above.
ProgramFolders resolveFolders(const QString& programDir);

// Makes sure the data folder can be used. A folder that holds the main file
// is set up: only the work file (scratch rows) is made again, when it is
// missing, damaged (its pages are read through at every start) or one of a
// newer version of the program, or when
// a run that did not end (see WorkFileInUse) or a write's journal beside it
// may have left it half written. A folder without the main file (missing, new, holding
// only the postal database, or left half set up by an interrupted start) is
// completed from what is missing: the work file, the template and a first
// data file are made where missing (data files found are kept and
// registered in their slots), then the main file. New files are built aside
// in the folder and moved in one by one, the main file last; when a move
// fails the files moved so far are taken out again, so the folder is either
// set up or as it was. Leftovers of an interrupted start are removed.
// Existing data files and templates are never replaced. Throws DbError with
// the reason when something cannot be made.
void prepareDataFolder(const QString& dataDir);

// The program's run marked in the data folder from construction to
// destruction (kWorkInUseName). A run that ends normally leaves a new work
// file (its scratch rows are not kept, and damage the run met in the old
// one goes with them), then takes the mark away; after one that did not (a
// crash, a power cut, the process killed), the next start finds the mark
// and makes the work file again, since the run may have left it half
// written. Throws DbError when the mark cannot be made.
class WorkFileInUse {
public:
    explicit WorkFileInUse(const QString& dataDir);
    ~WorkFileInUse();
    WorkFileInUse(const WorkFileInUse&) = delete;
    WorkFileInUse& operator=(const WorkFileInUse&) = delete;

private:
    QString dataDir_;
    QString path_;
};

// The name a data file of slot fno gets: "OzkData" + fno + ".mdb".
QString dataFileNameForSlot(int fno);

// Copies the template to a new data file. Fails (DbError) when the target
// exists or the template is missing or not a data file; never leaves a
// partial file behind.
void createDataFileFromTemplate(const QString& templatePath, const QString& targetPath);

// Creates a new template file with its tables and starting rows.
void createTemplateFile(const QString& path);
