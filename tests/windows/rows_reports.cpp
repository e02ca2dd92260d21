// Rows of the report windows: the report window with its catalogue and with
// a GPS report's unit list, and the report on screen.
#include "tests/windows/WindowTable.h"

#include "platform/report/cReportControl.h"
#include "platform/report/cReportPreview.h"
#include "reports/frmReports1.h"

#include <QListWidget>
#include <QTest>

namespace windowtable {

namespace {

frmReports1* OpenReports(Env& env)
{
    auto* window = new frmReports1;
    // No report runs: the rows check keys, not printing.
    window->Crystal1().RunEngine = [](const cReportControl::Job&) { return QString(); };
    window->ShowQueryDialog = [] {};
    window->ShowPrinterDialog = [](QPrinter&) { return false; };
    return env.Show(window);
}

// The catalogue, sorted: "Employee Data Sheet", "GPS Daily Travel by
// Employee", "GPS Daily Travel by Vehicle" (the last); the last two have the
// unit list.
constexpr int kVehicleReport = 2;

std::string ShowsUnitList(Env&, QWidget& w, int)
{
    auto* frame = Child<QWidget>(w, "frmGPSInfo");
    auto* units = Child<QWidget>(w, "lstVehicle");
    if (!frame || !frame->isVisible() || !units || !units->isVisible()) return "the report's unit list is not shown";
    return {};
}

}  // namespace

std::vector<WindowCase> ReportRows()
{
    std::vector<WindowCase> rows;
    rows.push_back({
        .name = "frmReports1_Catalogue",
        .open = [](Env& env) -> QWidget* { return OpenReports(env); },
        .escape = "cmdClose",
        .titleBar = kTitleBarAsEscape,
        .lists = {{"lstReportTypes", kVehicleReport, true, ShowsUnitList}},
    });
    rows.push_back({
        .name = "frmReports1_GPSReport",
        .open = [](Env& env) -> QWidget* {
            auto* window = OpenReports(env);
            // Chosen by keyboard: End moves to the last report of the catalogue.
            auto* list = Child<QListWidget>(*window, "lstReportTypes");
            list->setFocus();
            QTest::keyClick(list, Qt::Key_End);
            return window;
        },
        .escape = "cmdClose",
        .titleBar = kTitleBarAsEscape,
    });
    // The report control's own window: no Close or Cancel button of its own.
    rows.push_back({
        .name = "cReportPreview_Pages",
        .open = [](Env& env) -> QWidget* {
            cReportDocument doc;
            doc.Title = QStringLiteral("GPS Daily Travel by Vehicle");
            ReportColumn column;
            column.Field = column.Heading = QStringLiteral("Name");
            doc.Columns.push_back(column);
            for (int i = 0; i < 3; ++i) {
                ReportLine line;
                line.Cells = {QStringLiteral("line %1").arg(i)};
                doc.Lines.push_back(line);
            }
            return env.Show(new cReportPreview(doc, {{1, true}, {2, true}, {3, true}, {5, true}, {6, true}}, nullptr, nullptr));
        },
        .titleBar = kTitleBarCloses,
    });
    return rows;
}

}  // namespace windowtable
