/*
 * Turns the report model into pages and paints them. Paginate splits Lines into pages of a fixed
 * line count and repeats the open group headings marked "(continued)"; LinesPerPage derives that
 * count from a paged device's height. LayOutPage measures one page with the device's fonts, sizes
 * the columns, and places every text as a ReportCell, shrinking the font until the whole-printed
 * columns fit. PaintPage draws that sheet, and Render paints every page on a paged device. Print
 * refuses an unconfigured printer before rendering, and ToHtml and ToText write the same model as
 * HTML or plain text.
 */
#include "platform/report/cReportDocument.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <optional>

namespace {

// Page margin on every side and the height of one line, both in inches; LayOutPage turns them into
// device pixels with the device's vertical DPI.
constexpr double kMarginInch = 0.5;
constexpr double kLineInch = 0.2;
// Title, print time and period, column headings, and the page line.
constexpr int kFixedLines = 6;

// Free text (places, names, descriptions) gives way, elided; every other
// format (numbers, times, dates, codes) is printed whole.
bool IsFreeText(const ReportColumn& c)
{
    return c.Format == QLatin1String("text");
}

// Numbers and miles line up on their last digit down the page, so those columns align right and
// all others align left.
bool IsRightAligned(const ReportColumn& c)
{
    return c.Format == QLatin1String("number") || c.Format == QLatin1String("miles");
}

int TextWidth(const QFontMetricsF& metrics, const QString& text)
{
    // Rounded up so that a floor built from this width is never narrower than the text it
    // measures.
    return int(std::ceil(metrics.horizontalAdvance(text)));
}

// The font at the largest size, not above its own, at which text fits width.
QFont Fitted(QFont font, const QString& text, int width, const QPaintDevice* device)
{
    // Steps down one pixel at a time and stops at 1, so a text still too wide at that size comes
    // back at size 1; a font that already fits comes back unchanged.
    while (font.pixelSize() > 1 && TextWidth(QFontMetricsF(font, device), text) > width)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

// Widths that fill room: each at least its floor, the rest shared in
// proportion to the weights. None when the floors alone pass the room.
std::optional<std::vector<int>> ShareRoom(const std::vector<double>& weights, const std::vector<int>& floors, int room)
{
    // A column whose proportional share would fall below its floor is pinned at that floor, and
    // the rest share what remains, repeating until nothing changes. For example, weights {1, 3},
    // floors {80, 40} and room 200 first offer column 0 only 50, which pins it at 80, and column 1
    // then gets the remaining 120.
    const size_t n = weights.size();
    std::vector<bool> atFloor(n, false);
    int left = room;
    double weight = 0;
    for (bool changed = true; changed;) {
        left = room;
        weight = 0;
        for (size_t i = 0; i < n; ++i) {
            if (atFloor[i]) left -= floors[i];
            else weight += std::max(0.0, weights[i]);
        }
        // The pinned floors alone exceed the room, so no set of widths can honour every floor.
        if (left < 0) return std::nullopt;
        changed = false;
        for (size_t i = 0; i < n; ++i)
            if (!atFloor[i] && (weight <= 0 || left * std::max(0.0, weights[i]) / weight < floors[i])) {
                atFloor[i] = true;
                changed = true;
            }
    }
    std::vector<int> widths(n, 0);
    size_t last = n;
    // Truncation loses up to a pixel per column, and the spare goes to the last unpinned column
    // (or the last column when all are pinned) so the widths sum exactly to room: three equal
    // weights over 100 give 33, 33, 34.
    int spare = room;
    for (size_t i = 0; i < n; ++i) {
        widths[i] = atFloor[i] ? floors[i] : int(left * std::max(0.0, weights[i]) / weight);
        if (!atFloor[i]) last = i;
        spare -= widths[i];
    }
    if (n > 0) widths[last < n ? last : n - 1] += spare;
    return widths;
}

}  // namespace

std::vector<ReportPage> cReportDocument::Paginate(int linesPerPage) const
{
    linesPerPage = std::max(linesPerPage, 4);
    std::vector<ReportPage> pages(1);
    std::vector<ReportLine> open;  // group headings in force
    for (const ReportLine& line : Lines) {
        // A heading at Level L closes every open heading at L or deeper and becomes the innermost
        // one; with open levels {0, 1}, a new Level 1 heading leaves {0, new}.
        if (line.LineKind == ReportLine::Group) {
            open.resize(size_t(std::min<int>(line.Level, int(open.size()))));
            open.push_back(line);
        }
        // The break is decided before the line is placed, so the new page opens with the open
        // headings, each marked "(continued)", counted among its lines and also kept in Continued.
        if (int(pages.back().Lines.size()) >= linesPerPage) {
            ReportPage next;
            for (const ReportLine& g : open)
                if (&g != &open.back() || line.LineKind != ReportLine::Group) {
                    ReportLine c = g;
                    c.Text += QStringLiteral(" (continued)");
                    next.Continued.push_back(c);
                    next.Lines.push_back(c);
                }
            pages.push_back(next);
        }
        pages.back().Lines.push_back(line);
    }
    return pages;
}

int cReportDocument::LinesPerPage(const QPagedPaintDevice& device) const
{
    // A device 3300 pixels high at 300 DPI is 11 inches; (11 - 1) / 0.2 gives 50 lines, and taking
    // off the 6 fixed lines leaves 44.
    const double inches = double(device.height()) / std::max(1, device.logicalDpiY());
    return std::max(4, int((inches - 2 * kMarginInch) / kLineInch) - kFixedLines);
}

ReportSheet cReportDocument::LayOutPage(const QPaintDevice* device, const ReportPage& page, int number,
                                        int pageCount, int width, int height) const
{
    const double dpi = device ? device->logicalDpiY() : 96.0;
    const int margin = int(kMarginInch * dpi);
    const int line = int(kLineInch * dpi);
    const int usable = width - 2 * margin;
    const int pad = std::max(2, line / 6);
    const size_t columns = Columns.size();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(6, int(line * 0.6)));

