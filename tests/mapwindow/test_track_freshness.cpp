// A plotted day as the database holds it at each drawing: points that
// processing adds show at the next redraw, and the track of a removed unit
// goes from the map although the removal did not clear it.
#include "DemoTrackFiles.h"
#include "TrackFixture.h"

#include "core/COM_Date.h"
#include "core/MessageBox.h"
#include "mapwindow/Primary.h"
#include "mapwindow/TrackDisplay.h"
#include "mapwindow/frmTrackingParameters.h"
#include "platform/db/cDAO.h"
#include "platform/streetmap/cStreetMap.h"
#include "unitlink/UnitRemoval.h"

#include <QFile>
#include <QListWidget>
#include <QTimeZone>

using namespace tracktest;

namespace {
// Van 7's first demo day split in two tracker files: the header with the
// first half of the points, and the header with the rest.
bool WriteHalves(const QString& folder, const QString& first, const QString& second)
{
    QFile source(ORV_SOURCE_DIR "/tools/demo/tracks/VN070001.FP");
    if (!source.open(QIODevice::ReadOnly)) return false;
    QByteArray header, points;
    QList<QByteArray> records;
    for (const QByteArray& line : source.readAll().split('\n')) {
        if (line.startsWith('$')) records << line + '\n';
        else if (!line.isEmpty()) header += line + '\n';
    }
    if (records.size() < 4) return false;
    const qsizetype half = records.size() / 2;
    for (const auto& [name, from, to] : {std::tuple{first, qsizetype(0), half}, std::tuple{second, half, records.size()}}) {
        QFile out(folder + name);
        if (!out.open(QIODevice::WriteOnly)) return false;
        out.write(header);
        for (qsizetype i = from; i < to; ++i) out.write(records[i]);
    }
    return true;
}
}  // namespace

TEST_F(TrackDbTest, APlottedDayFollowsProcessingAndRemoval)
{
    ASSERT_TRUE(LoadDemoRecords(*Db));
    MsgBoxRecorder boxes;
    const QString in = PrepareDemoProcessing(Ws.Path());
    gsSystemPath = Ws.Path() + "/";
    ASSERT_TRUE(WriteHalves(in, "VN07A.FP", "VN07B.FP"));
    // Processing and removal write through the program's shared connection,
    // the map reads through its own, as in the program.
    goDAO = std::make_shared<cDAO>();
    ASSERT_TRUE(goDAO->DB_Connect(Path, QString(), "Admin", kDefaultDBPassword));
    goDatabase = goDAO->Db;
    glUserID = 1;
    ASSERT_EQ(ProcessTrackerFile("VN07A.FP", in), 0);

    auto window = std::make_unique<Primary>();
    window->SetZelkMapDB(Db);
    window->resize(900, 600);
    TrackDisplay* tracks = window->Tracks();
    tracks->RunQueryDialog = [](frmTrackingParameters& dialog) {
        dialog.lstDates()->setCurrentRow(0);
        dialog.cmdTrackingSubjects_Click();
    };
    window->RunMenuCommand("mnuSingle");
    QListWidget* subjects = tracks->lstTrackingSubject();
    const auto rows = subjects->findItems("VAN 7 - Pat Doe", Qt::MatchExactly);
    ASSERT_EQ(rows.size(), 1);
    tracks->SetItemChecked(subjects->row(rows[0]), true);
    ASSERT_TRUE(window->TrackItemPlotted);
    streetmap::cStreetMap* map = window->ZelkMap();
    map->SetViewWidthMiles(20.0);
    map->RenderImage(QSize(400, 300));
    const int firstHalf = tracks->LastSegmentsDrawn();
    EXPECT_GT(firstHalf, 0);
    EXPECT_GT(tracks->LastIconsPlaced(), 1);

    ASSERT_EQ(ProcessTrackerFile("VN07B.FP", in), 0);
    map->RenderImage(QSize(400, 300));
    EXPECT_GT(tracks->LastSegmentsDrawn(), firstHalf);

    EXPECT_EQ(RemoveTracker("VAN 7"), 0);
    map->RenderImage(QSize(400, 300));
    EXPECT_EQ(tracks->LastSegmentsDrawn(), 0);
    EXPECT_EQ(tracks->LastIconsPlaced(), 0);

    window.reset();
    goDatabase.reset();
    goDAO->DB_Close();
    goDAO.reset();
    SetLocalTimeZone(QTimeZone());
}
