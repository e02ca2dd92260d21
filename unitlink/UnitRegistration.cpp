/*
 * Runs the unit panel's action button against the connected unit and the VehicleInfo table. Run
 * wraps RunSteps and turns any ActionError thrown by the database helpers into a log entry, an
 * ended link and the StartUp screen. RunSteps checks the entries, opens the link and copies
 * gsUnitSerial, gsUnitRate and gsUnitVersion into the panel's record. It then looks the serial up
 * and branches into Get, Set Rate, an identifier change or Add. Set Rate and Add hold their
 * database writes in a transaction while SendInterval tells the unit the interval, and commit only
 * after the unit accepts; setBack restores the unit's former interval if the commit then fails.
 */
#include "unitlink/UnitRegistration.h"

#include "core/COM_DBValues.h"
#include "core/COM_Error.h"
#include "core/EmployeeDrivers.h"
#include "core/HelpSteps.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "platform/track/TrackLibrary.h"
#include "unitlink/COM_Communications.h"

#include <QStringList>
#include <optional>

namespace {

// An unexpected failure: the action ends through its error handler.
struct ActionError {
    // The database's error number, or 0 when it gave none; Run logs 0 as "Unknown Error".
    long number;
};

// Throws rather than handing back a null reference, so each caller can use the result directly;
// the throw ends in Run's handler.
db::cDatabase& Database()
{
    if (!goDatabase) throw ActionError{db::kErrObjectInvalid};
    return *goDatabase;
}

// The fields of a stored unit row that Get, Set Rate and the identifier change use.
struct StoredUnit {
    qlonglong vehicleNumber = 0;
    QString identifier;
    QVariant driverNumber;
    int rateCode = 0;
};

// Rows are ordered by VehicleNumber, so when several rows carry the serial, the one with the
// lowest vehicle number is returned. Gives nullopt when no row matches and throws when the query
// fails.
std::optional<StoredUnit> FindUnitBySerial(const QString& serial)
{
    db::cDatabase& database = Database();
    auto rs = database.OpenRecordset(QStringLiteral("SELECT VehicleNumber, VehicleIdentifier, DriverNumber, "
                                                    "DataCollectionRate FROM VehicleInfo WHERE TrackerSerialNumber = ? "
                                                    "ORDER BY VehicleNumber"),
                                     db::RecordsetType::Snapshot, {serial});
    if (!rs) throw ActionError{database.LastErrorNumber()};
    if (rs->AtEOF()) return std::nullopt;
    StoredUnit unit;
    unit.vehicleNumber = rs->Field(QStringLiteral("VehicleNumber")).toLongLong();
    unit.identifier = rs->Text(QStringLiteral("VehicleIdentifier"));
    unit.driverNumber = rs->Field(QStringLiteral("DriverNumber"));
    unit.rateCode = rs->Field(QStringLiteral("DataCollectionRate")).toInt();
    return unit;
}

// True when another unit row (not `except`) carries the identifier.
bool IdentifierInUse(const QString& identifier, qlonglong except)
{
    db::cDatabase& database = Database();
    const QVariant found = database.Scalar(QStringLiteral("SELECT 1 FROM VehicleInfo WHERE VehicleIdentifier = ? "
                                                          "AND VehicleNumber <> ? LIMIT 1"),
                                           {identifier, except});
    // Scalar gives an invalid QVariant both for no row and for a failed query; only a nonzero
    // error number makes it a failure.
    if (!found.isValid() && database.LastErrorNumber()) throw ActionError{database.LastErrorNumber()};
    // A NULL result counts as not in use. RunSteps passes -1 for a new unit and the unit's own
    // vehicle number for a rename.
    return found.isValid() && !found.isNull();
}

// The interval code of a unit's rate in seconds, as the list offers it.
std::optional<int> IntervalCodeOf(int seconds)
{
    // Compares the first word of each entry's text with the seconds: 15 matches "15 second
    // interval" and returns code 3, while 5 matches no entry and gives nullopt.
    for (const IntervalEntry& entry : kCollectionIntervals)
        if (QString::fromLatin1(entry.text).section(QLatin1Char(' '), 0, 0).toInt() == seconds)
            return entry.code;
    return std::nullopt;
}

// A locked database gets its own sentence; any other error shows the database's text after a line
// break.
QString DatabaseRefusal(long error, const QString& text)
{
    if (error == db::kErrLocked)
        return QStringLiteral("The database is in use by another program and could not be changed.");
    return QStringLiteral("The database could not be changed:\r\n") + text;
}

void ShowIdentifierInUse()
{
    MsgBox(QStringLiteral("This identifier is currently in use!\r\nPlease select a new one and re-enter."), vbCritical,
           kProgramTitle);
}
}  // namespace

