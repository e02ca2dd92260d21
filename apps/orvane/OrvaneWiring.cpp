/*
 * Connects the main window to its subsystems. PrimaryHosts implements the help, real-time,
 * unit-link and records host interfaces by forwarding each call to Primary's own members.
 * WireOrvane makes one PrimaryHosts, keeps it in a function-local static, and hands it, with
 * Primary's opener sink, to each subsystem's installer. The map locations are installed before the
 * reports, which take their nearest-address lookup from them. It also gives the start-up sequence
 * its repair window and its after-start step.
 */
#include "apps/orvane/OrvaneWiring.h"

#include "core/Com_UserInterface.h"
#include "help/HelpHost.h"
#include "help/HelpWindows.h"
#include "locations/PinpointRecordWindows.h"
#include "locations/cMapLocations.h"
#include "mapwindow/DatabaseBackup.h"
#include "mapwindow/ExportLaunch.h"
#include "mapwindow/Primary.h"
#include "mapwindow/StartupSequence.h"
#include "mapwindow/TrackDisplay.h"
#include "platform/streetmap/cStreetMap.h"
#include "records/RecordsHost.h"
#include "records/RecordsWindows.h"
#include "records/frmMain.h"
#include "reports/ReportWindowInstall.h"
#include "unitlink/RealTimeHost.h"
#include "unitlink/UnitDownload.h"
#include "unitlink/RealTimeWindow.h"
#include "unitlink/UnitLinkHost.h"
#include "unitlink/UnitLinkWindows.h"
#include "unitlink/UnitMaintenanceWindow.h"
#include "unitlink/frmKTStraightDownload.h"

#include <QApplication>
#include <QPushButton>
#include <memory>

namespace {

// The main window's side of every subsystem's host interface.
class PrimaryHosts : public HelpHost,
                     public RealTimeHost,
                     public UnitLinkHost,
                     public RecordsHost {
public:
    // Only a reference is kept, so primary must stay alive as long as any subsystem can call these
    // hosts.
    explicit PrimaryHosts(Primary& primary) : m_primary(primary) {}

    // HelpHost
    QWidget* HelpOwner() const override { return &m_primary; }
    // The width is asked for in twips, so the work area's pixel width goes through PixelsToTwips.
    int WorkAreaWidthTwips() const override { return PixelsToTwips(m_primary.WorkArea().width()); }
    void SetTrainingEnabled(bool enabled) override { m_primary.SetMenuItemEnabled(QStringLiteral("mnuTraining"), enabled); }

    // RealTimeHost
    streetmap::cStreetMap* ZelkMap() override { return m_primary.ZelkMap(); }
    QPixmap UnitSymbolPicture() override { return m_primary.Image3(); }
    void SetToolbarButtonEnabled(int button, bool enabled) override { m_primary.SetToolbarButtonEnabled(button, enabled); }
    void SetToolbarButtonToolTip(int button, const QString& text) override
    {
        m_primary.SetToolbarButtonToolTip(button, text);
    }
    void SetToolbarButtonKey(int button, const QString& key) override { m_primary.SetToolbarButtonKey(button, key); }
    void SetMenuItemEnabled(const QString& name, bool enabled) override { m_primary.SetMenuItemEnabled(name, enabled); }
    void ShowDisabledMarkLocation(const QString& toolTip) override
    {
        QPushButton* button = m_primary.pictDisabledMarkLocation();
        button->setVisible(true);
        button->setFocus();
        button->setToolTip(toolTip);
    }
    void RealTimeLockEnded() override { m_primary.EndRealTimeLock(); }

    // UnitLinkHost and RecordsHost
    void ClearMap(bool flag) override { m_primary.ClearMap(flag); }
    bool CommandLocked(const QString& command) const override { return m_primary.CommandLocked(command); }
    // The list is empty when the main window has no track display. Otherwise each occupied slot
    // adds its vehicle number in slot order, so a vehicle held in two slots is listed twice.
    QList<qint64> PlottedVehicles() const override
    {
        QList<qint64> vehicles;
        if (const TrackDisplay* tracks = m_primary.Tracks())
            for (const TrackingInfoRecord& slot : tracks->TrackingInfo)
                if (!IsTrackingSlotFree(slot)) vehicles << slot.VehicleNumber;
        return vehicles;
    }

    // RecordsHost
    QWidget* OwnerWindow() override { return &m_primary; }
    void CloseDatabases() override { m_primary.CloseDatabases(); }
    bool ReopenDatabases() override { return m_primary.ReopenDatabases(); }
    void SetStatusPanelText(int panel, const QString& text) override { m_primary.SetStatBarText(panel, text); }
    void ShowMapAbout() override { m_primary.ZelkMap()->ShowAbout(); }
    void ActivateMainWindow() override { m_primary.Form_Activate(); }
    void EndProgram() override
    {
        // The window is hidden first. QApplication::exit(0) only makes the event loop return 0
        // once control is back in it.
        m_primary.hide();
        QApplication::exit(0);
    }

private:
    Primary& m_primary;
};

}  // namespace

void WireOrvane(Primary& primary, StartupSequence* startup)
{
    // The hosts are static because the openers registered below capture h by reference and are
    // called long after this function returns. A second call replaces, and destroys, the previous
    // instance.
    static std::unique_ptr<PrimaryHosts> hosts;
    hosts = std::make_unique<PrimaryHosts>(primary);
    PrimaryHosts& h = *hosts;
    // One copy of the sink serves every installer.
    const WindowOpenerSink sink = primary.OpenerSink();

    InstallHelpPanel(h);
    InstallHelpWindows(sink, h);
    InstallBackupCommand(sink);
    InstallExportCommand(sink);
    InstallUnitLinkWindows(sink);
    InstallRealTimeWindow(sink, h);
    InstallUnitMaintenanceWindows(sink, &h);
    InstallDownloadWindows(sink);
    // The map locations are the records window's host: they take its
    // command over, so the map's pinpoints follow the records.
    InstallPinpointRecordWindows(sink, nullptr);
    InstallMapLocations(primary);
    // The reports' nearest address is the map locations' (installed as the
    // default lookup above).
    InstallReportWindows(sink, nullptr);
    InstallRecordsWindows(sink, h);
    // A damaged database found at start-up, or on activation.
    primary.SetWindowOpener(QStringLiteral("frmMain"), [&h](QWidget*) { ShowStartupRepair(h); });
    // startup may be null; then only the frmMain opener is registered.
    if (startup) {
        startup->RepairWindow = [&h](QWidget*) { ShowStartupRepair(h); };
        // A download whose program was killed before its hand-off.
        startup->AfterStart = [] { TakeUpDownloadLeftoversAtStartup(); };
    }
}
