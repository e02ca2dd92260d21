#include "platform/report/cReportDocument.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

namespace {

constexpr double kMarginInch = 0.5;
constexpr double kLineInch = 0.2;
// Title, print time and period, column headings, and the page line.
constexpr int kFixedLines = 6;

}  // namespace

std::vector<ReportPage> cReportDocument::Paginate(int linesPerPage) const
{
    linesPerPage = std::max(linesPerPage, 4);
    std::vector<ReportPage> pages(1);
    std::vector<ReportLine> open;  // group headings in force
    for (const ReportLine& line : Lines) {
        if (line.LineKind == ReportLine::Group) {
            open.resize(size_t(std::min<int>(line.Level, int(open.size()))));
            open.push_back(line);
        }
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
    const double inches = double(device.height()) / std::max(1, device.logicalDpiY());
    return std::max(4, int((inches - 2 * kMarginInch) / kLineInch) - kFixedLines);
}

void cReportDocument::PaintPage(QPainter& painter, const ReportPage& page, int number, int pageCount, int width,
                                int height) const
{
    const QPaintDevice* device = painter.device();
    const double dpi = device ? device->logicalDpiY() : 96.0;
    const int margin = int(kMarginInch * dpi);
    const int line = int(kLineInch * dpi);
    const int usable = width - 2 * margin;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(std::max(6, int(line * 0.6)));
    painter.setFont(font);
    painter.setPen(Qt::black);

    int y = margin;
    QFont titleFont = font;
    titleFont.setBold(true);
    titleFont.setPixelSize(int(line * 0.9));
    painter.setFont(titleFont);
    painter.drawText(QRect(margin, y, usable, line * 2), Qt::AlignHCenter | Qt::AlignVCenter, Title);
    y += line * 2;
    painter.setFont(font);
    painter.drawText(QRect(margin, y, usable, line), Qt::AlignLeft | Qt::AlignVCenter, Period);
    painter.drawText(QRect(margin, y, usable, line), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Printed ") + PrintTime);
    y += line;

    double total = 0;
    for (const ReportColumn& c : Columns) total += c.Width;
    std::vector<int> x;
    double at = margin;
    for (const ReportColumn& c : Columns) {
        x.push_back(int(at));
        at += usable * c.Width / std::max(total, 1e-9);
    }
    x.push_back(margin + usable);
    const auto cells = [&](const QStringList& texts, int top) {
        for (int i = 0; i < texts.size() && i + 1 < int(x.size()); ++i) {
            const bool numeric = Columns[size_t(i)].Format == QLatin1String("number")
                                 || Columns[size_t(i)].Format == QLatin1String("miles");
            painter.drawText(QRect(x[size_t(i)] + 2, top, x[size_t(i) + 1] - x[size_t(i)] - 4, line),
                             (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, texts[i]);
        }
    };
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    QStringList headings;
    for (const ReportColumn& c : Columns) headings << c.Heading;
    cells(headings, y);
    y += line;
    painter.drawLine(margin, y, margin + usable, y);
    for (const ReportLine& l : page.Lines) {
        if (l.LineKind == ReportLine::Group) {
            painter.setFont(bold);
            painter.drawText(QRect(margin + l.Level * line, y, usable, line), Qt::AlignLeft | Qt::AlignVCenter, l.Text);
        } else if (l.LineKind == ReportLine::Note) {
            QFont italic = font;
            italic.setItalic(true);
            painter.setFont(italic);
            const int indent = (l.Level + 1) * line;
            painter.drawText(QRect(margin + indent, y, usable - indent, line), Qt::AlignLeft | Qt::AlignVCenter, l.Text);
        } else if (l.LineKind == ReportLine::Total) {
            painter.setFont(bold);
            cells(l.Cells, y);
            // The caption spans the empty cells before the first total.
            int span = 0;
            while (span < l.Cells.size() && l.Cells[span].isEmpty()) ++span;
            if (span > 0)
                painter.drawText(QRect(x[0] + 2, y, x[size_t(span)] - x[0] - 4, line), Qt::AlignLeft | Qt::AlignVCenter,
                                 l.Text);
        } else {
            painter.setFont(font);
            cells(l.Cells, y);
        }
        y += line;
    }
    painter.setFont(font);
    painter.drawText(QRect(margin, height - margin - line, usable, line), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("Page %1 of %2").arg(number + 1).arg(pageCount));
}

bool cReportDocument::Render(QPagedPaintDevice& device, QString* error) const
{
    const auto pages = Paginate(LinesPerPage(device));
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error) *error = QStringLiteral("The output could not be opened.");
        return false;
    }
    for (size_t i = 0; i < pages.size(); ++i) {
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
    if (file.isEmpty() && (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty())) {
        if (error)
            *error = QStringLiteral("No printer is set up. Choose a printer or Print to File (PDF) in Printer Settings.");
        return false;
    }
    QString why;
    if (Render(printer, &why)) return true;
    if (error) *error = (file.isEmpty() ? printer.printerName() : file) + QStringLiteral(": ") + why;
    return false;
}

QString cReportDocument::ToHtml() const
{
    const auto esc = [](const QString& s) { return s.toHtmlEscaped(); };
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + esc(Title)
                   + QStringLiteral("</title></head>\n<body>\n<h1>") + esc(Title) + QStringLiteral("</h1>\n<p>")
                   + esc(Period) + QStringLiteral("</p>\n<p>Printed ") + esc(PrintTime)
                   + QStringLiteral("</p>\n<table>\n<tr>");
    for (const ReportColumn& c : Columns) html += QStringLiteral("<th>") + esc(c.Heading) + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (const ReportLine& l : Lines) {
        if (l.LineKind == ReportLine::Group) {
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
    const auto pages = Paginate(linesPerPage);
    QString out = Title + QLatin1Char('\n') + Period + QLatin1Char('\n');
    for (size_t p = 0; p < pages.size(); ++p) {
        out += QStringLiteral("-- Page %1 of %2\n").arg(p + 1).arg(pages.size());
        for (const ReportLine& l : pages[p].Lines) {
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
