/*
 * Turns a list of folder settings into loaded map data. FindExtracts lists the readable OSM files
 * in each folder, each file once by canonical path. Load then takes each file from the cache when
 * allowed and current; otherwise it reads the source and tries to store a new cache. Failures are
 * collected as messages and do not stop the other files. Setting the cancel flag ends the loop
 * early, keeping what was already loaded.
 */
#include "platform/streetmap/cMapLoader.h"

#include "platform/streetmap/cMapCache.h"
#include "platform/streetmap/cOsmReader.h"

#include <QDir>
#include <QFileInfo>

namespace streetmap {

QStringList cMapLoader::FindExtracts(const QStringList& folders)
{
    QStringList files;
    for (QString folder : folders) {
        folder = folder.trimmed();
        // Backslashes become slashes so Windows-style entries work; blank entries and missing
        // folders are skipped.
        folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (folder.isEmpty()) continue;
        const QDir dir(folder);
        if (!dir.exists()) continue;
        const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo& fi : entries) {
            if (!cOsmReader::IsOsmFile(fi.fileName())) continue;
            const QString path = fi.canonicalFilePath();
            // Canonical paths resolve links and relative parts, so a file reached through two
            // listed folders is read once.
            if (!files.contains(path)) files << path;
        }
    }
    return files;
}

MapLoadResult cMapLoader::Load(const QStringList& folders, bool useCache, const std::atomic<bool>* cancel)
{
    MapLoadResult result;
    result.Files = FindExtracts(folders);
    for (const QString& file : result.Files) {
        if (cancel && cancel->load()) break;
        std::unique_ptr<cMapDataSet> data;
        if (useCache) data = cMapCache::Load(file);
        if (data) {
            ++result.FromCache;
        } else {
            QString error;
            data = cOsmReader::Read(file, error, cancel);
            if (!data) {
                // A read that returned null because of cancellation is not reported as an error.
                if (cancel && cancel->load()) break;
                result.Errors << QFileInfo(file).fileName() + QStringLiteral(": ") + error;
                continue;
            }
            // Save's result is ignored: without a cache, the file is simply read from its source
            // next time.
            if (useCache) cMapCache::Save(*data);
        }
        // Sets with no content are dropped, though their file still appears in Files.
        if (!data->IsEmpty()) result.Data.push_back(std::shared_ptr<const cMapDataSet>(std::move(data)));
    }
    return result;
}

} // namespace streetmap