    // Each column printed whole is at least as wide as its widest text on
    // the page (totals and headings in bold); free text shares the rest. A
    // page too narrow for them takes a smaller font.
    std::vector<double> weights;
    for (const ReportColumn& c : Columns) weights.push_back(c.Width);
    std::optional<std::vector<int>> widths;
    // Each try measures the floors with the current font; when ShareRoom finds no widths, the font
    // shrinks one pixel and the floors are measured again, stopping at 1 pixel.
    while (true) {
        QFont bold = font;
        bold.setBold(true);
        const QFontMetricsF plain(font, device), strong(bold, device);
        std::vector<int> floors;
        // Headings are measured in bold because they are painted in bold, and every floor includes
        // the padding on both sides.
        for (const ReportColumn& c : Columns) floors.push_back(TextWidth(strong, c.Heading) + 2 * pad);
        for (const ReportLine& l : page.Lines) {
            // Group headings and notes run across the page, so they set no column width.
            if (l.LineKind != ReportLine::Row && l.LineKind != ReportLine::Total) continue;
            for (size_t i = 0; i < columns && i < size_t(l.Cells.size()); ++i)
                if (!IsFreeText(Columns[i]))
                    floors[i] = std::max(floors[i], TextWidth(l.LineKind == ReportLine::Total ? strong : plain,
                                                              l.Cells[qsizetype(i)])
                                                        + 2 * pad);
        }
        widths = ShareRoom(weights, floors, usable);
        if (widths || font.pixelSize() <= 1) break;
        font.setPixelSize(font.pixelSize() - 1);
    }
    // Not even the smallest font fits: every text gives way rather than overlap.
    const bool elideAll = !widths;
    // With zero floors, ShareRoom fails only on negative room, which max(0, ...) rules out, so
    // widths is always set from here on.
    if (!widths) widths = ShareRoom(weights, std::vector<int>(columns, 0), std::max(0, usable));

