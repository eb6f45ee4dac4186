#pragma once
// The program's folders and the files of its data folder.
//
// The data folder is "data/" in the program folder. When the marker file
// "vbqdevelop.txt" lies in the program folder, fixed development folders
// (chosen when the program is built) are used instead.
//
// On the first start the data folder does not exist yet: the program creates
// it whole with the main file (slots and the current choice), the work file,
// the template and one data file made from the template, so that a new user
// can start at once.
#include <QString>

inline constexpr const char16_t* kMainFileName = u"OzkMain.mdb";
inline constexpr const char16_t* kWorkFileName = u"OzkWork.mdb";
inline constexpr const char16_t* kOrgDataFileName = u"OzkOrgData.mdb";
inline constexpr const char16_t* kYubinFileName = u"yubin.mdb";
inline constexpr const char16_t* kDevMarkerName = u"vbqdevelop.txt";
// Slots of the data-file registry that a new main file ships with.
inline constexpr int kDataSlots = 10;

struct ProgramFolders {
    QString appDir;     // ends in "/"
    QString dataDir;    // ends in "/"
    QString yubinFile;
};

// The folders for a program folder, by the marker rule above.
ProgramFolders resolveFolders(const QString& programDir);

// Makes sure the data folder can be used: sets it up when it is missing or
// holds none of the program's files yet (only the postal database, say),
// and makes a new work file when only that is missing (it holds nothing but
// scratch rows). Existing files are never replaced. Throws
// DbError with the reason when something cannot be created; a half-made
// folder is removed again.
void prepareDataFolder(const QString& dataDir);

// The name a data file of slot fno gets: "OzkData" + fno + ".mdb".
QString dataFileNameForSlot(int fno);

// Copies the template to a new data file. Fails (DbError) when the target
// exists or the template is missing or not a data file; never leaves a
// partial file behind.
void createDataFileFromTemplate(const QString& templatePath, const QString& targetPath);

// Creates a new template file with its tables and starting rows.
void createTemplateFile(const QString& path);
