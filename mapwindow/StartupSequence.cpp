/*
 * Runs the program's start-up in a fixed order: Run calls LoadPrimary, which takes a lock file
 * against a second copy, clears old settings copies, reads the settings, opens the databases
 * through OpenDatabases, waits on Login, and then sets up the map, SystemInfo and the intro. Each
 * step reports an eOutcome, and any value other than Running stops LoadPrimary at once and passes
 * straight back to Run. Run then either shows the main window or hands it to the repair window,
 * and it closes the prompt on every path. The steps share state through globals (goDAO,
 * goDatabase, gsDB*, gbLogin*) and the main window's FormErrorText, which OfferRepair and
 * GeneralError fold into the text they log.
 */
#include "mapwindow/StartupSequence.h"

#include "core/COM_Error.h"
#include "core/COM_SECURITY.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "mapwindow/Primary.h"
#include "platform/db/DbErrors.h"
#include "platform/ini/IniFile.h"
#include "platform/streetmap/cStreetMap.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

namespace {
// Tail added to every error text logged from here, after the "From:" part.
const QString kModule = QStringLiteral(": Module: Primary:Form_load: Parameters:  NONE ");
}  // namespace

// Only a file that really carries the SQLite header can count as damaged. A file that cannot be
// opened, or whose first 16 bytes differ, gives false, so a foreign file gets the plain "unable to
// open" box instead of the repair offer.
bool IsDamagedDatabaseFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // The literal is given length 16 so that the header's closing NUL byte is part of the
    // comparison.
    if (file.read(16) != QByteArray("SQLite format 3\0", 16)) return false;
    file.close();
    db::cDatabase probe;
    // The header matched but the unchecked open failed, so the file counts as damaged.
    if (!probe.OpenUnchecked(path, true)) return true;
    const QVariant tables = probe.Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // An invalid QVariant means even sqlite_master could not be counted. A valid count, zero
    // included, means the schema reads.
    return !tables.isValid();
}

StartupSequence::StartupSequence(Primary& primary, StartupPrompt& prompt) : m_primary(primary), m_prompt(prompt) {}

StartupSequence::~StartupSequence() = default;

QString StartupSequence::LockFilePath()
{
    return SettingsFolder() + QStringLiteral("/orvane.lock");
}

StartupSequence::eOutcome StartupSequence::Run()
{
    // LoadPrimary does all the work. Ended and Aborted fall through and only close the prompt.
    const eOutcome outcome = LoadPrimary();
    if (outcome == eOutcome::Repair) {
        // The repair window takes the main window as its owner. When RepairWindow is not set,
        // OfferRepair has already told the user that the program ends.
        if (RepairWindow) RepairWindow(&m_primary);
        m_prompt.Close();
        return outcome;
    }
    if (outcome == eOutcome::Running) {
        // The main window is shown only after a full load, then activated, and toolbar button 6
        // gets the focus.
        m_primary.showMaximized();
        m_primary.Form_Activate();
        if (QPushButton* out = m_primary.ToolbarSimulate(6)) out->setFocus();
    }
    m_prompt.Close();
    return outcome;
}

