#pragma once
// The demo's records and tracker files run through the real processing.
#include "core/COM_Date.h"
#include "core/COM_Error.h"
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "processing/COM_Processing.h"
#include "processing/ProcessingProgress.h"
#include "processing/ProcessingState.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <QString>

namespace tracktest {

struct QuietProgress : ProcessingProgress {
    void SetStatusText(const QString&) override {}
    void SetProgressValue(int) override {}
    void ServeEvents() override {}
};

inline bool RunSqlFile(db::cDatabase& database, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QString script;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().startsWith("--")) script += QString::fromUtf8(line) + '\n';
    return database.Execute(script);
}

// The demo's people, vehicles and tracker units.
inline bool LoadDemoRecords(db::cDatabase& database)
{
    return RunSqlFile(database, ORV_SOURCE_DIR "/tools/demo/records.sql") &&
           RunSqlFile(database, ORV_SOURCE_DIR "/tools/demo/tracks/records-tracks.sql");
}

// The database settings and processing folders under root, the clock's
// zone UTC; returns the folder the tracker files go into.
inline QString PrepareDemoProcessing(const QString& root)
{
    SetLocalTimeZone(QTimeZone("UTC"));
    gsDBFolder = root + "/";
    gsDBName = "tracking.mdb";
    gsProcessPath = root + "/process/";
    gsUnprocessedPath = root + "/unprocessed/";
    const QString in = root + "/in/";
    for (const QString& folder : {gsProcessPath, gsUnprocessedPath, in}) QDir().mkpath(folder);
    return in;
}

// Processes the file `name` of `folder` as the processing window does.
inline long ProcessTrackerFile(const QString& name, const QString& folder)
{
    QuietProgress progress;
    gsProcessFileName = name;
    gsProcessFolder = folder;
    gbProcessingRun = true;
    return ProcessCurrentFile(name, folder, &progress);
}

}  // namespace tracktest
