#include "unitlink/UnitDownload.h"
#include "core/LineBreaks.h"

#include "core/COM_Error.h"
#include "core/MessageBox.h"
#include "core/ProgramTitle.h"
#include "core/globals.h"
#include "platform/db/FileSync.h"
#include "platform/ini/IniFile.h"
#include "platform/track/TrackLibrary.h"
#include "processing/CleanedOriginals.h"
#include "processing/ProcessedFiles.h"
#include "processing/ProcessingState.h"
#include "unitlink/COM_Communications.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

const QString kAttempting = QStringLiteral("Attempting Download - Please DO NOT disconnect the unit at this time.");

QByteArray Port()
{
    return gsComPort.toLatin1();
}

QByteArray Echo(const char* command)
{
    return GetTrackLibrary().EchoCommandA(command);
}

// The name a download in progress carries until it is whole.
const QString kPartial = QStringLiteral(".part");

// folder + stem + ".GPS", or the next "_n" one, free under both names.
QString FreeDownloadName(const QString& folder, const QString& stem)
{
    QString candidate = folder + stem + QStringLiteral(".GPS");
    for (int n = 1; QFileInfo::exists(candidate) || QFileInfo::exists(candidate + kPartial); ++n)
        candidate = folder + stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".GPS");
    return candidate;
}

}  // namespace

std::function<void(const QString& step)> gDownloadEndHook;

UnitDownload::UnitDownload(DownloadView& view) : handOff(view), m_view(view) {}

void UnitDownload::cmdDownloadTracker_Click()
{
    if (m_running)
        return;
    m_running = true;
    Run();
    RestoreLinkPointer();
    m_running = false;
}

int UnitDownload::Aborting2()
{
    QString text;
    const int r = CloseComms(text);
    if (r == 1)
        MsgBox(text, vbExclamation, kProgramTitle);
    return r;
}

bool UnitDownload::FindUnitVehicle(QString* error)
{
    if (!goDatabase || !goDatabase->IsOpen()) {
        if (error) *error = QStringLiteral("The database is not open.");
        return false;
    }
    auto rs = goDatabase->OpenRecordset(QStringLiteral("Select * from Vehicleinfo WHERE TrackerSerialNumber = ?"),
                                        db::RecordsetType::Dynaset, {gsUnitSerial});
    if (!rs) {
        if (error) *error = goDatabase->LastErrorText();
        return false;
    }
    if (rs->AtEOF()) {
        MsgBox(QStringLiteral("Cannot locate this unit (") + gsUnitSerial
                   + QStringLiteral(") in your database, verify the unit was added before continuing."),
               vbCritical, kProgramTitle);
        mlVehicleNumber = -1;
        mlDriverNumber = -1;
        return true;
    }
    mlVehicleNumber = static_cast<long>(rs->Field(QStringLiteral("VehicleNumber")).toLongLong());
    // A unit registered without a driver asks for one instead of failing.
    bool ok = false;
    const qlonglong driver = rs->Field(QStringLiteral("DriverNumber")).toLongLong(&ok);
    mlDriverNumber = ok && !rs->IsNull(QStringLiteral("DriverNumber")) ? static_cast<long>(driver) : -1;
    return true;
}

bool UnitDownload::AskDriver()
{
    for (;;) {
        const QString entry = m_view.AskDriverNumber(QStringLiteral("Indicate a Driver ID Number to associate the download."),
                                                     QStringLiteral("Need a Driver"))
                                  .trimmed();
        if (entry.isEmpty())
            return false;
        bool ok = false;
        const qlonglong number = entry.toLongLong(&ok);
        if (ok && number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max()) {
            mlDriverNumber = static_cast<long>(number);
            return true;
        }
    }
}

void UnitDownload::SendLowSpeedL(bool whenLow)
{
    if (gbLowSpeedTransfer == whenLow)
        Echo("L");
}

void UnitDownload::EnableAfterEnding()
{
    m_view.SetScreen(QStringLiteral("DOWNLOAD"));
    m_view.SetWindowEnabled(true);
    RestoreLinkPointer();
    m_view.EnableExit();
    m_view.Repaint();
}

