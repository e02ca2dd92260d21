#pragma once
// The vehicle and subject lists of the report window as plain data: their
// loading from the tracks, and the check handling that keeps one pair (or
// one "All" entry) checked and says which print buttons may be enabled.
// The window mirrors the entries and hands over the entry whose mark the
// user changed.
#include "reports/ReportQueries.h"

#include <QString>
#include <atomic>
#include <optional>
#include <vector>

struct ReportListEntry {
    QString Text;
    long ItemData = 0;   // vehicle (vehicle list) or employee (subject list); -99 special, -100 "All"
    long Employee = 0;   // vehicle list: the pair's employee
    bool Checked = false;
};

// Item data of the special entries.
constexpr long kNoneEntry = -99;
constexpr long kAllEntry = -100;

class cReportLists {
public:
    explicit cReportLists(std::atomic<bool>& cancelPrintFlag);

    // Both sorted by text (special entries begin with a blank, so come first).
    std::vector<ReportListEntry> Vehicles;
    std::vector<ReportListEntry> Subjects;
    bool AllEntryChecked = false;
    int LastVehicleIndex = -1;
    int LastSubjectIndex = -1;
    bool PrinterButtonFlag = true;
    // Upper-cased "ORVANE" shows vehicle-only tracking as "None - Vehicle Tracking Only".
    QString ProgramName;

    struct Buttons {
        bool Screen = false;
        bool Printer = false;
        bool operator==(const Buttons&) const = default;
    };

    // Fills Vehicles: joined, one entry per vehicle and employee pair with
    // tracks (employee < 0: all employees); else one per vehicle.
    void loadaoObject(bool joined, long employee);
    // Fills Subjects: " All Employees" and one entry per employee with tracks.
    void LoadlstTrackingSubject(bool joined, long vehicle);
    // Whether a track without a vehicle ("lstVehicle") or without a subject
    // (other names) exists for the number; 0 asks over every track.
    bool DoesNoneExist(const QString& listName, long number);
    bool ValidateForExistingTracking(long vehicle, long employee);
    long GetNumberOfTracksPossible();

    // The user changed the mark of an entry. None when nothing is to change
    // (the no-records entry); otherwise the print buttons' states. The pair
    // goes to glReportVehicle / glReportEmployee.
    std::optional<Buttons> VehicleCheckChanged(int index, bool checked);
    Buttons SubjectCheckChanged(int index, bool checked);

    std::vector<ReportPair> CheckedPairs() const;
    void UncheckAll();
    static bool IsAllEntry(const ReportListEntry& e) { return e.ItemData == kAllEntry; }

private:
    QString DisplayName(long employee) const;
    Buttons ButtonsFor(const std::vector<ReportListEntry>& list) const;
    static void Sort(std::vector<ReportListEntry>& list);
    std::atomic<bool>& m_cancel;
};