// Drops one leading zero only: "07" shows as "7 seconds", "007" as "07 seconds", and "15" as "15
// seconds".
QString UnitRateText(const QString& rate)
{
    return (rate.startsWith(QLatin1Char('0')) ? rate.mid(1) : rate) + QStringLiteral(" seconds");
}

void ShowCouldNotCommunicate()
{
    MsgBox(QStringLiteral("Try...\r\n1. Disconnecting and reconnecting your unit.\r\n"
                          "2. Make sure there is a secure connection to your computer.\r\n"
                          "2. Make sure there is power to the unit.\r\n4. Check your Communication Port Settings."),
           vbCritical, QStringLiteral("Could Not Communicate"));
}


// Frees the window and clears the busy state. With restoreButtons false, the action, close and
// memory buttons keep whatever state they have.
void cUnitRegistration::Stop(bool restoreButtons)
{
    m_panel.SetBusy(false);
    m_panel.SetWindowEnabled(true);
    if (restoreButtons) {
        m_panel.SetActionEnabled(true);
        m_panel.SetCloseEnabled(true);
        m_panel.SetMemoryEnabled(true);
    }
}

// Sends "C", and sends the code with a CR only when the unit answered. With exactReply the reply
// must be exactly "C" (an add); otherwise any reply starting with 'C' will do (Set Rate and
// setBack). For example, "C1" is accepted for Set Rate but refused for an add.
bool cUnitRegistration::SendInterval(int code, bool exactReply)
{
    const QByteArray reply = EchoToUnit("C");
    const bool accepted = exactReply ? reply == "C" : reply.startsWith('C');
    if (accepted) EchoToUnit(QByteArray::number(code) + '\r');
    return accepted;
}

// The closing step of a completed action: it ends the link, clears NewUnit and re-enables and
// refreshes the window. The help steps are told only while a help card is active.
void cUnitRegistration::Finish()
{
    EndLink();
    m_panel.NewUnit() = false;
    m_panel.SetCloseEnabled(true);
    m_panel.SetMemoryEnabled(true);
    m_panel.SetBusy(false);
    m_panel.SetWindowEnabled(true);
    m_panel.RefreshWindow();
    if (!gsHelpCard.isEmpty())
        if (HelpSteps* help = GetHelpSteps()) help->FrmTrackerMaintCmdSet();
}

// Only ActionError is caught here, and any other exception passes on. The handler ends the link,
// logs the number and puts the panel back to its StartUp screen.
void cUnitRegistration::Run()
{
    try {
        RunSteps();
    } catch (const ActionError& error) {
        m_panel.SetWindowEnabled(true);
        EndLink();
        LogError(QStringLiteral("Error occurred in the cmdSetTrackerInfo click routine!\r\n")
                 + (error.number ? QString::number(error.number) : QStringLiteral("Unknown Error")) + QStringLiteral("\r\n"));
        Stop();
        m_panel.SetMaintenanceScreen(QStringLiteral("StartUp"));
    }
}