    ReportSheet sheet;
    sheet.FontPixels = font.pixelSize();
    // Edges holds one more value than there are columns and starts at the left margin, so column i
    // lies between Edges[i] and Edges[i + 1].
    sheet.Edges.push_back(margin);
    for (int w : *widths) sheet.Edges.push_back(sheet.Edges.back() + w);
    QFont bold = font;
    bold.setBold(true);
    QFont italic = font;
    italic.setItalic(true);
    const auto add = [&](const QRect& rect, const QString& text, const QFont& f, int align) {
        // Empty texts add no cell, so a blank cell, title or period leaves nothing to paint.
        if (!text.isEmpty()) sheet.Cells.push_back({rect, text, f, align});
    };
    const auto elided = [&](const QRect& rect, const QString& text, const QFont& f, int align) {
        add(rect, QFontMetricsF(f, device).elidedText(text, Qt::ElideRight, rect.width()), f, align);
    };
    const auto fitted = [&](const QRect& rect, const QString& text, const QFont& f, int align) {
        add(rect, text, Fitted(f, text, rect.width(), device), align);
    };
    const auto cells = [&](const QStringList& texts, int top, const QFont& f) {
        for (size_t i = 0; i < columns && i < size_t(texts.size()); ++i) {
            // Each cell is inset by pad on both sides of its column and is one line high.
            const QRect rect(sheet.Edges[i] + pad, top, sheet.Edges[i + 1] - sheet.Edges[i] - 2 * pad, line);
            const int align = (IsRightAligned(Columns[i]) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
            if (IsFreeText(Columns[i]) || elideAll) elided(rect, texts[qsizetype(i)], f, align);
            else add(rect, texts[qsizetype(i)], f, align);
        }
    };

    int y = margin;
    QFont titleFont = font;
    titleFont.setBold(true);
    titleFont.setPixelSize(int(line * 0.9));
    // The title takes two lines and a larger bold font, which Fitted shrinks when the title is
    // wider than the page.
    fitted(QRect(margin, y, usable, line * 2), Title, titleFont, Qt::AlignHCenter | Qt::AlignVCenter);
    y += line * 2;
    const QString printed = QStringLiteral("Printed ") + PrintTime;
    // The print time gets at most half the width, right-aligned. The period gets what is left less
    // one line's width of gap, so their rectangles never overlap.
    const QFont printedFont = Fitted(font, printed, usable / 2, device);
    const int printedWidth = TextWidth(QFontMetricsF(printedFont, device), printed);
    add(QRect(margin + usable - printedWidth, y, printedWidth, line), printed, printedFont,
        Qt::AlignRight | Qt::AlignVCenter);
    fitted(QRect(margin, y, std::max(0, usable - printedWidth - line), line), Period, font,
           Qt::AlignLeft | Qt::AlignVCenter);
    y += line;

    QStringList headings;
    for (const ReportColumn& c : Columns) headings << c.Heading;
    cells(headings, y, bold);
    y += line;
    // The rule sits under the heading row, where the first body line starts.
    sheet.HeadingRule = QLine(margin, y, margin + usable, y);
    for (const ReportLine& l : page.Lines) {
        if (l.LineKind == ReportLine::Group) {
            // Nested group headings are indented one line height per level.
            const int indent = l.Level * line;
            elided(QRect(margin + indent, y, usable - indent, line), l.Text, bold, Qt::AlignLeft | Qt::AlignVCenter);
        } else if (l.LineKind == ReportLine::Note) {
            // A footer holds figures: it is never cut.
            const int indent = (l.Level + 1) * line;
            // Notes sit one level deeper than their group, so a report-level note (Level -1)
            // starts at the margin.
            fitted(QRect(margin + indent, y, usable - indent, line), l.Text, italic, Qt::AlignLeft | Qt::AlignVCenter);
        } else if (l.LineKind == ReportLine::Total) {
            cells(l.Cells, y, bold);
            // The caption spans the empty cells before the first total.
            qsizetype span = 0;
            while (span < l.Cells.size() && size_t(span) < columns && l.Cells[span].isEmpty()) ++span;
            // Cells {"", "", "12"} give span 2, so the caption runs from column 0's left edge to
            // column 2's, inset by pad.
            if (span > 0)
                elided(QRect(sheet.Edges[0] + pad, y, sheet.Edges[size_t(span)] - sheet.Edges[0] - 2 * pad, line),
                       l.Text, bold, Qt::AlignLeft | Qt::AlignVCenter);
        } else {
            cells(l.Cells, y, font);
        }
        y += line;
    }
    // The page number sits one line above the bottom margin; number is 0-based, so page 0 prints
    // as "Page 1".
    fitted(QRect(margin, height - margin - line, usable, line),
           QStringLiteral("Page %1 of %2").arg(number + 1).arg(pageCount), font, Qt::AlignHCenter | Qt::AlignVCenter);
    return sheet;
}

void cReportDocument::PaintPage(QPainter& painter, const ReportPage& page, int number, int pageCount, int width,
                                int height) const
{
    // Layout and painting use the painter's own device, so the measured widths match what is
    // drawn.
    const ReportSheet sheet = LayOutPage(painter.device(), page, number, pageCount, width, height);
    painter.setPen(Qt::black);
    for (const ReportCell& cell : sheet.Cells) {
        painter.setFont(cell.Font);
        painter.drawText(cell.Rect, cell.Align, cell.Text);
    }
    painter.drawLine(sheet.HeadingRule);
}

bool cReportDocument::Render(QPagedPaintDevice& device, QString* error) const
{
    // Pages are counted from the device height before painting starts, so every footer knows the
    // page total.
    const auto pages = Paginate(LinesPerPage(device));
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error) *error = QStringLiteral("The output could not be opened.");
        return false;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        // A new page is requested only between pages, because begin already opened the first one.
        if (i > 0 && !device.newPage()) {
            if (error) *error = QStringLiteral("A new page could not be started.");
            return false;
        }
        PaintPage(painter, pages[i], int(i), int(pages.size()), device.width(), device.height());
    }
    return painter.end();
}

