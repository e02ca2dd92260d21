// Every printed figure whole on the page: each shipped layout at its widest
// values laid out on the preview's page and on a PDF page, checked through
// the engine's own measures; a fleet's year printed to PDF and read back
// word by word; free text elided beside whole numbers; a page too narrow for
// its numbers takes a smaller font.
#include "platform/db/cDatabase.h"
#include "platform/report/cReportEngine.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

const QString kLongName = QStringLiteral(
    "Northwest Regional Distribution Centre, 12345 Industrial Parkway West, Building 7, Loading Dock 42");

// A layout's widest text for a value of the format.
QString Widest(const QString& format)
{
    if (format == QLatin1String("text")) return kLongName;
    // The longest stored codes: phone numbers.
    if (format == QLatin1String("code")) return QStringLiteral("(999) 999-9999");
    if (format == QLatin1String("date")) return reportengine::FormatValue(20261231, format);
    if (format == QLatin1String("time")) return reportengine::FormatValue(235959, format);
    if (format == QLatin1String("bool")) return reportengine::FormatValue(1, format);
    if (format == QLatin1String("interval")) return reportengine::FormatValue(450, format);
    if (format == QLatin1String("duration") || format == QLatin1String("minutes"))
        return reportengine::FormatValue(9999999, QStringLiteral("minutes"));
    if (format == QLatin1String("miles")) return reportengine::FormatValue(9999999.99, format);
    return reportengine::FormatValue(9999999.99, QStringLiteral("number"));
}

// A footer with every field at its widest; a field without a format is a
// figure the compilation wrote as text (a count, a speed).
QString WidestFooter(const ReportTemplate& t)
{
    QString text = t.Texts.value(0);
    for (qsizetype i = 0; i < t.Fields.size(); ++i)
        text += (t.Formats[i].isEmpty() ? QStringLiteral("9999999") : Widest(t.Formats[i])) + t.Texts.value(i + 1);
    return text;
}

// The layout's document with three rows at their widest values, each
// group's total (when the layout has any) and footer, and the report's.
cReportDocument WidestDocument(const cReportLayout& layout)
{
    cReportDocument doc;
    doc.Title = layout.Title;
    doc.PrintTime = QStringLiteral("12/31/2026 23:59:59");
    doc.Period = QStringLiteral("Period: 01/01/2026 to 12/31/2026");
    doc.Columns = layout.Columns;
    for (size_t g = 0; g < layout.Groups.size(); ++g)
        doc.Lines.push_back({ReportLine::Group, int(g), layout.Groups[g].Heading + kLongName, {}});
    ReportLine row;
    ReportLine total{ReportLine::Total, -1, QString(), {}};
    for (const ReportColumn& c : layout.Columns) {
        row.Cells << Widest(c.Format);
        total.Cells << (c.Total ? Widest(c.Format) : QString());
    }
    for (int i = 0; i < 3; ++i) doc.Lines.push_back(row);
    const bool totals = std::any_of(total.Cells.begin(), total.Cells.end(), [](const QString& c) { return !c.isEmpty(); });
    for (int g = int(layout.Groups.size()) - 1; g >= -1; --g) {
        total.Level = g;
        total.Text = g < 0 ? QStringLiteral("Report total") : QStringLiteral("Total ") + kLongName;
        if (totals) doc.Lines.push_back(total);
        for (const ReportTemplate& t : g < 0 ? layout.Footer : layout.Groups[size_t(g)].Footer)
            doc.Lines.push_back({ReportLine::Note, g, WidestFooter(t), {}});
    }
    return doc;
}

// Every text of the sheet fits its rectangle by the font it is painted in,
// stays on the page, and no two rectangles meet.
void ExpectNothingCutOrCovered(const ReportSheet& sheet, const QPaintDevice& device, int width)
{
    for (size_t i = 0; i < sheet.Cells.size(); ++i) {
        const ReportCell& a = sheet.Cells[i];
        const double advance = QFontMetricsF(a.Font, &device).horizontalAdvance(a.Text);
        EXPECT_LE(advance, a.Rect.width()) << a.Text.toStdString();
        EXPECT_GE(a.Rect.left(), 0) << a.Text.toStdString();
        EXPECT_LE(a.Rect.right(), width) << a.Text.toStdString();
        for (size_t j = i + 1; j < sheet.Cells.size(); ++j)
            EXPECT_FALSE(a.Rect.intersects(sheet.Cells[j].Rect))
                << a.Text.toStdString() << " / " << sheet.Cells[j].Text.toStdString();
    }
}