void cUnitRegistration::RunSteps()
{
    UnitMaintenancePanel& p = m_panel;
    // A refused identifier entry returns before any button is disabled or the link is touched.
    if (!p.CheckIdentifierEntry()) return;
    // An entry chosen from the list is that employee; a typed name is looked
    // up, and only a name that matches nobody is a new one to check.
    const std::optional<long> chosenDriver = p.ChosenDriver();
    const QString typedDriver = chosenDriver ? QString() : p.DriverText();
    std::vector<long> namedDrivers;
    if (!typedDriver.isEmpty()) {
        bool ok = true;
        // EmployeesNamed reports a failure through ok, and that failure throws with the database's
        // error number.
        namedDrivers = EmployeesNamed(typedDriver, &ok);
        if (!ok) throw ActionError{Database().LastErrorNumber()};
        // Only a typed name that matches no employee goes through CheckDriverEntry, the check for
        // a new name.
        if (namedDrivers.empty() && !p.CheckDriverEntry()) return;
    }
    // These stay disabled until Stop, Finish or one of the explicit re-enabling paths below runs.
    p.SetBusy(true);
    p.SetActionEnabled(false);
    p.SetCloseEnabled(false);
    p.SetMemoryEnabled(false);
    const QString action = p.ActionCaption();
    // Set Rate is recognised by the window caption, while Add and Get are recognised by the action
    // caption.
    const bool setRate = p.WindowCaption() == QStringLiteral("Set Rate");
    const auto needIdentifier = [&] {
        MsgBox(QStringLiteral("You must first enter a unique name to identify this unit."), vbInformation,
               QStringLiteral("Need Identifier"));
    };

    // An add with no identifier stops here, before any link is opened.
    if (p.NewUnit() && p.IdentifierText().isEmpty() && action == QStringLiteral("Add")) {
        needIdentifier();
        Stop();
        p.FocusIdentifier();
        return;
    }
    QString message;
    const int link = InitializeComms(0, message);
    // A link held by another window is left as it is, so it is not ended here, unlike the failure
    // below.
    if (link == kUnitLinkInUse) {
        ShowUnitInUse();
        Stop();
        return;
    }
    // Any other negative result means no link: it is ended and the user is shown the connection
    // checklist.
    if (link < 0) {
        EndLink();
        ShowCouldNotCommunicate();
        Stop();
        return;
    }
    bool rateOk = false;
    const int rate = gsUnitRate.trimmed().toInt(&rateOk);
    // A rate that is not a whole number ends the action through Run's handler.
    if (!rateOk) throw ActionError{13};
    p.Record().serialNumber = gsUnitSerial;
    p.Record().collectionRate = rate;
    p.Record().version = gsUnitVersion;
    static const QStringList kVersions{QStringLiteral("2.9"), QStringLiteral("2.3"), QStringLiteral("3.9"),
                                       QStringLiteral("2.8")};
    // Only the four listed versions go on; any other version ends the link and gives back the
    // window, close and memory buttons.
    if (!kVersions.contains(gsUnitVersion)) {
        MsgBox(QStringLiteral("This unit version ") + gsUnitVersion
                   + QStringLiteral(" cannot be used with the Korvin Tracker Lite software."),
               vbCritical, QStringLiteral("Version Failure"));
        EndLink();
        p.SetBusy(false);
        p.SetWindowEnabled(true);
        p.SetCloseEnabled(true);
        p.SetMemoryEnabled(true);
        return;
    }

    // The window stays disabled from here until one of the return paths or Finish re-enables it.
    p.SetWindowEnabled(false);
    p.SetSerialText(p.Record().serialNumber);
    const std::optional<StoredUnit> stored = FindUnitBySerial(p.SerialText());
    if (!stored) {
        // Set Rate needs a stored row. An unknown serial sends "Z", ends the link and returns to
        // the StartUp screen.
        if (setRate) {
            p.NewUnit() = false;
            EchoToUnit("Z");
            EndLink();
            MsgBox(QStringLiteral("This unit does not exist in the database!\r\nPlease Add this unit first!"),
                   vbInformation, kProgramTitle);
            p.SetBusy(false);
            p.SetWindowEnabled(true);
            p.SetMemoryEnabled(true);
            p.SetMaintenanceScreen(QStringLiteral("StartUp"));
            return;
        }
        // Get for an unknown unit shows the unit's own serial, rate and version, with "Not Found"
        // as its identifier and driver.
        if (action == QStringLiteral("Get")) {
            p.SetIdentifierText(QStringLiteral("Not Found"));
            p.SetSerialText(gsUnitSerial);
            p.SetRateText(UnitRateText(gsUnitRate));
            p.SetVersionText(gsUnitVersion);
            p.SetDriverText(QStringLiteral("Not Found"));
            EndLink();
            p.SetWindowEnabled(true);
            p.SetCloseEnabled(true);
            p.SetMemoryEnabled(true);
            p.SetBusy(false);
            return;
        }
        // Any other action on an unknown serial becomes an add.
        p.NewUnit() = true;
    } else {
        if (action == QStringLiteral("Get")) {
            p.SetIdentifierText(stored->identifier);
            p.SetSerialText(gsUnitSerial);
            p.SetRateText(UnitRateText(gsUnitRate));
            // A driver is selected only when the row has one and the driver list is not empty.
            if (!stored->driverNumber.isNull() && p.DriverCount() > 0)
                p.SelectDriverByNumber(static_cast<long>(stored->driverNumber.toLongLong()));
            p.SelectSpeed(5);
            p.SetVersionText(gsUnitVersion);
            EndLink();
            p.SetWindowEnabled(true);
            p.SetMemoryEnabled(true);
            p.SetCloseEnabled(true);
            p.SetBusy(false);
            return;
        }
        p.NewUnit() = false;
        // A stored unit keeps an identifier typed in the box; an empty box takes the stored
        // identifier.
        if (p.IdentifierText().isEmpty()) p.SetIdentifierText(stored->identifier);
    }

    // This is reached by a new unit with an empty identifier that the earlier check let through,
    // which happens when the action caption is not "Add".
    if (p.NewUnit() && p.IdentifierText().isEmpty()) {
        needIdentifier();
        EchoToUnit("Z");
        EndLink();
        Stop();
        p.FocusIdentifier();
        return;
    }

    bool changeIdentifier = false;
    std::optional<long> knownDriver;
    QString newDriverName;
    // For a registered unit outside Set Rate, stored is always set, because every path without a
    // row has either returned or set NewUnit. An equal identifier only informs the user. A
    // different one asks, and Cancel puts the stored identifier back in the box.
    if (!setRate && !p.NewUnit()) {
        if (stored->identifier == p.IdentifierText()) {
            MsgBox(QStringLiteral("This unit ") + p.Record().serialNumber + QStringLiteral(" already exists."),
                   vbInformation, kProgramTitle);
            EchoToUnit("Z");
        } else if (MsgBox(QStringLiteral("This unit exists in the database with a different vehicle identifier.\r"
                                         "Do you wish to change the identifier?"),
                          vbOKCancel, QStringLiteral("Identifier Mismatch")) == vbOK) {
            changeIdentifier = true;
        } else {
            p.SetIdentifierText(stored->identifier);
        }
        p.SetIntervalState(false, false);
    } else if (!setRate) {
        // A new unit's identifier must be free among all rows; -1 excludes no row.
        if (IdentifierInUse(p.IdentifierText(), -1)) {
            EndLink();
            ShowIdentifierInUse();
            p.SetIdentifierText(QString());
            Stop();
            p.RefreshWindow();
            return;
        }
        // The driver is resolved only when its field is shown. A chosen entry is used as it is, an
        // empty box gives 0 and a single match gives that employee. Several matches stop the
        // action, and no match becomes a new driver under the stored form of the name.
        if (p.DriverShown()) {
            if (chosenDriver) {
                knownDriver = *chosenDriver;
            } else if (typedDriver.isEmpty()) {
                knownDriver = 0;
            } else if (namedDrivers.size() == 1) {
                knownDriver = namedDrivers.front();
            } else if (namedDrivers.size() > 1) {
                EchoToUnit("Z");
                EndLink();
                MsgBox(SeveralEmployeesNamedText(typedDriver), vbInformation, kProgramTitle);
                Stop();
                p.FocusDriver();
                return;
            } else {
                newDriverName = EmployeeNameAsStored(typedDriver);
            }
        }
    }

    const int code = p.SelectedIntervalCode();
    // A negative code means no interval is selected. The action stops before anything is written
    // or sent.
    if (code < 0) {
        MsgBox(QStringLiteral("The collection interval value is a required setting for the connected unit."),
               vbInformation, kProgramTitle);
        EchoToUnit("Z");
        EndLink();
        Stop();
        return;
    }
    // Callers roll back before calling this, so only the unit and the panel are handled here.
    const auto refused = [&] {
        // The unit kept its old interval: nothing is written.
        EchoToUnit("Z");
        EndLink();
        MsgBox(QStringLiteral("The unit did not accept the collection interval.\r\nNothing was changed."), vbExclamation,
               kProgramTitle);
        Stop();
    };
    db::cDatabase& database = Database();

    // The database is written first and kept under its write lock while the
    // unit is told; it commits once the unit took the interval. A refusal
    // of either leaves both as they were.
    long dbError = 0;
    QString dbText;
    // Saves the error at once, before later calls can replace the database's last error.
    const auto keepError = [&] {
        dbError = database.LastErrorNumber();
        dbText = database.LastErrorText();
    };
    // Used for failures before the unit has been told anything. The rollback means no row lands,
    // and the unit only gets "Z".
    const auto notStored = [&](db::cTransaction& transaction) {
        transaction.Rollback();
        EchoToUnit("Z");
        EndLink();
        MsgBox(DatabaseRefusal(dbError, dbText) + QStringLiteral("\r\nThe unit was not changed. Please try again."),
               vbExclamation, kProgramTitle);
        Stop();
    };
    // The unit took the interval, the database did not keep it: the unit is
    // given back the interval it had.
    const auto setBack = [&] {
        // The former interval comes from the rate read when the link opened. A rate with no list
        // entry, or a unit that refuses, leaves back false, so the second message is shown.
        const std::optional<int> former = IntervalCodeOf(p.Record().collectionRate);
        const bool back = former && SendInterval(*former, false);
        EchoToUnit("Z");
        EndLink();
        MsgBox(DatabaseRefusal(dbError, dbText)
                   + (back ? QStringLiteral("\r\nThe unit was set back to its former collection interval. Please try again.")
                           : QStringLiteral("\r\nThe unit could not be set back: it records at the new collection "
                                            "interval, which the database does not know. Please set the interval again.")),
               vbExclamation, kProgramTitle);
        Stop();
    };

    // The unit is told while the database's change waits uncommitted.
    const auto tellUnitThenCommit = [&](db::cTransaction& transaction, bool adding) {
        if (!SendInterval(code, adding)) {
            transaction.Rollback();
            refused();
            return false;
        }
        if (!transaction.Commit()) {
            keepError();
            setBack();
            return false;
        }
        return true;
    };

    // stored is set here, because Set Rate without a row returned earlier.
    if (setRate) {
        db::cTransaction transaction(database);
        if (!transaction.Active()
            || !database.Execute(QStringLiteral("UPDATE VehicleInfo SET DataCollectionRate = ? WHERE VehicleNumber = ?"),
                                 {code, stored->vehicleNumber})) {
            keepError();
            notStored(transaction);
            return;
        }
        if (!tellUnitThenCommit(transaction, false))
            return;
        EchoToUnit("Z");
        p.SetWindowEnabled(true);
        p.SetIdentifierText(stored->identifier);
        p.SetIdentifierState(true, false, true);
        p.SetSerialState(true, true);
        p.SetVersionText(gsUnitVersion);
        p.SetIntervalState(false, true);
        p.SetSpeedState(false, true);
        MsgBox(QStringLiteral("The collection interval has successfully been set."), vbInformation, kProgramTitle);
    } else if (!p.NewUnit()) {
        // A registered unit reached through Add is sent no interval; the list shows the stored
        // rate code instead.
        p.SelectIntervalByCode(stored->rateCode);
        if (!changeIdentifier) {
            p.SetIntervalState(false, true);
            p.SetIdentifierState(false, true, true);
        } else {
            // A changed identifier must stay unique among the units.
            if (IdentifierInUse(p.IdentifierText(), stored->vehicleNumber)) {
                EndLink();
                ShowIdentifierInUse();
                p.SetIdentifierText(stored->identifier);
                Stop();
                return;
            }
            // On failure the box gets the stored identifier back and the link is ended.
            if (!database.Execute(QStringLiteral("UPDATE VehicleInfo SET VehicleIdentifier = ? WHERE VehicleNumber = ?"),
                                  {p.IdentifierText(), stored->vehicleNumber})) {
                keepError();
                EndLink();
                MsgBox(DatabaseRefusal(dbError, dbText) + QStringLiteral("\r\nThe identifier was not changed."),
                       vbExclamation, kProgramTitle);
                p.SetIdentifierText(stored->identifier);
                Stop();
                return;
            }
            p.SetWindowEnabled(true);
            p.SetIdentifierState(true, false, true);
            p.SetSerialState(true, true);
            p.SetIntervalState(false, true);
            p.SetSpeedState(false, true);
        }
    } else {
        // The new driver and the unit row land together, once the unit took
        // the interval.
        db::cTransaction transaction(database);
        // Opening the transaction can fail; nothing has been written yet, so notStored only
        // reports it.
        if (!transaction.Active()) {
            keepError();
            notStored(transaction);
            return;
        }
        QVariant driverNumber;
        if (knownDriver) driverNumber = static_cast<qlonglong>(*knownDriver);
        if (!newDriverName.isEmpty()) {
            QString error;
            // AddNewDriver returns a negative number on failure, with its text in error. A missing
            // database error number becomes -1, so DatabaseRefusal still gets a nonzero error.
            const long number = AddNewDriver(newDriverName, &error);
            if (number < 0) {
                dbError = database.LastErrorNumber() ? database.LastErrorNumber() : -1;
                dbText = error;
                notStored(transaction);
                return;
            }
            p.NewDriverNumber() = number;
            driverNumber = static_cast<qlonglong>(number);
        }
        // The new vehicle number is one past the highest: a highest of 12 gives 13, and an empty
        // table (a NULL or invalid result) gives 1. It is read inside the same transaction as the
        // insert.
        const QVariant highest = database.Scalar(QStringLiteral("SELECT MAX(VehicleNumber) FROM VehicleInfo"));
        const qlonglong vehicle = highest.isNull() || !highest.isValid() ? 1 : highest.toLongLong() + 1;
        // The DriverNumber column and its placeholder are added together only when the driver
        // field is shown, so the columns, placeholders and values stay in step.
        const QString columns = p.DriverShown() ? QStringLiteral(", DriverNumber") : QString();
        QVariantList values{vehicle, p.IdentifierText(), p.Record().serialNumber, code};
        if (p.DriverShown()) values << driverNumber;
        if (!database.Execute(QStringLiteral("INSERT INTO VehicleInfo (VehicleNumber, VehicleIdentifier, "
                                             "TrackerSerialNumber, DataCollectionRate")
                                  + columns + QStringLiteral(") VALUES (?, ?, ?, ?") + (p.DriverShown() ? QStringLiteral(", ?") : QString())
                                  + QStringLiteral(")"),
                              values)) {
            keepError();
            notStored(transaction);
            return;
        }
        if (!tellUnitThenCommit(transaction, true))
            return;
        p.SetVersionText(gsUnitVersion);
        p.SetSerialText(p.Record().serialNumber);
        p.SetWindowEnabled(true);
        // The new driver joins the panel's list only after the commit has succeeded.
        if (!newDriverName.isEmpty()) p.AddDriverEntry(newDriverName, p.NewDriverNumber());
        p.SetSerialState(true, true);
        p.SetActionEnabled(false);
        EchoToUnit("Z");
        MsgBox(QStringLiteral("This unit has been added.\r\nYou may begin collecting data now!"), vbInformation, kProgramTitle);
        p.SetIdentifierState(false, false, true);
        p.SetDriverState(false, true);
        p.SetSpeedState(false, true);
        p.SetIntervalState(false, true);
        p.RefreshWindow();
    }
    // Set Rate, a registered unit through Add and a new unit all end here; every earlier return
    // skips Finish.
    Finish();
}