// E1 to E3: the link never came up as it should.
void UnitDownload::EndBeforeDownload(const QString& status, bool ourLink)
{
    m_view.SetScreen(QStringLiteral("DOWNLOAD"));
    m_view.SetWindowEnabled(true);
    if (ourLink)
        Aborting2();
    m_view.EnableExit();
    m_view.SetComStatus(status);
    m_view.SetLabel1(QString());
    RestoreLinkPointer();
    m_view.Repaint();
}

void UnitDownload::EndError(const QString& description, const QString& downloadError, bool kept)
{
    SendLowSpeedL(false);
    Aborting2();
    m_view.SetScreen(QStringLiteral("DOWNLOAD"));
    QString status = QStringLiteral("Error Condition occurred!") + kCRLF + QStringLiteral("Download Halted!");
    if (!downloadError.isEmpty())
        status += kCR + downloadError;
    if (kept)
        status += kCRLF + QStringLiteral("The unit still holds its recordings.");
    m_view.SetComStatus(status);
    EnableAfterEnding();
    LogError(QStringLiteral("Error occurred in cmdDownloadTracker_Click routine of frmKTStraightDownload!") + kCRLF
             + description + kCRLF + downloadError);
}

// Ending P: data received, the file not closed, named or moved; the unit
// was not told to forget.
void UnitDownload::EndAfterFileProblem()
{
    SendLowSpeedL(false);
    Aborting2();
    const QString status = QStringLiteral("Unit was downloaded but there was a problem with the file.");
    m_view.SetComStatus(status);
    gsProcessMessage = status + QStringLiteral(" Return from PreProcess = 1 NoData: False");
    LogError(gsProcessMessage);
    EnableAfterEnding();
}

// No reply to "A": the unit may have forgotten and only its reply been
// lost. It is asked what it still holds; when that is less than the file's
// recordings, they are gone from it and the file is the only copy.
bool UnitDownload::UnitForgotUnacknowledged(qint64 headerBytes)
{
    m_unitHolds = MemoryUsedOfReply(Echo("M"));
    const qint64 recordings = QFileInfo(handOff.MovedTo()).size() - headerBytes;
    if (!m_unitHolds || *m_unitHolds >= recordings)
        return false;
    LogError(QStringLiteral("The unit did not acknowledge the transfer but no longer holds it; the download is processed: ")
             + handOff.MovedTo());
    return true;
}

void UnitDownload::EndUnacknowledged()
{
    const QString error = QStringLiteral("Error in DownloadData Routine: returned ") + QString::number(kDownloadBadTransfer)
                          + QStringLiteral(" for file: ") + gsDownloadFile;
    // The unit keeps everything: the copy would come twice, so it goes back
    // as a partial download, removed by the next one. When the unit does not
    // say, the copy goes back whole, for the next download or start-up to
    // process (the same recordings coming again then add nothing).
    const bool kept = m_unitHolds.has_value();
    QString back = kept ? gsDownloadFile + kPartial : gsDownloadFile;
    if (!kept && QFileInfo::exists(back))
        back = FreeDownloadName(msDownloadFolder, QFileInfo(gsDownloadFile).completeBaseName());
    if (handOff.moveFile(handOff.MovedTo(), back, nullptr) != 0)
        LogError(QStringLiteral("The unacknowledged download could not be taken back: ") + handOff.MovedTo());
    else if (!kept)
        LogError(QStringLiteral("The unit did not acknowledge the transfer nor say what it holds; the download is kept for the next one: ")
                 + back);
    EndError(QStringLiteral("no acknowledgement of the transfer"), error, kept);
}

// The copy could not be recorded: stored, it could be stored a second time
// from the unit's next transfer. The unit is not told to forget, and the
// copy goes back as a partial download, removed by the next one.
void UnitDownload::EndCopyNotRecorded(const QString& partial, const QString& why)
{
    const QString error = QStringLiteral("The download could not be recorded in the database")
                          + (why.isEmpty() ? QString() : QStringLiteral(": ") + why);
    if (filesync::Rename(gsDownloadFile, partial))
        filesync::SyncFolder(filesync::FolderOf(partial));
    else if (!QFile::remove(gsDownloadFile))
        LogError(QStringLiteral("The unrecorded download could not be taken back: ") + gsDownloadFile);
    EndError(QStringLiteral("the copy of the download was not recorded: ") + gsDownloadFile, error, true);
}