StartupSequence::eOutcome StartupSequence::LoadPrimary()
{
    // Set before anything else in the load, ahead of the pointer change and the placement.
    m_primary.FirstActivation = true;
    m_primary.SetMousePointer(kPointerHourglass);
    m_primary.PositionPrimary();

    // A crashed run leaves its lock behind: QLockFile takes a lock over
    // when the process that held it is gone.
    QDir().mkpath(SettingsFolder());
    // The lock lives in m_lock for as long as this object, so a second copy is refused only while
    // this sequence exists.
    m_lock = std::make_unique<QLockFile>(LockFilePath());
    // A stale time of 0 means the lock is never judged stale by its age. Only a dead owner lets
    // tryLock take it over.
    m_lock->setStaleLockTime(0);
    // A wait of 0 makes tryLock return at once instead of blocking.
    if (!m_lock->tryLock(0)) {
        MsgBox(QStringLiteral("There is already a copy of this system running!"), vbCritical, kProgramTitle);
        // The failed lock object is dropped, so nothing here is held for the run that ends.
        m_lock.reset();
        return eOutcome::Ended;
    }

    // Copies left by a writer killed before its rename; one a peer may be
    // writing right now is younger than a minute.
    RemoveStaleIniCopies(QDateTime::currentDateTime().addSecs(-60));

    streetmap::cStreetMap* map = m_primary.ZelkMap();
    // Switch A is set before the settings are read. Switch B is set only at the very end of a
    // successful load.
    map->SetStartupSwitchA(true);
    gbTrackShown = false;

    if (!SetGlobalsFromINIFile()) return eOutcome::Ended;
    // An empty folder or name ends the start with error 3044, which GeneralError shows but does
    // not log.
    if (gsDBFolder.isEmpty() || gsDBName.isEmpty())
        return GeneralError(3044, QStringLiteral("'%1' is not a valid path.").arg(DatabasePath()));

    // OpenDatabases can return Ended, Aborted or Repair. Each is passed back unchanged so that Run
    // can act on Repair.
    if (const eOutcome opened = OpenDatabases(); opened != eOutcome::Running) return opened;

    if (const eOutcome login = Login(); login != eOutcome::Running) return login;
    // Saved only after a successful login, for the next start's login box.
    PutOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("LastLoginUserName"), gsUserName);

    // The saved view (and drawn streets) of the last run, then the folders
    // and layers from the settings.
    const QString configuration = gsSystemPath + QStringLiteral("Orvane.cfg");
    // The saved configuration is skipped when the system path is empty or the file is missing.
    // InitializeMap runs in either case.
    if (!gsSystemPath.isEmpty() && IsExistingFile(configuration)) map->LoadConfiguration(configuration);
    if (!m_primary.InitializeMap(map)) return eOutcome::Ended;
    // Missing map data files give only a warning, and the start goes on.
    if (!map->HasDataFiles())
        MsgBox(QStringLiteral("The Korvin Tracker Lite CD must be in the drive") + QLatin1Char('\n') +
                   QStringLiteral("to view and report street level map data."),
               vbCritical, kProgramTitle);

    SetGlobalsBySystemInfo();
    if (gbShowIntro) m_prompt.ShowIntro(&m_primary);

    map->SetRedrawEnabled(true);
    m_primary.PositionPrimary();
    m_primary.LoadMagnitudeList();
    m_primary.ZoomButtons_Click(0, 1);
    map->SetStartupSwitchB(true);
    // AfterStart runs after the login and the map setup, while the hourglass is still showing.
    if (AfterStart) AfterStart();
    m_primary.SetNormalPointer();
    return eOutcome::Running;
}

StartupSequence::eOutcome StartupSequence::OpenDatabases()
{
    // Three connections go to the same path: goDAO (created once and then reused), the main
    // window's own ZelkMapDB, and the shared goDatabase.
    const QString path = DatabasePath();
    if (!goDAO) goDAO = std::make_shared<cDAO>();
    if (!goDAO->DB_Connect(path, QString(), QStringLiteral("Admin"), gsDBPassword)) {
        // A "not a database" error leads to the repair offer only when the file is an SQLite file
        // that will not read. Any other failure ends the start with the box below.
        if (goDAO->LastErrorNumber == db::kErrNotADatabase && IsDamagedDatabaseFile(path))
            return OfferRepair(db::kErrNotADatabase, QStringLiteral("Unrecognized database format '%1'.").arg(path));
        MsgBox(QStringLiteral("Unable to open the Qlen.mdb database.  Please check the path: ") + gsDBFolder + gsDBName,
               vbCritical, kProgramTitle);
        // The pending error text is dropped, so it is not carried into a later message.
        m_primary.FormErrorText.clear();
        LogError(QStringLiteral("Unable to access the Qlen.mdb database file."));
        return eOutcome::Ended;
    }
    auto own = std::make_shared<db::cDatabase>();
    auto shared = std::make_shared<db::cDatabase>();
    // Both connections are opened in turn before either is handed over. On the first failure the
    // function returns and both shared pointers go out of scope, so the main window and goDatabase
    // are never left with one set and the other not.
    for (db::cDatabase* database : {own.get(), shared.get()}) {
        if (database->Open(path, gsDBPassword)) continue;
        if (database->LastErrorNumber() == db::kErrNotADatabase)
            return OfferRepair(db::kErrNotADatabase, database->LastErrorText());
        return GeneralError(database->LastErrorNumber(), database->LastErrorText());
    }
    m_primary.SetZelkMapDB(std::move(own));
    goDatabase = std::move(shared);
    return eOutcome::Running;
}

