// Renders a report layout from a database without the report window.
//
//   reportview --db FILE --layout FILE [--formula TEXT] [--password TEXT]
//              (--pdf OUT | --html OUT | --png OUT)
//
// The database opens read-only in effect (queries only); the password is
// the database password setting's default unless given. --png writes the
// first page at 96 dots per inch. Exit status 0 on success, 1 on a failure
// (the reason on standard error), 2 on bad arguments (one line).
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "platform/report/cReportEngine.h"
#include "tools/cli/CommandLine.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

int main(int argc, char** argv)
{
    // Fonts and painting without a display: the tool never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    cCommandLine line(QStringLiteral("reportview"),
                      QStringLiteral("usage: reportview --db FILE --layout FILE [--formula TEXT] [--password TEXT]\n"
                                     "                  (--pdf OUT | --html OUT | --png OUT)\n"
                                     "  Renders a report layout from a database: a PDF, an HTML page, or the\n"
                                     "  first page as a PNG picture.\n"),
                      {QStringLiteral("--db"), QStringLiteral("--layout"), QStringLiteral("--formula"),
                       QStringLiteral("--password"), QStringLiteral("--pdf"), QStringLiteral("--html"),
                       QStringLiteral("--png")});
    if (const auto status = line.Parse(app.arguments().mid(1))) return *status;
    const QString pdf = QStringLiteral("--pdf"), html = QStringLiteral("--html"), png = QStringLiteral("--png");
    const int outputs = int(line.Has(pdf)) + int(line.Has(html)) + int(line.Has(png));
    if (!line.Has(QStringLiteral("--db")) || !line.Has(QStringLiteral("--layout")))
        return line.Fail(QStringLiteral("--db and --layout are needed"));
    if (outputs != 1) return line.Fail(QStringLiteral("one of --pdf, --html and --png is needed"));
    db::cDatabase database;
    const QString password = line.Has(QStringLiteral("--password")) ? line.Value(QStringLiteral("--password"))
                                                                     : kDefaultDBPassword;
    if (!database.Open(line.Value(QStringLiteral("--db")), password)) {
        std::fprintf(stderr, "reportview: %s\n", qPrintable(database.LastErrorText()));
        return 1;
    }
    database.Execute(QStringLiteral("PRAGMA query_only = ON"));
    QString error;
    const auto doc = reportengine::BuildDocument(database, line.Value(QStringLiteral("--layout")),
                                                 line.Value(QStringLiteral("--formula")),
                                                 QDateTime::currentDateTime(), &error);
    if (!doc) {
        std::fprintf(stderr, "reportview: %s\n", qPrintable(error));
        return 1;
    }
    bool ok = false;
    if (line.Has(png)) {
        QImage image(816, 1056, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        QPainter painter(&image);
        const auto pages = doc->Paginate(44);
        doc->PaintPage(painter, pages.front(), 0, int(pages.size()), image.width(), image.height());
        painter.end();
        ok = image.save(line.Value(png), "PNG");
        if (!ok) error = line.Value(png) + QStringLiteral(": the picture could not be written");
    } else {
        ok = reportengine::ExportDocument(*doc, line.Has(pdf) ? line.Value(pdf) : line.Value(html),
                                          line.Has(pdf), &error);
    }
    if (!ok) {
        std::fprintf(stderr, "reportview: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