// The texts of the page's column cells (headings, rows, totals) that are not
// free text: each is painted as it stands.
void ExpectFiguresWhole(const cReportDocument& doc, const ReportPage& page, const ReportSheet& sheet)
{
    QStringList painted;
    for (const ReportCell& c : sheet.Cells) painted << c.Text;
    for (const ReportColumn& c : doc.Columns) EXPECT_TRUE(painted.contains(c.Heading)) << c.Heading.toStdString();
    for (const ReportLine& l : page.Lines)
        for (qsizetype i = 0; i < l.Cells.size(); ++i) {
            if (doc.Columns[size_t(i)].Format != QLatin1String("text") && !l.Cells[i].isEmpty()) {
                EXPECT_TRUE(painted.contains(l.Cells[i])) << l.Cells[i].toStdString();
            }
        }
}

// The preview's page (letter at 96 dots per inch) and a PDF page.
struct Device {
    const char* name;
    std::unique_ptr<QPagedPaintDevice> pdf;
    QImage image;
    const QPaintDevice& Paint() const { return pdf ? static_cast<const QPaintDevice&>(*pdf) : image; }
};

std::vector<Device> Devices(const QString& pdfPath)
{
    std::vector<Device> devices;
    QImage preview(816, 1056, QImage::Format_RGB32);
    preview.setDotsPerMeterX(3780);
    preview.setDotsPerMeterY(3780);
    devices.push_back({"preview", nullptr, preview});
    auto pdf = std::make_unique<QPdfWriter>(pdfPath);
    pdf->setResolution(300);
    devices.push_back({"pdf", std::move(pdf), QImage()});
    return devices;
}

TEST(ReportPages, EveryLayoutAtItsWidestValuesPrintsEachTextWholeInItsOwnCell)
{
    testsupport::TempWorkspace ws;
    const auto devices = Devices(ws.File(QStringLiteral("probe.pdf")));
    const QDir folder(QStringLiteral(ORV_SOURCE_DIR "/reports/layouts"));
    const QStringList files = folder.entryList({QStringLiteral("*.rpt")}, QDir::Files);
    ASSERT_EQ(files.size(), 34);
    for (const QString& file : files) {
        QString error;
        const auto layout = cReportLayout::Load(folder.filePath(file), &error);
        ASSERT_TRUE(layout) << file.toStdString() << ": " << error.toStdString();
        const cReportDocument doc = WidestDocument(*layout);
        for (const Device& d : devices) {
            SCOPED_TRACE(file.toStdString() + " on the " + d.name);
            const QPaintDevice& device = d.Paint();
            const auto pages = doc.Paginate(d.pdf ? doc.LinesPerPage(*d.pdf) : 44);
            for (size_t p = 0; p < pages.size(); ++p) {
                const ReportSheet sheet =
                    doc.LayOutPage(&device, pages[p], int(p), int(pages.size()), device.width(), device.height());
                ASSERT_EQ(sheet.Edges.size(), doc.Columns.size() + 1);
                ExpectNothingCutOrCovered(sheet, device, device.width());
                ExpectFiguresWhole(doc, pages[p], sheet);
            }
        }
    }
}

