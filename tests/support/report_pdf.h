#pragma once
// Reads back what a PDF file shows, through poppler's pdftotext -bbox: every
// word with its page and its box in points (1/72 inch) from the page's top
// left corner. Shared by the report tests.
#include <QSizeF>
#include <QString>

#include <vector>

struct PdfWord {
    int page = 0;  // from 1
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// Empty when pdftotext cannot be run or the file cannot be read; `error`
// then says why.
std::vector<PdfWord> pdfWords(const QString& path, QString* error);
// The size of each page, in points.
std::vector<QSizeF> pdfPages(const QString& path);