// The answer decides the outcome. Yes marks the database for repair and returns Repair, even when
// no RepairWindow exists. No logs the error and ends the program.
StartupSequence::eOutcome StartupSequence::OfferRepair(long number, const QString& description)
{
    const QString path = gsDBFolder + gsDBName;
    const int answer = MsgBox(
        QStringLiteral("Unrecognized Database Format : ") + path +
            QStringLiteral(" is corrupt. The database may have been quit unexpectedly while it was open.") +
            QLatin1Char('\r') +
            QStringLiteral(" You will need to repair the database before continuing. Would you like to do so now?"),
        vbYesNo, QStringLiteral("Database Corrupt"));
    if (answer == vbYes) {
        gbDBNeedsRepair = true;
        // orvane always gives the utility window; a start-up run without
        // it (a tool, a test) cannot repair.
        if (!RepairWindow) {
            LogError(QStringLiteral("The database ") + path +
                     QStringLiteral(" needs repair; no database utility window is available."));
            MsgBox(QStringLiteral("No database utility window is available to repair the database. "
                                  "The program will end now."),
                   vbInformation, kProgramTitle);
        }
        // Repair is returned either way, so Run closes the prompt without showing the main window.
        return eOutcome::Repair;
    }
    // The logged text names DAO.Workspace as the source and adds any pending FormErrorText before
    // the module tail.
    LogError(QStringLiteral("Error no. %1: ").arg(number) + description + QStringLiteral("; From: ") +
             QStringLiteral("DAO.Workspace") +
             (m_primary.FormErrorText.isEmpty() ? QString()
                                                : QStringLiteral(" Program Error Msg : ") + m_primary.FormErrorText) +
             kModule);
    return eOutcome::Ended;
}

// Shows any pending FormErrorText above the description, then replaces FormErrorText with the
// logged form. For example, number 3044 with the description "'x' is not a valid path." and
// nothing pending gives "Error no. 3044: 'x' is not a valid path.; From: orvane" followed by
// kModule.
StartupSequence::eOutcome StartupSequence::GeneralError(long number, const QString& description)
{
    MsgBox(m_primary.FormErrorText + QLatin1Char('\n') + description, vbCritical, kProgramTitle);
    const QString pending = m_primary.FormErrorText;
    m_primary.FormErrorText = QStringLiteral("Error no. %1: ").arg(number) + description +
                              QStringLiteral("; From: orvane") +
                              (pending.isEmpty() ? QString() : QStringLiteral(" Program Error Msg : ") + pending) +
                              kModule;
    // An invalid path is the user's setting, not a fault worth a log entry.
    if (number != 3044) LogError(m_primary.FormErrorText);
    return eOutcome::Aborted;
}

// The flags are reset first because the prompt's buttons set them: Start sets gbLoginOK and Cancel
// sets gbLoginDone.
StartupSequence::eOutcome StartupSequence::Login()
{
    gbLoginOK = false;
    gbLoginExit = false;
    gbLoginDone = false;
    QString lastUser;
    // The return value of GetOneIniKey is what gets tested: a non-empty return clears lastUser, so
    // the login box opens with no name.
    if (!GetOneIniKey(QStringLiteral("PRIMARY"), QStringLiteral("LastLoginUserName"), lastUser).isEmpty())
        lastUser.clear();
    m_prompt.ShowLogin(lastUser);
    // The hourglass set at the start of LoadPrimary is taken off while the user types.
    m_primary.SetNormalPointer();
    bool accepted = false;
    while (!gbLoginDone) {
        if (gbLoginOK) {
            // GetUserLite checks the boxes on each Start. It ends the loop by setting gbLoginDone,
            // and the break avoids one more wait.
            accepted = GetUserLite(m_prompt.Boxes());
            if (gbLoginDone) break;
        }
        // Returns after the next Start or Cancel. A Start that was not accepted just waits again.
        m_prompt.WaitForButton();
    }
    // Cancel, or a loop ended without an accepted check, ends the program.
    if (gbLoginExit || !accepted) return eOutcome::Ended;
    return eOutcome::Running;
}