void TakeUpDownloadLeftovers(const QString& downloadFolder, DownloadHandOff& handOff)
{
    if (downloadFolder.isEmpty())
        return;
    const QDir folder(downloadFolder);
    // Cut off before its end: the unit was never told to forget it.
    for (const QString& name : folder.entryList({QStringLiteral("*") + kPartial}, QDir::Files, QDir::Name)) {
        const QString path = downloadFolder + name;
        if (QFile::remove(path))
            LogError(QStringLiteral("A download cut off before its end was removed: ") + path);
        else
            LogError(QStringLiteral("A download cut off before its end could not be removed: ") + path);
    }
    // Whole but never handed on: it goes the way it would have gone.
    for (const QString& name : folder.entryList({QStringLiteral("*.GPS")}, QDir::Files, QDir::Name)) {
        gsDownloadFile = downloadFolder + name;
        LogError(QStringLiteral("A whole download left in the download folder is processed: ") + gsDownloadFile);
        if (handOff.preprocessfile(gsDownloadFile) == 0)
            handOff.cmdProcessDataFiles_Click();
    }
}

namespace {

// Start-up has no download window: the hand-off's texts go nowhere (the
// take-up and processing log what matters).
class NoDownloadView : public DownloadView {
public:
    void SetStatusText(const QString&) override {}
    void SetProgressValue(int) override {}
    void ServeEvents() override {}
    void SetComStatus(const QString&) override {}
    QString ComStatus() const override { return QString(); }
    void SetLabel1(const QString&) override {}
    void HideLabel1() override {}
    void SetScreen(const QString&) override {}
    void SetWindowEnabled(bool) override {}
    void EnableExit() override {}
    QString AskDriverNumber(const QString&, const QString&) override { return QString(); }
    void Repaint() override {}
};

// A folder of the settings (Primary/<key>) unless already known, with its
// closing "/"; empty when it is not set.
QString FolderSetting(QString& known, const QString& key, const QString& fallback = QString())
{
    QString value;
    if (known.isEmpty())
        known = GetOneIniKey(QStringLiteral("Primary"), key, value).isEmpty() ? NormaliseFolder(value.trimmed()) : fallback;
    if (!known.isEmpty() && !known.endsWith(QLatin1Char('/')))
        known += QLatin1Char('/');
    return known;
}

}  // namespace

void TakeUpDownloadLeftoversAtStartup()
{
    QString downloadFolder;
    if (FolderSetting(downloadFolder, QStringLiteral("FieldIMP")).isEmpty() || !QFileInfo(downloadFolder).isDir())
        return;
    if (QDir(downloadFolder).entryList({QStringLiteral("*.GPS"), QStringLiteral("*") + kPartial}, QDir::Files).isEmpty())
        return;
    const QString processFolder = FolderSetting(gsProcessPath, QStringLiteral("FieldFPP"));
    const QString system = gsSystemPath.isEmpty() || gsSystemPath.endsWith(QLatin1Char('/'))
                               ? gsSystemPath
                               : gsSystemPath + QLatin1Char('/');
    const QString unprocessedFolder =
        FolderSetting(gsUnprocessedPath, QStringLiteral("FieldUPP"), system + QStringLiteral("UnProcessed"));
    if (processFolder.isEmpty() || !QDir().mkpath(processFolder)
        || (!unprocessedFolder.isEmpty() && !QDir().mkpath(unprocessedFolder))) {
        LogError(QStringLiteral("Downloads left in the download folder wait for the next download: no processing folder."));
        return;
    }
    NoDownloadView view;
    DownloadHandOff handOff(view);
    const bool wasRunning = gbProcessingRun;
    gbProcessingRun = true;
    TakeUpDownloadLeftovers(downloadFolder, handOff);
    gbProcessingRun = wasRunning;
}

