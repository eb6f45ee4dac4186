// Writes the slip-paper words and the products' pictures into a program
// folder: "slip-paper.json" and "<model code>D.png" for every product the
// program knows. Run by the build for the program's own folder.
#include "paper_pictures.h"
#include "slip_paper_texts.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    // Drawing text needs a GUI application for its fonts, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: ozk_paper_files <program folder>\n";
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        err << "cannot make " << dir << "\n";
        return 1;
    }
    const SlipPaperTexts texts = builtInSlipPaperTexts();
    QFile json(QDir(dir).filePath(QString::fromUtf16(kSlipPaperTextsFile)));
    if (!json.open(QIODevice::WriteOnly | QIODevice::Truncate) || json.write(slipPaperTextsJson(texts)) < 0) {
        err << json.fileName() << ": " << json.errorString() << "\n";
        return 1;
    }
    for (const PaperProduct& p : texts.products) {
        const QString file = paperPictureFile(dir, p.model);
        if (!drawPaperPicture(p).save(file, "PNG")) {
            err << "cannot write " << file << "\n";
            return 1;
        }
    }
    return 0;
}
