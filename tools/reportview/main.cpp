// Renders a report layout from a database without the report window.
//
//   reportview --db FILE --layout FILE [--formula TEXT] [--password TEXT]
//              (--pdf OUT | --html OUT | --png OUT)
//
// The database opens read-only in effect (queries only); the password is
// the database password setting's default unless given. --png writes the
// first page at 96 dots per inch. Exit status 0 on success, 1 on a failure
// (the reason on standard error), 2 on bad arguments.
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "platform/report/cReportEngine.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>

int main(int argc, char** argv)
{
    // Fonts and painting without a display: the tool never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a report layout from a database."));
    parser.addHelpOption();
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("Database file."), QStringLiteral("file"));
    const QCommandLineOption layout(QStringLiteral("layout"), QStringLiteral("Layout file."), QStringLiteral("file"));
    const QCommandLineOption formula(QStringLiteral("formula"), QStringLiteral("Selection formula."), QStringLiteral("text"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Database password."),
                                      QStringLiteral("text"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Write a PDF file."), QStringLiteral("out"));
    const QCommandLineOption html(QStringLiteral("html"), QStringLiteral("Write an HTML file."), QStringLiteral("out"));
    const QCommandLineOption png(QStringLiteral("png"), QStringLiteral("Write the first page as PNG."),
                                 QStringLiteral("out"));
    parser.addOptions({db, layout, formula, password, pdf, html, png});
    parser.process(app);
    const int outputs = int(parser.isSet(pdf)) + int(parser.isSet(html)) + int(parser.isSet(png));
    if (!parser.isSet(db) || !parser.isSet(layout) || outputs != 1) {
        std::fputs("reportview: --db, --layout and one of --pdf, --html, --png are needed\n", stderr);
        return 2;
    }
    db::cDatabase database;
    if (!database.Open(parser.value(db), parser.isSet(password) ? parser.value(password) : kDefaultDBPassword)) {
        std::fprintf(stderr, "reportview: %s\n", qPrintable(database.LastErrorText()));
        return 1;
    }
    database.Execute(QStringLiteral("PRAGMA query_only = ON"));
    QString error;
    const auto doc = reportengine::BuildDocument(database, parser.value(layout), parser.value(formula),
                                                 QDateTime::currentDateTime(), &error);
    if (!doc) {
        std::fprintf(stderr, "reportview: %s\n", qPrintable(error));
        return 1;
    }
    bool ok = false;
    if (parser.isSet(png)) {
        QImage image(816, 1056, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        QPainter painter(&image);
        const auto pages = doc->Paginate(44);
        doc->PaintPage(painter, pages.front(), 0, int(pages.size()), image.width(), image.height());
        painter.end();
        ok = image.save(parser.value(png), "PNG");
        if (!ok) error = parser.value(png) + QStringLiteral(": the picture could not be written");
    } else {
        ok = reportengine::ExportDocument(*doc, parser.isSet(pdf) ? parser.value(pdf) : parser.value(html),
                                          parser.isSet(pdf), &error);
    }
    if (!ok) {
        std::fprintf(stderr, "reportview: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
