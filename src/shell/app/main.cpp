#include "data_folder.h"
#include "db.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const ProgramFolders folders = resolveFolders(QCoreApplication::applicationDirPath());
    try {
        prepareDataFolder(folders.dataDir);
    } catch (const DbError& e) {
        QMessageBox::critical(nullptr, QStringLiteral("起動エラー"),
                              QStringLiteral("データフォルダを準備できません。\r\n理由: ") + e.reason());
        return 1;
    }
    return 0;
}