// A fleet's year: five vans of 70 days each, 472,693 min and 126,753.05 mi
// in all, each van's total past 10,000 min.
class FleetYearTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = ws.File(QStringLiteral("tracking.mdb"));
        QString error;
        ASSERT_TRUE(testsupport::MakeSchemaDatabase(path, &error, false)) << error.toStdString();
        ASSERT_TRUE(database.OpenUnchecked(path));
        ASSERT_TRUE(database.Execute(QStringLiteral("BEGIN")));
        // 193 of the 350 days hold 1351 min, the rest 1350; 55 hold 362.16 mi, the rest 362.15.
        for (int day = 0; day < 350; ++day) {
            const QDate date = QDate(2025, 1, 1).addDays(day % 70 * 5);
            ASSERT_TRUE(database.Execute(
                QStringLiteral("INSERT INTO GPSTrackRPT (ReportID, ReportNumber, DateOfTracking, VehicleName, StartTime, "
                               "StopTime, TimeDuration, TotalMiles, IsStop, IsTransit, LocationType, LocationName) "
                               "VALUES (21, 1, ?, ?, 10000, 234500, ?, ?, 0, 1, 'T', 'Interstate 35 northbound')"),
                {date.toString(QStringLiteral("yyyyMMdd")).toLongLong(), QStringLiteral("VAN %1").arg(day / 70 + 1),
                 qlonglong(day < 193 ? 1351 : 1350), day < 55 ? 362.16 : 362.15}))
                << database.LastErrorText().toStdString();
        }
        ASSERT_TRUE(database.Execute(
            QStringLiteral("INSERT INTO GPSTrackingRPTHeader (ReportID, ReportNumber, ReportStartDate, ReportStartTime, "
                           "ReportStopDate, ReportStopTime, ReportStopTimeDuration, TotalTime, TotalTransitTime, "
                           "TotalStopTime, TotalNumberOfStops, TotalNumberOfTransitRoutes, TotalMileage) "
                           "VALUES (21, 1, 20250101, 0, 20251231, 235959, 450, 472693, 472693, 0, 0, 350, 126753.05)")));
        ASSERT_TRUE(database.Execute(QStringLiteral("COMMIT")));
        const auto built = reportengine::BuildDocument(
            database, QStringLiteral(ORV_SOURCE_DIR "/reports/layouts/VehicleDailyTravel.rpt"),
            QStringLiteral("{GPSTrackRPT.ReportID} = 21"), QDateTime(QDate(2026, 1, 8), QTime(9, 30)), &error);
        ASSERT_TRUE(built) << error.toStdString();
        doc = *built;
    }

    testsupport::TempWorkspace ws;
    db::cDatabase database;
    cReportDocument doc;
};

struct Word {
    int Page;
    QRectF Box;
    QString Text;
};

// The words of a PDF with their boxes, as poppler's pdftotext reads them.
std::vector<Word> PdfWords(const QString& pdf, QString* error)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        *error = QStringLiteral("pdftotext is missing (Debian package poppler-utils)");
        return {};
    }
    QProcess run;
    run.start(tool, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!run.waitForFinished(-1) || run.exitCode() != 0) {
        *error = QString::fromUtf8(run.readAllStandardError());
        return {};
    }
    const QString html = QString::fromUtf8(run.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<Word> words;
    int page = -1;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == QLatin1String("<page ")) {
            ++page;
            continue;
        }
        const QPointF from(m.captured(1).toDouble(), m.captured(2).toDouble());
        words.push_back({page, QRectF(from, QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                         m.captured(5)});
    }
    return words;
}

// The words of the first line that holds the word, left to right.
QString LineWith(const std::vector<Word>& words, const QString& word)
{
    const auto at = std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.Text == word; });
    if (at == words.end()) return QString();
    std::vector<Word> line;
    for (const Word& w : words)
        if (w.Page == at->Page && std::abs(w.Box.center().y() - at->Box.center().y()) < at->Box.height() / 2)
            line.push_back(w);
    std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.Box.left() < b.Box.left(); });
    QStringList texts;
    for (const Word& w : line) texts << w.Text;
    return texts.join(u' ');
}

TEST_F(FleetYearTest, ThePrintedPagesHoldEveryWordWholeAndApart)
{
    const auto total = std::find_if(doc.Lines.begin(), doc.Lines.end(),
                                    [](const ReportLine& l) { return l.Text == QLatin1String("Report total"); });
    ASSERT_NE(total, doc.Lines.end());
    EXPECT_EQ(total->Cells.mid(6, 2), QStringList({"472693 min", "126753.05"}));
    struct Output {
        const char* path;
        std::function<bool(const QString&, QString*)> print;
    };
    const std::vector<Output> outputs = {
        {"exported.pdf", [&](const QString& path, QString* error) {
             return reportengine::ExportDocument(doc, path, true, error);
         }},
        {"printed.pdf", [&](const QString& path, QString* error) {
             QPrinter printer(QPrinter::HighResolution);
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(path);
             return doc.Print(printer, error);
         }},
    };
    for (const Output& o : outputs) {
        SCOPED_TRACE(o.path);
        const QString pdf = ws.File(QString::fromLatin1(o.path));
        QString error;
        ASSERT_TRUE(o.print(pdf, &error)) << error.toStdString();
        const auto words = PdfWords(pdf, &error);
        ASSERT_FALSE(words.empty()) << error.toStdString();
        EXPECT_EQ(LineWith(words, QStringLiteral("Report")).toStdString(), "Report total 472693 min 126753.05");
        EXPECT_EQ(LineWith(words, QStringLiteral("94570")).toStdString(), "Total VAN 1 94570 min 25351.05");
        for (size_t i = 0; i < words.size(); ++i)
            for (size_t j = i + 1; j < words.size() && words[j].Page == words[i].Page; ++j)
                EXPECT_FALSE(words[i].Box.intersects(words[j].Box))
                    << "page " << words[i].Page + 1 << ": \"" << words[i].Text.toStdString() << "\" and \""
                    << words[j].Text.toStdString() << "\"";
    }
}

