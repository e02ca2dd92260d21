#pragma once
// Copies the street map's data folders (settings GPS data1, data2, data3,
// states) into an XJD folder at a new place, then points the settings and
// the SystemInfo location row at the copies. No widgets: the window runs the
// stages and shows their progress; the copy stage may run on a worker thread.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace db { class cDatabase; }

// The picked place must have more than this many bytes free.
constexpr long long kRelocationFreeBytesNeeded = 580000000;

struct RelocationSource {
    QString key;          // settings key: data1, data2, data3, States
    QString folder;       // its value (the folder to copy)
    QString target;       // the folder the key will name after the move
    QString writtenKey;   // key as written back
};

struct RelocationOutcome {
    bool ok = true;
    QString message;      // what the user is told when !ok
    QString logLine;      // what goes to the log ("" for nothing)
};

class cMapDataRelocation {
public:
    using FreeSpaceFunction = std::function<long long(const QString& path)>;
    using ProgressFunction = std::function<void(int value, int maximum, const QString& caption)>;

    // free: free bytes of a place; the file system's answer unless replaced.
    explicit cMapDataRelocation(FreeSpaceFunction free = {});

    // Destination folder of a picked place, with a trailing "/".
    static QString DestinationFolder(const QString& place);
    // The folders an XJD copy consists of under a destination.
    static QStringList FoldersToCreate(const QString& destination);

    bool EnoughSpace(const QString& place) const;
    long long GetFreeDiskSpace(const QString& place) const;

    // Steps of the two preparing stages: 1 to 4 after the XJD folder and
    // its first three subfolders, 5 before the keys, 6 to 8 after each of
    // the first three keys read.
    using StepFunction = std::function<void(int step)>;
    // Creates the XJD folders (existing ones stay) and syncs the folders
    // that gained one, so the new folders last through a power cut. False
    // with the message when one cannot be made or synced.
    RelocationOutcome CreateFolders(const QString& destination, const StepFunction& step = {}) const;
    // Reads the four keys; each value must hold its own folder word.
    RelocationOutcome ReadSources(const QString& destination, std::vector<RelocationSource>* sources,
                                  const StepFunction& step = {}) const;
    // Copies every source folder's files into its target. Files land under
    // their names only when every file is copied; on a failure nothing of
    // this run stays and the message names the file and the reason. Each
    // copy and each target folder are synced before this returns, so the
    // settings never name files whose data a power cut could lose.
    RelocationOutcome CopyFiles(const std::vector<RelocationSource>& sources, const ProgressFunction& progress) const;
    // Records the new place: the SystemInfo row whose Field1 is "2" (made
    // with the next id when missing) is committed first, then the four keys
    // go into the settings file in one replace. A failed settings write
    // puts the row back; a crash leaves the keys all old or all new.
    RelocationOutcome RecordNewLocation(db::cDatabase& database, const QString& destination,
                                        const std::vector<RelocationSource>& sources) const;

private:
    FreeSpaceFunction m_free;
};
