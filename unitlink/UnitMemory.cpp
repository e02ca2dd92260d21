/*
 * Carries out two unit maintenance actions on the panel: erasing the connected unit, and reading
 * out its serial, rate, version, registered vehicle and driver, and used memory. Each opens the
 * link with InitializeComms, talks through the track library, ends with EndLink and gives the
 * window back on every ending. Erase first checks the main window's lock, then the unit's version,
 * then asks when unread recordings remain. A link already held elsewhere (kUnitLinkInUse) only
 * shows ShowUnitInUse; EndLink is not called for it.
 */
#include "unitlink/UnitMemory.h"

#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "platform/track/TrackLibrary.h"
#include "unitlink/COM_Communications.h"

#include <QApplication>
#include <QStringList>

namespace {

// The memory pointer names data when the used amount is more than nothing.
bool HoldsRecordings(const QString& memoryText)
{
    // The amount is the text's first space-separated word: a first word of 12.5 gives true, while
    // 0, an empty text or a non-number gives false, so an unreadable amount never prompts.
    const QString used = memoryText.section(QLatin1Char(' '), 0, 0);
    bool ok = false;
    const double amount = used.toDouble(&ok);
    return ok && amount > 0;
}
}  // namespace

void EraseUnit(UnitMaintenancePanel& p)
{
    // The window stays usable beside a processing run or real-time tracking:
    // its erase is locked then as the main window's ways to the unit are.
    if (p.UnitCommandsLocked()) {
        ShowUnitInUse();
        return;
    }
    p.SetBusy(true);
    p.SetWindowEnabled(false);
    p.ShowEraseNotice(true);
    p.SetEraseStatus(QStringLiteral("Attempting Erase..."));
    QApplication::processEvents();
    const auto done = [&] {
        p.SetBusy(false);
        p.SetWindowEnabled(true);
        p.ShowEraseNotice(false);
        QApplication::processEvents();
    };
    QString message;
    const int link = InitializeComms(0, message);
    if (link == kUnitLinkInUse) {
        ShowUnitInUse();
        p.SetEraseStatus(QStringLiteral("Connect Unit then click Erase"));
        done();
        return;
    }
    // Any other negative result is a failed open: the link is still ended, and Close is enabled
    // here where done() would leave it as it was.
    if (link < 0) {
        EndLink();
        MsgBox(QStringLiteral("Could not communicate with the unit.\r\nMake sure you have the unit connected properly "
                              "with the right Communication Port Settings and try again."),
               vbCritical, kProgramTitle);
        p.SetBusy(false);
        p.SetWindowEnabled(true);
        p.SetCloseEnabled(true);
        p.SetEraseStatus(QStringLiteral("Connect Unit then click Erase"));
        p.ShowEraseNotice(false);
        return;
    }
    // The version must match one of these texts exactly; any other stops the erase before the unit
    // is touched.
    static const QStringList kErasable{QStringLiteral("2.3"), QStringLiteral("2.8"), QStringLiteral("2.9"),
                                       QStringLiteral("3.9")};
    if (!kErasable.contains(gsUnitVersion)) {
        MsgBox(QStringLiteral("The attached unit is not a valid tracking unit!"), vbExclamation, kProgramTitle);
        p.SetEraseStatus(QStringLiteral("Erase Halted!"));
        EndLink();
        done();
        return;
    }
    // Recordings never downloaded are lost for good: ask first.
    const QString pointer = GetMemoryPointer();
    // No pointer means an empty amount, which counts as holding nothing, so the erase proceeds
    // without asking.
    const QString memory = pointer.isEmpty() ? QString() : GetAmountOfLoadedMemory(pointer);
    // vbDefaultButton2 makes No the default, and any answer but Yes halts the erase.
    if (HoldsRecordings(memory)
        && MsgBox(QStringLiteral("This unit still holds recordings that have not been downloaded (") + memory
                      + QStringLiteral(").\r\nErase them anyway?"),
                  vbYesNo + vbQuestion + vbDefaultButton2, kProgramTitle) != vbYes) {
        EndLink();
        p.SetEraseStatus(QStringLiteral("Erase Halted!"));
        done();
        return;
    }
    // Only an "EE" echo counts as a confirmed erase; the link is ended before either result is
    // shown.
    const QByteArray reply = GetTrackLibrary().EchoCommandA("E");
    EndLink();
    if (reply == "EE") {
        p.SetEraseStatus(QStringLiteral("Erase Complete!"));
        MsgBox(QStringLiteral("Tracking unit was successfully erased."), vbInformation, kProgramTitle);
    } else {
        p.SetEraseStatus(QStringLiteral("Erase Halted!"));
        MsgBox(QStringLiteral("The unit did not confirm the erase."), vbExclamation, kProgramTitle);
    }
    done();
}

