#pragma once
// The last leg of a download: the closed download file moves into the
// processing folder as ".FP" and is handed to processing at once; the
// outcome goes to the window's status label and gsProcessMessage.
#include "unitlink/DownloadView.h"

#include <QString>
#include <functional>

// Full path of the file being downloaded (written by the download, read here).
extern QString gsDownloadFile;

// Moves source to target without ever leaving a copy in both places: a
// rename, or across file systems a copy into a work file of its own,
// synced, then given the target's name (never over a file of that name),
// and only then the source deleted. The folders are synced, so the
// move outlasts a power cut. 0, or the system's error number (error, when
// given, holds its text).
int MoveFileWhole(const QString& source, const QString& target, QString* error);

// folder + stem + ext when no file of that name exists, else the first free
// folder + stem + "_n" + ext (n = 1, 2, ...).
QString FreeFileName(const QString& folder, const QString& stem, const QString& ext);

// "MM\DD\YYYY" of a YYYYMMDD number, as the success text writes dates.
QString DownloadDateText(long yyyymmdd);

class DownloadHandOff {
public:
    explicit DownloadHandOff(DownloadView& view);

    // Moves the file into gsProcessPath under its base name and ".FP" (the
    // next free "_n" when that name is taken): 0 moved, 1 missing, else the
    // error number (logged).
    long preprocessfile(const QString& path);
    // Processes the moved gsDownloadFile and shows the outcome.
    void cmdProcessDataFiles_Click();

    // The processing call, whether its file was one stored before, and the
    // move; tests put their own in place.
    std::function<long(const QString& folder, ProcessingProgress* window)> processGPSFile;
    std::function<bool()> storedBefore;
    std::function<int(const QString& source, const QString& target, QString* error)> moveFile;

    // Where preprocessfile put the last file it moved.
    QString MovedTo() const { return m_movedTo; }

private:
    DownloadView& m_view;
    QString m_movedFrom;   // the last file preprocessfile moved,
    QString m_movedTo;     // and where it went
};
