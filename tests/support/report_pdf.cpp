// Reading PDF files back for the report tests.
#include "report_pdf.h"

#include <QProcess>
#include <QXmlStreamReader>

// Empty when pdftotext cannot be run or the file cannot be read; `error`
// then says why.
std::vector<PdfWord> pdfWords(const QString& path, QString* error)
{
    std::vector<PdfWord> out;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error) *error = QStringLiteral("pdftotext failed: ") + p.errorString() + QString::fromLocal8Bit(p.readAllStandardError());
        return out;
    }
    QXmlStreamReader xml(p.readAllStandardOutput());
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("page")) {
            ++page;
        } else if (xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            PdfWord w;
            w.page = page;
            w.xMin = a.value(QLatin1String("xMin")).toDouble();
            w.yMin = a.value(QLatin1String("yMin")).toDouble();
            w.xMax = a.value(QLatin1String("xMax")).toDouble();
            w.yMax = a.value(QLatin1String("yMax")).toDouble();
            w.text = xml.readElementText();
            out.push_back(w);
        }
    }
    if (xml.hasError() && error) *error = xml.errorString();
    return out;
}

// The size of every page in points, as pdftotext sees them (empty when it
// cannot read the file).
std::vector<QSizeF> pdfPages(const QString& path)
{
    std::vector<QSizeF> out;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return out;
    QXmlStreamReader xml(p.readAllStandardOutput());
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("page"))
            out.emplace_back(xml.attributes().value(QLatin1String("width")).toDouble(),
                             xml.attributes().value(QLatin1String("height")).toDouble());
    return out;
}