void ReadUnitMemory(UnitMaintenancePanel& p)
{
    // The window stays busy and locked, its Close and action buttons off, until restore or the
    // closing lines give them back.
    p.SetBusy(true);
    p.SetWindowEnabled(false);
    p.SetCloseEnabled(false);
    p.SetActionEnabled(false);
    const auto restore = [&] {
        p.SetBusy(false);
        p.SetWindowEnabled(true);
        p.SetCloseEnabled(true);
        p.FocusClose();
        p.SetActionEnabled(true);
    };
    // Every failure after the open goes here: link ended, troubleshooting message shown, window
    // restored.
    const auto troubleshoot = [&] {
        EndLink();
        ShowCouldNotCommunicate();
        restore();
    };
    QString message;
    const int link = InitializeComms(0, message);
    if (link == kUnitLinkInUse) {
        ShowUnitInUse();
        restore();
        return;
    }
    if (link < 0) {
        troubleshoot();
        return;
    }
    bool rateOk = false;
    // Trimming lets a padded rate such as " 05 " read as 5; a rate that is not a number is handled
    // like a failed link.
    const int rate = gsUnitRate.trimmed().toInt(&rateOk);
    if (!rateOk) {  // not a number: the unexpected-error path
        troubleshoot();
        return;
    }
    p.Record().serialNumber = gsUnitSerial;
    p.Record().collectionRate = rate;
    p.Record().version = gsUnitVersion;
    p.SetSerialText(gsUnitSerial);
    if (!goDatabase) {
        troubleshoot();
        return;
    }
    auto rs = goDatabase->OpenRecordset(QStringLiteral("SELECT VehicleIdentifier, DriverNumber FROM VehicleInfo "
                                                       "WHERE TrackerSerialNumber = ? ORDER BY VehicleNumber"),
                                        db::RecordsetType::Snapshot, {p.SerialText()});
    if (!rs) {
        troubleshoot();
        return;
    }
    // An unregistered serial shows Not Found in both boxes and leaves the driver list's selection
    // untouched.
    if (rs->AtEOF()) {
        p.SetIdentifierText(QStringLiteral("Not Found"));
        p.SetDriverText(QStringLiteral("Not Found"));
    } else {
        p.SetIdentifierText(rs->Text(QStringLiteral("VehicleIdentifier")));
        // The driver whose number the row names, not a list position.
        if (!rs->IsNull(QStringLiteral("DriverNumber")) && p.DriverCount() > 0)
            p.SelectDriverByNumber(static_cast<long>(rs->Field(QStringLiteral("DriverNumber")).toLongLong()));
    }
    p.SetVersionText(gsUnitVersion);
    const QString pointer = GetMemoryPointer();
    // Without a pointer only a message appears and the rate box keeps its text; with one, the rate
    // and amount are shown and "Z" is sent before the link ends.
    if (pointer.isEmpty()) {
        MsgBox(QStringLiteral("Could not obtain the memory used."), vbInformation, kProgramTitle);
    } else {
        const QString memory = GetAmountOfLoadedMemory(pointer);
        p.SetRateText(UnitRateText(gsUnitRate));
        MsgBox(QStringLiteral("Memory of unit: ") + memory, vbInformation, kProgramTitle);
        GetTrackLibrary().EchoCommandA("Z");
    }
    // The link is ended before the window is given back, so a new action cannot start on an open
    // link.
    EndLink();
    p.SetWindowEnabled(true);
    p.SetCloseEnabled(true);
    p.SetActionEnabled(true);
    p.FocusClose();
    p.SetBusy(false);
}