// A fixture of one row: a place too long for any page beside its figures.
cReportDocument OneLongPlace()
{
    QString error;
    const auto layout =
        cReportLayout::Load(QStringLiteral(ORV_SOURCE_DIR "/reports/layouts/VehicleDailyTravel.rpt"), &error);
    EXPECT_TRUE(layout) << error.toStdString();
    cReportDocument doc;
    doc.Title = layout->Title;
    doc.Columns = layout->Columns;
    doc.Lines.push_back({ReportLine::Row, 0, QString(),
                         {"23:59:58", "23:59:59", "T", kLongName + kLongName, "No", "Yes", "1439 min", "999.99", "88"}});
    doc.Lines.push_back({ReportLine::Total, -1, QStringLiteral("Report total"),
                         {"", "", "", "", "", "", "9999999 min", "9999999.99", "88"}});
    return doc;
}

TEST(ReportPages, ALongPlaceIsElidedWhileTheFiguresBesideItStayWhole)
{
    const cReportDocument doc = OneLongPlace();
    QImage page(816, 1056, QImage::Format_RGB32);
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(3780);
    const auto pages = doc.Paginate(44);
    const ReportSheet sheet = doc.LayOutPage(&page, pages[0], 0, 1, page.width(), page.height());
    ExpectNothingCutOrCovered(sheet, page, page.width());
    ExpectFiguresWhole(doc, pages[0], sheet);
    const auto place = std::find_if(sheet.Cells.begin(), sheet.Cells.end(),
                                    [](const ReportCell& c) { return c.Text.startsWith(QLatin1String("Northwest")); });
    ASSERT_NE(place, sheet.Cells.end());
    EXPECT_TRUE(place->Text.endsWith(QChar(0x2026))) << place->Text.toStdString();
    EXPECT_LT(place->Text.size(), kLongName.size());
    // In its own column, the fourth.
    EXPECT_GT(place->Rect.left(), sheet.Edges[3]);
    EXPECT_LT(place->Rect.right(), sheet.Edges[4]);
}

// A page too narrow for its figures at the usual size takes a smaller font
// for all of them; one just wide enough keeps the usual size (11 px at 96
// dpi), and nothing is cut or covered on either side of that edge.
TEST(ReportPages, APageTooNarrowForItsFiguresTakesASmallerFont)
{
    const cReportDocument doc = OneLongPlace();
    const auto pages = doc.Paginate(44);
    const auto sheetOn = [&](QImage& page) {
        page.setDotsPerMeterX(3780);
        page.setDotsPerMeterY(3780);
        return doc.LayOutPage(&page, pages[0], 0, 1, page.width(), page.height());
    };
    const auto fontAt = [&](int width) {
        QImage page(width, 1056, QImage::Format_RGB32);
        return sheetOn(page).FontPixels;
    };
    // The narrowest page that keeps the usual size.
    int narrow = 100, wide = 816;
    ASSERT_EQ(fontAt(wide), 11);
    ASSERT_LT(fontAt(narrow), 11);
    while (wide - narrow > 1) {
        const int middle = (narrow + wide) / 2;
        (fontAt(middle) == 11 ? wide : narrow) = middle;
    }
    EXPECT_LT(wide, 816 * 3 / 4) << "a letter page has room to spare";
    struct Case { int width; bool smaller; };
    for (const Case& c : {Case{816, false}, Case{wide, false}, Case{wide - 1, true}, Case{250, true}}) {
        SCOPED_TRACE(c.width);
        QImage page(c.width, 1056, QImage::Format_RGB32);
        const ReportSheet sheet = sheetOn(page);
        EXPECT_EQ(sheet.FontPixels < 11, c.smaller) << sheet.FontPixels;
        ExpectNothingCutOrCovered(sheet, page, page.width());
        ExpectFiguresWhole(doc, pages[0], sheet);
    }
}

}  // namespace