bool cReportDocument::Print(QPrinter& printer, QString* error) const
{
    // With no printer set up Qt writes a PDF file, and with no file named
    // the painter fails to begin but leaves the printer active for good:
    // every later setting (Print to File among them) is refused.
    const QString file = printer.outputFileName();
    // A named output file always goes ahead; without one, a PDF output format or a printer with no
    // name has nowhere to send the pages.
    if (file.isEmpty() && (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty())) {
        if (error)
            *error = QStringLiteral("No printer is set up. Choose a printer or Print to File (PDF) in Printer Settings.");
        return false;
    }
    QString why;
    if (Render(printer, &why)) return true;
    // The message begins with the file when one is named, otherwise with the printer's name.
    if (error) *error = (file.isEmpty() ? printer.printerName() : file) + QStringLiteral(": ") + why;
    return false;
}

QString cReportDocument::ToHtml() const
{
    // Every text taken from the model is escaped, so characters such as < and & in titles or cells
    // print as themselves.
    const auto esc = [](const QString& s) { return s.toHtmlEscaped(); };
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + esc(Title)
                   + QStringLiteral("</title></head>\n<body>\n<h1>") + esc(Title) + QStringLiteral("</h1>\n<p>")
                   + esc(Period) + QStringLiteral("</p>\n<p>Printed ") + esc(PrintTime)
                   + QStringLiteral("</p>\n<table>\n<tr>");
    for (const ReportColumn& c : Columns) html += QStringLiteral("<th>") + esc(c.Heading) + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (const ReportLine& l : Lines) {
        if (l.LineKind == ReportLine::Group) {
            // Group and note rows span every column, and a group row's class carries its level, so
            // the outermost groups get group0.
            html += QStringLiteral("<tr class=\"group%1\"><th colspan=\"%2\">").arg(l.Level).arg(Columns.size())
                    + esc(l.Text) + QStringLiteral("</th></tr>\n");
            continue;
        }
        if (l.LineKind == ReportLine::Note) {
            html += QStringLiteral("<tr class=\"note\"><td colspan=\"%1\">").arg(Columns.size()) + esc(l.Text)
                    + QStringLiteral("</td></tr>\n");
            continue;
        }
        QStringList texts = l.Cells;
        // HTML has no measured span, so a total's caption goes into its first cell when that cell
        // is empty.
        if (l.LineKind == ReportLine::Total && !texts.isEmpty() && texts[0].isEmpty()) texts[0] = l.Text;
        html += l.LineKind == ReportLine::Total ? QStringLiteral("<tr class=\"total\">") : QStringLiteral("<tr>");
        for (const QString& t : texts) html += QStringLiteral("<td>") + esc(t) + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n</body></html>\n");
    return html;
}

QString cReportDocument::ToText(int linesPerPage) const
{
    // Uses Paginate, so continued headings and page breaks appear in the text as they do on paper.
    const auto pages = Paginate(linesPerPage);
    QString out = Title + QLatin1Char('\n') + Period + QLatin1Char('\n');
    for (size_t p = 0; p < pages.size(); ++p) {
        out += QStringLiteral("-- Page %1 of %2\n").arg(p + 1).arg(pages.size());
        for (const ReportLine& l : pages[p].Lines) {
            // Groups indent two spaces per level. Notes start with "> ", totals with "= " and
            // their caption, and rows with two spaces. Cells are joined with " | ".
            if (l.LineKind == ReportLine::Group)
                out += QString(l.Level * 2, u' ') + l.Text + QLatin1Char('\n');
            else if (l.LineKind == ReportLine::Note)
                out += QStringLiteral("> ") + l.Text + QLatin1Char('\n');
            else
                out += (l.LineKind == ReportLine::Total ? QStringLiteral("= ") + l.Text + QStringLiteral(" | ")
                                                        : QStringLiteral("  "))
                       + l.Cells.join(QStringLiteral(" | ")) + QLatin1Char('\n');
        }
    }
    return out;
}
