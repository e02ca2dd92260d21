#pragma once
// What the report compilation needs of its neighbours, behind small
// interfaces: the report window's status display, the nearest street
// address, the map distance. Tests pass fakes; the program passes the real
// ones.
#include <QColor>
#include <QString>
#include <functional>

// The colour of the per-track status line while a report compiles.
inline const QColor kTrackStatusYellow(255, 255, 0);

// The report window's status frame as a run drives it.
class ReportProgress {
public:
    virtual ~ReportProgress() = default;
    // "Processing", "CompilingReport" or "Regular" (changes no frame).
    virtual void SetReportStatusFrame(const QString& state) = 0;
    // lblStatus: the subject line of the run.
    virtual void SetStatusLine(const QString& text, const QColor& colour) = 0;
    // prgBar1: progress over the run's tracks, 0 to 100.
    virtual void SetRunProgress(int percent) = 0;
    // lblStatus2, prgBar2 and Line1: the per-track display. visible false
    // hides the three; the text and colour belong to lblStatus2.
    virtual void SetTrackStatus(bool visible, const QString& text, const QColor& colour) = 0;
    virtual void SetTrackProgress(int percent) = 0;
    // Lets the window's queued events run (its cancel buttons among them).
    virtual void ServeEvents() = 0;
};

// A progress display that shows nothing (tools, benches).
class NullReportProgress : public ReportProgress {
public:
    void SetReportStatusFrame(const QString&) override {}
    void SetStatusLine(const QString&, const QColor&) override {}
    void SetRunProgress(int) override {}
    void SetTrackStatus(bool, const QString&, const QColor&) override {}
    void SetTrackProgress(int) override {}
    void ServeEvents() override {}
};

// The nearest street address of a point, as the locations subsystem's
// FindClosest answers it while a report prints: an empty or single-blank
// text means none.
class ReportAddressLookup {
public:
    virtual ~ReportAddressLookup() = default;
    virtual QString FindClosest(double longitude, double latitude) = 0;
};

// The lookup report runs use when their caller names none. Until the
// program installs one, no point has an address.
void SetDefaultReportAddressLookup(ReportAddressLookup* lookup);
ReportAddressLookup& DefaultReportAddressLookup();

// The map control's distance between two positions (longitude, latitude),
// in thousandths of a mile. Must be safe to call from any thread.
using ReportDistance = std::function<double(double, double, double, double)>;
// streetmap::DistanceMilliMiles.
ReportDistance DefaultReportDistance();
// Whether distance is that map distance (its rounded segments then have a
// quicker way).
bool IsMapDistance(const ReportDistance& distance);