void UnitDownload::Run()
{
    TrackLibrary& library = GetTrackLibrary();
    gbProcessingRun = true;
    mbDownloadError = false;
    m_view.SetWindowEnabled(false);
    m_view.SetScreen(QStringLiteral("DOWNLOADACTIVE"));
    m_view.Repaint();
    ForgetOrphanedOriginals();
    TakeUpDownloadLeftovers(msDownloadFolder, handOff);
    m_view.SetComStatus(QStringLiteral("Attempting Communications with your tracking unit!"));

    QString unused;
    const int opened = InitializeComms(gbLowSpeedTransfer ? 0 : 1, unused);
    if (opened == kUnitLinkInUse)
        return EndBeforeDownload(UnitInUseText(), false);
    if (opened < 0)
        return EndBeforeDownload(QStringLiteral("The unit is not communicating with your software.") + kCRLF
                                 + QStringLiteral("Please check your com port settings and your connection."));
    gsComPort = GetComPortFromIni();
    long link = 1;
    if (!gbLowSpeedTransfer)
        link = library.StartCommsHigh(Port());
    if (link != 1)
        return EndBeforeDownload(QStringLiteral("Unit is not communicating with your software.") + kCRLF
                                 + QStringLiteral("Check your connection and com port setting."));
    if (Echo("I") != "I")
        return EndBeforeDownload(QStringLiteral("Unit is not communicating with your software: EchoI.") + kCRLF
                                 + QStringLiteral("Check your connection and com port setting."));

    m_view.HideLabel1();
    mlDriverNumber = 0;
    mlVehicleNumber = 0;
    QString error;
    if (!FindUnitVehicle(&error))
        return EndError(error, QString(), false);
    if (mlVehicleNumber == -1) {
        m_view.SetWindowEnabled(true);
        m_view.SetComStatus(QString());
        m_view.EnableExit();
        m_view.SetScreen(QStringLiteral("DOWNLOAD"));
        SendLowSpeedL(false);
        Aborting2();
        RestoreLinkPointer();
        m_view.Repaint();
        return;
    }
    if (mlDriverNumber == -1 && !AskDriver()) {
        SendLowSpeedL(true);
        Aborting2();
        m_view.SetScreen(QStringLiteral("DOWNLOAD"));
        m_view.SetWindowEnabled(true);
        RestoreLinkPointer();
        m_view.Repaint();
        return;
    }

    m_view.Repaint();
    gbUnitTimedOut = false;
    // One reading of the clock names the file and dates the header.
    const QDateTime now = clock();
    const QString date = now.toString(QStringLiteral("yyyyMMdd"));
    const QString time = now.toString(QStringLiteral("HHmmss"));
    // Two downloads in one second must not share a file. The transfer
    // writes under a partial name; only a whole file carries the download's.
    gsDownloadFile = FreeDownloadName(msDownloadFolder, date + time);
    const QString partial = gsDownloadFile + kPartial;
    const QByteArray file = partial.toLocal8Bit();
    const QByteArray header = (QStringLiteral("*E") + QString::number(mlDriverNumber) + kCRLF + QStringLiteral("*V")
                               + QString::number(mlVehicleNumber) + kCRLF + QStringLiteral("*D") + date + kCRLF
                               + QStringLiteral("*T") + time + kCRLF + QStringLiteral("}") + gsUnitVersion + kCRLF)
                                  .toLatin1();

    mbDownloadError = false;
    gbNoDownloadData = true;
    QString downloadError;
    QByteArray libraryError;  // taken at the failure: closing the file sets its own
    bool done = false;
    for (long buffer = 1; !mbDownloadError && !gbUnitTimedOut && !done; ++buffer) {
        m_view.SetComStatus(buffer <= 2 ? kAttempting
                                        : QStringLiteral("Processing Buffer # ") + QString::number(buffer) + kCR + kAttempting);
        m_view.Repaint();
        const long code = library.DownloadData(header, file);
        const auto setError = [&] {
            downloadError = QStringLiteral("Error in DownloadData Routine: returned ") + QString::number(code)
                            + QStringLiteral(" for file: ") + gsDownloadFile;
            libraryError = library.LastError();
            mbDownloadError = true;
        };
        switch (code) {
        case kDownloadBufferTaken:
            break;
        case kDownloadComplete:
            done = true;
            gbNoDownloadData = false;
            break;
        case kDownloadNoData:
            done = true;
            gbNoDownloadData = true;
            break;
        case kDownloadLinkFailed:
            MsgBox(QStringLiteral("Error in Download Data Routine"), vbCritical, kProgramTitle);
            setError();
            // The library's stall limit is the unit's time-out.
            gbUnitTimedOut = true;
            break;
        case kDownloadFileFailed:
        case kDownloadBadTransfer:
            setError();
            break;
        default:
            break;
        }
    }

    const long closed = library.CloseTrackerFileA(file);
    if (mbDownloadError) {
        // The unit was not acknowledged: it keeps everything, and the file
        // stays in the download folder as far as it came.
        return EndError(QString::fromLatin1(libraryError), downloadError, true);
    }
    bool failed = false;
    if (closed == 1 && !gbNoDownloadData) {
        m_view.Repaint();
        if (!filesync::Rename(partial, gsDownloadFile) || !filesync::SyncFolder(filesync::FolderOf(gsDownloadFile))) {
            gsProcessMessage = QStringLiteral("Error naming the whole download ") + gsDownloadFile + QStringLiteral(": ")
                               + QString::fromLocal8Bit(std::strerror(errno));
            LogError(gsProcessMessage);
            return EndAfterFileProblem();
        }
        // The unit forgets nothing before the "A": a copy cut off after
        // the move may come after the unit has sent its recordings again as
        // the first part of a longer transfer. Kept on record, with the unit
        // that sent it, it then counts as stored with that one.
        QString notRecorded;
        if (!RecordDownloadCopy(gsDownloadFile, gsUnitSerial, &notRecorded))
            return EndCopyNotRecorded(partial, notRecorded);
        long moved = handOff.preprocessfile(gsDownloadFile);
        if (moved != 0) {
            m_view.Repaint();
            moved = handOff.preprocessfile(gsDownloadFile);
        }
        if (moved != 0) {
            gsProcessMessage = QStringLiteral("Error PreProcessing the file: returned Locked ") + QString::number(moved)
                               + QStringLiteral(" for file: ") + gsDownloadFile;
            LogError(gsProcessMessage);
            failed = true;
        }
    }
    if (closed != 1) {
        gsProcessMessage = QStringLiteral("Error closing the file: returned ") + QString::number(closed)
                           + QStringLiteral(" for file: ") + gsDownloadFile;
        LogError(gsProcessMessage);
        failed = true;
    }

    if (gbNoDownloadData) {
        // The file holds the header alone: nothing to keep.
        QFile::remove(partial);
        SendLowSpeedL(false);
        Aborting2();
        m_view.SetComStatus(QStringLiteral("Download Routine found no data to download."));
        gsProcessMessage = QStringLiteral("Process Complete! - ") + kCR + QStringLiteral("There was no data to download.")
                           + QStringLiteral(" Return from PreProcess = 1 NoData: True");
        LogError(gsProcessMessage);
        return EnableAfterEnding();
    }
    if (failed)
        return EndAfterFileProblem();
    // The file is whole and synced in the processing folder: only now may
    // the unit forget its recordings.
    if (gDownloadEndHook)
        gDownloadEndHook(QStringLiteral("moved"));
    const bool acknowledged = Echo("A") == "A";
    const bool forgot = !acknowledged && UnitForgotUnacknowledged(header.size());
    if (gDownloadEndHook)
        gDownloadEndHook(QStringLiteral("answered"));
    if (!acknowledged && !forgot)
        return EndUnacknowledged();

    m_view.SetComStatus(QStringLiteral("All coordinates received. This Unit is now empty!"));
    m_view.Repaint();
    SendLowSpeedL(false);
    library.EndComms(Port());
    MsgBox(QStringLiteral("Unit has been cleared and reset!") + kCR + QStringLiteral("You may disconnect it now."),
           vbInformation, kProgramTitle);
    m_view.SetComStatus(kCR + QStringLiteral("Processing the data at this time!"));
    m_view.SetScreen(QStringLiteral("Processingfile"));
    m_view.Repaint();
    handOff.cmdProcessDataFiles_Click();
    m_view.SetWindowEnabled(true);
    RestoreLinkPointer();
    m_view.SetScreen(QStringLiteral("DOWNLOAD"));
    m_view.EnableExit();
    m_view.Repaint();
}
