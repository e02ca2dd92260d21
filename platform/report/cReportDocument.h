#pragma once
// The page model of a report: title, print time, period, column headings,
// and lines (group headings, rows, group and report totals). Paginated for
// a page height, painted with QPainter on any paged device, and written as
// HTML from the same model.
#include "platform/report/cReportLayout.h"

#include <QFont>
#include <QLine>
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QPrinter;

struct ReportLine {
    // Note: a line of text across the page (a footer line, "No records").
    enum Kind { Group, Row, Total, Note };
    Kind LineKind = Row;
    int Level = 0;         // group depth (0 = outermost; totals and notes: -1 = report)
    QString Text;          // group heading, total caption or note
    QStringList Cells;     // rows and totals: one text per column
};

struct ReportPage {
    // The group headings in force when the page starts (repeated on it).
    std::vector<ReportLine> Continued;
    std::vector<ReportLine> Lines;
};

// One text of a painted page: the text as painted (free text elided to its
// room), its font, and the rectangle it stays within.
struct ReportCell {
    QRect Rect;
    QString Text;
    QFont Font;
    int Align = 0;  // Qt::AlignmentFlag
};

// A page as painted on one device: its texts, the rule under the column
// headings, and where the columns lie.
struct ReportSheet {
    std::vector<ReportCell> Cells;
    QLine HeadingRule;
    std::vector<int> Edges;  // each column's left edge, then the last one's right edge
    int FontPixels = 0;      // the page's text size, smaller than usual when its numbers need the room
};

class cReportDocument {
public:
    QString Title;
    QString PrintTime;
    QString Period;
    std::vector<ReportColumn> Columns;
    std::vector<ReportLine> Lines;

    // Pages of at most linesPerPage lines, headings of continued groups included.
    std::vector<ReportPage> Paginate(int linesPerPage) const;
    // Lines that fit a page of the device.
    int LinesPerPage(const QPagedPaintDevice& device) const;
    // Paints every page; false with error when painting cannot start.
    bool Render(QPagedPaintDevice& device, QString* error = nullptr) const;
    // Paints every page on the printer. A print that fails leaves the
    // printer as it was, so the settings chosen next take; error begins
    // with the printer's name (or its file's), or says none is set up.
    bool Print(QPrinter& printer, QString* error = nullptr) const;
    // Paints one page (0-based) of pageCount on a painter whose device is width x height.
    void PaintPage(QPainter& painter, const ReportPage& page, int number, int pageCount, int width, int height) const;
    // What PaintPage paints, measured with the device's fonts (null: the
    // screen's). A column of free text ("text") shares what the others
    // leave, each of those at least as wide as its widest text on the page;
    // a page too narrow for them takes a smaller font.
    ReportSheet LayOutPage(const QPaintDevice* device, const ReportPage& page, int number, int pageCount, int width,
                           int height) const;
    QString ToHtml() const;
    // The texts of the page model, one line each (tests, tools).
    QString ToText(int linesPerPage) const;
};
