#include "processing/ProcessedFiles.h"

#include "processing/FileDisposal.h"
#include "processing/ProcessingDb.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>

std::optional<FileFingerprint> FingerprintOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return FileFingerprint{FileNameOf(path), file.size(), QString::fromLatin1(hash.result().toHex())};
}

int IsRecordedAsProcessed(const FileFingerprint& file)
{
    return procdb::Exists(QStringLiteral("SELECT 1 FROM ProcessedFiles WHERE ContentHash = ?1 AND FileSize = ?2 "
                                         "AND FileName = ?3"),
                          {file.hash, file.size, file.name});
}

bool RecordProcessedFile(const FileFingerprint& file)
{
    return procdb::Run(QStringLiteral("INSERT INTO ProcessedFiles (FileName, FileSize, ContentHash, ProcessedAt) "
                                      "VALUES (?1, ?2, ?3, ?4)"),
                       {file.name, file.size, file.hash,
                        QDateTime::currentDateTimeUtc().toString(Qt::ISODate)});
}
