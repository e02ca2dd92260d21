#pragma once
// What the query dialog needs of the report window. The reports subsystem
// installs its own (SetReportWindowLink); until then the default answers as
// a report window never opened: the catalogue in name order, the first
// entry current, and the handed-over period is only reset.
#include <QString>
#include <optional>

class ReportWindowLink {
public:
    virtual ~ReportWindowLink() = default;
    // ReportID of the current entry of lstReportTypes; none for an empty list.
    virtual std::optional<long> CurrentReportID() = 0;
    // List position (from 0) of the current entry; -1 for an empty list.
    virtual int CurrentReportPosition() = 0;
    virtual void SetMaxSpeedText(const QString& text) = 0;
    // Takes the period of gTrackingParameters over and resets the record.
    virtual void LoadTrackingParameters() = 0;
};

// The installed link, or the default one. Never null.
ReportWindowLink& GetReportWindowLink();
// nullptr restores the default.
void SetReportWindowLink(ReportWindowLink* link);
