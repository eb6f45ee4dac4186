#pragma once
// The print preview window: one page at a time on a grey desk, with page
// navigation, zoom and a print button (printer dialog first). It keeps the
// pages it shows, so the layout that made them may be released while the
// window stays open; it deletes itself when closed.
//
// Keys: PageDown / PageUp next and previous page, Ctrl+Home / Ctrl+End first
// and last page, Ctrl++ / Ctrl+- zoom, Ctrl+P print, Esc close.
#include "report_document.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    explicit ReportPreview(std::shared_ptr<const ReportDocument> doc, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const ReportDocument& document() const { return *doc_; }
    int currentPage() const { return page_; }   // from 0
    int pageCount() const { return doc_->pageCount(); }
    void goToPage(int index);

    // Zoom: 1.0 shows the paper at its real size on the screen.
    double zoom() const { return zoom_; }
    void setZoom(double z);
    void fitWholePage();
    void fitPageWidth();

    // Prints the pages after the printer dialog; false when cancelled or
    // not printed (the operator is told why).
    bool printPages();

signals:
    void pageChanged(int index);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum class Fit { None, WholePage, PageWidth };
    void applyFit();
    void refresh();
    void zoomStep(int direction);

    std::shared_ptr<const ReportDocument> doc_;
    std::unique_ptr<QPrinter> printer_;
    int page_ = 0;
    double zoom_ = 1.0;
    Fit fit_ = Fit::PageWidth;
    class PageView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPushButton* first_ = nullptr;
    QPushButton* prev_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* last_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
};
