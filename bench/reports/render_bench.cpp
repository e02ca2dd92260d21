// Times what a print of a compiled GPS report costs after the compilation:
//
//   render_bench --db FILE [--report N] [--layout FILE] [--out DIR]
//     FILE: the database report_bench left in its --workdir (bench.db),
//     compiled for the report (default 31). Times (a) the GPS record check
//     for the month of the first track's pair, (b) the PDF of the report
//     (document and file), (c) the preview's first page (document, pages and
//     the first page painted).
//
// Prints: check_seconds pdf_seconds pdf_pages preview_seconds rows
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "platform/report/cReportEngine.h"
#include "reports/ReportQueries.h"
#include "tools/cli/CommandLine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>

namespace {

int Fail(const QString& text)
{
    std::fprintf(stderr, "render_bench: %s\n", qPrintable(text));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    cCommandLine line(QStringLiteral("render_bench"),
                      QStringLiteral("usage: render_bench --db FILE [--report N] [--layout FILE] [--out DIR]\n"
                                     "  Times the record check, the PDF and the preview's first page of a report\n"
                                     "  that report_bench compiled into FILE (its --workdir keeps bench.db).\n"),
                      {QStringLiteral("--db"), QStringLiteral("--report"), QStringLiteral("--layout"),
                       QStringLiteral("--out")});
    if (const auto status = line.Parse(app.arguments().mid(1))) return *status;
    const auto reportNumber = line.OptionCount(QStringLiteral("--report"), 31);
    if (!reportNumber) return 2;
    const long report = *reportNumber;
    if (!line.Has(QStringLiteral("--db"))) return line.Fail(QStringLiteral("--db is needed"));
    const QString path = line.Value(QStringLiteral("--db"));
    const QString out = line.Has(QStringLiteral("--out")) ? line.Value(QStringLiteral("--out")) : QDir::tempPath();
    QString layout = line.Value(QStringLiteral("--layout"));
    if (layout.isEmpty())
        layout = QStringLiteral(ORV_SOURCE_DIR "/reports/layouts/")
                 + (report == 21 ? QStringLiteral("VehicleDailyTravel.rpt")
                                 : report == 1 ? QStringLiteral("EmployeeDailyTravel.rpt")
                                               : QStringLiteral("EmployeeCompleteTracking.rpt"));
    db::cDatabase database;
    if (!database.Open(path, kDefaultDBPassword)) return Fail(database.LastErrorText());

    // (a) The record check for the month of the first track's pair.
    auto rs = database.OpenRecordset(QStringLiteral(
        "SELECT e.EmployeeNumber, e.VehicleNumber, MIN(g.RCVDate) AS FirstDate, MAX(g.RCVDate) AS LastDate "
        "FROM EmployeeTrackActivity e JOIN GPSCoordinates g ON g.TrackID = e.TrackID "
        "WHERE e.TrackID = (SELECT MIN(TrackID) FROM EmployeeTrackActivity)"));
    if (!rs || rs->AtEOF()) return Fail(QStringLiteral("no tracks"));
    const ReportPair pair{long(rs->Field(QStringLiteral("VehicleNumber")).toLongLong()),
                          long(rs->Field(QStringLiteral("EmployeeNumber")).toLongLong())};
    const long firstDate = long(rs->Field(QStringLiteral("FirstDate")).toLongLong());
    const long lastDate = long(database.Scalar(QStringLiteral("SELECT MAX(RCVDate) FROM GPSCoordinates")).toLongLong());
    rs.reset();
    QElapsedTimer timer;
    timer.start();
    QString error;
    const long found = CheckForReportRecords(
        database, GetReportSelection(report, {firstDate, lastDate, 0, 235959, 1}, {pair}), report, &error);
    const double check = timer.nsecsElapsed() / 1e9;
    if (found != 0) return Fail(QStringLiteral("record check gave %1 %2").arg(found).arg(error));

    const QString formula = GPSSelectionFormula(report);
    const QDateTime now = QDateTime::currentDateTime();
    // (b) The PDF.
    timer.restart();
    auto doc = reportengine::BuildDocument(database, layout, formula, now, &error);
    if (!doc) return Fail(error);
    const QString pdfPath = QDir(out).filePath(QStringLiteral("render_bench.pdf"));
    if (!reportengine::ExportDocument(*doc, pdfPath, true, &error)) return Fail(error);
    const double pdf = timer.nsecsElapsed() / 1e9;
    QPdfWriter probe(QDir(out).filePath(QStringLiteral("render_bench_probe.pdf")));
    probe.setResolution(300);
    const size_t pdfPages = doc->Paginate(doc->LinesPerPage(probe)).size();
    const size_t rows = doc->Lines.size();
    doc.reset();

    // (c) The preview's first page.
    timer.restart();
    doc = reportengine::BuildDocument(database, layout, formula, now, &error);
    if (!doc) return Fail(error);
    const auto pages = doc->Paginate(44);
    QImage image(816, 1056, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    doc->PaintPage(painter, pages.front(), 0, int(pages.size()), image.width(), image.height());
    painter.end();
    const double preview = timer.nsecsElapsed() / 1e9;

    std::printf("check_seconds %.4f pdf_seconds %.3f pdf_pages %zu preview_seconds %.3f rows %zu\n", check, pdf,
                pdfPages, preview, rows);
    QFile::remove(QDir(out).filePath(QStringLiteral("render_bench_probe.pdf")));
    return 0;
}
