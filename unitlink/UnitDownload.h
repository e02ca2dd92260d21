#pragma once
// One download of the connected unit: open the link, identify the unit and
// its vehicle and driver, let the unit library fill a new file in the
// download folder buffer by buffer, close it, move it into the processing
// folder and hand it to processing. The unit forgets its recordings only
// after the final acknowledgement, sent once the whole file is synced in the
// processing folder; any failure on the way keeps them there and keeps the
// file (up to its last good buffer, under a partial name) in the download
// folder, where the next download or start-up removes it. A transfer whose
// acknowledgement drew no reply is kept when the unit no longer holds it.
#include "unitlink/DownloadHandOff.h"
#include "unitlink/DownloadView.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class UnitDownload {
public:
    explicit UnitDownload(DownloadView& view);

    // cmdDownloadTracker_Click: one whole run, every ending included.
    void cmdDownloadTracker_Click();
    // Ends the link after a failure ("Z"); the result of CloseComms.
    int Aborting2();
    // Reads the unit's vehicle and driver into mlVehicleNumber and
    // mlDriverNumber (-1 and the box when the unit is not registered). False
    // on a database failure (error holds its text).
    bool FindUnitVehicle(QString* error);

    // The download folder, ending in "/" (set by the window's load).
    QString msDownloadFolder;
    long mlVehicleNumber = 0;
    long mlDriverNumber = 0;
    bool mbDownloadError = false;
    bool IsRunning() const { return m_running; }

    // The moment that names the file and dates the header; tests fix it.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    DownloadHandOff handOff;

private:
    enum class Ending { S, P, N, Error };
    void Run();
    bool AskDriver();
    void SendLowSpeedL(bool whenLow);
    // ourLink false: the set-up was refused, and the link open is another
    // window's, left alone.
    void EndBeforeDownload(const QString& status, bool ourLink = true);
    void EndError(const QString& description, const QString& downloadError, bool kept);
    void EnableAfterEnding();
    void EndAfterFileProblem();
    bool UnitForgotUnacknowledged(qint64 headerBytes);
    void EndUnacknowledged();
    void EndCopyNotRecorded(const QString& partial, const QString& why);

    DownloadView& m_view;
    bool m_running = false;
    std::optional<qint64> m_unitHolds;  // bytes, after an unacknowledged transfer
};

// Test seam: runs where a cut-off run leaves the whole file in the
// processing folder, unprocessed: "moved" (before the "A"), "answered" (the
// "A", and the "M" when it was asked, are done; nothing acted on yet).
extern std::function<void(const QString& step)> gDownloadEndHook;

// Before a download and once at start-up: a partial file left in the
// download folder by a cut-off transfer is removed, a whole one never handed
// on is moved on and processed, each with a log line.
void TakeUpDownloadLeftovers(const QString& downloadFolder, DownloadHandOff& handOff);
// The start-up's take-up, with no window: the folders come from the settings
// as the download window reads them.
void TakeUpDownloadLeftoversAtStartup();
