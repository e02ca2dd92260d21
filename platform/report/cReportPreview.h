#pragma once
// The report on screen: a non-modal dialog with the pages, page navigation,
// zoom, a group outline, Print, Export PDF and Export HTML, each shown as
// the report control's window options say (1 Print, 2 Export, 3 zoom,
// 4 starting zoom: 2 = page width, 5 navigation, 6 group outline).
#include "platform/report/cReportDocument.h"

#include <QDialog>
#include <QVariant>
#include <functional>
#include <map>

class QComboBox;
class QLabel;
class QListWidget;
class QPrinter;
class QPushButton;
class QScrollArea;

class cReportPreview : public QDialog {
    Q_OBJECT
public:
    cReportPreview(cReportDocument document, const std::map<int, QVariant>& options, QPrinter* printer,
                   QWidget* owner);

    int PageCount() const { return int(m_pages.size()); }
    int CurrentPage() const { return m_page; }
    void ShowPage(int page);
    // Zoom in percent; 0 = page width.
    void SetZoom(int percent);
    // Print to the window's printer; Export to a file (chosen in a dialog when empty).
    bool PrintReport(QString* error = nullptr);
    bool ExportPdf(const QString& path = QString(), QString* error = nullptr);
    bool ExportHtml(const QString& path = QString(), QString* error = nullptr);

    // Shows a failed print or export (the owner's message box; a plain one by default).
    std::function<void(const QString&)> ShowError;

    QPushButton* PrintButton() const { return m_print; }
    QPushButton* PdfButton() const { return m_pdf; }
    QPushButton* HtmlButton() const { return m_html; }
    QComboBox* ZoomBox() const { return m_zoom; }
    QListWidget* Outline() const { return m_outline; }
    QLabel* PageLabel() const { return m_pageLabel; }

    QLabel* Canvas() const { return m_canvas; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Redraw();
    bool Export(const QString& path, bool pdf, const QString& filter, QString* error);

    cReportDocument m_doc;
    std::vector<ReportPage> m_pages;
    QPrinter* m_printer;
    int m_page = 0;
    int m_zoomPercent = 0;
    int m_drawnForWidth = -1;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_canvas = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoom = nullptr;
    QListWidget* m_outline = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_pdf = nullptr;
    QPushButton* m_html = nullptr;
};
