#pragma once
// Writes one export file. The file lands whole or not at all: lines go to a
// temporary file beside the target, which replaces the target only when
// Commit succeeds; until then the target stays as it was.
//
// Encoding: Windows-1252 while every character fits it (for ASCII the same
// bytes as UTF-8); a line holding a character outside it makes WriteLine
// answer Unencodable, and the caller writes the whole file again as UTF-8
// with a byte-order mark, which spreadsheets also read right.
#include <QSaveFile>
#include <QString>
#include <memory>

namespace pontera {

class cExportFileWriter {
public:
    enum class Encoding { Cp1252, Utf8WithBom };
    enum class Result { Ok, Unencodable, Failed };

    // Why a path cannot be a target: "" when it can. A folder, a pipe or a
    // device is refused; so is a missing folder.
    static QString RefusalOf(const QString& path);
    // True when the path names an existing file that may not be written.
    static bool IsReadOnlyFile(const QString& path);

    bool Open(const QString& path, Encoding encoding);
    Result WriteLine(const QString& line);
    bool Commit();
    // Drops what was written; the target stays as it was.
    void Cancel();
    Encoding CurrentEncoding() const { return m_encoding; }
    QString ErrorText() const { return m_error; }

    // Tests: the next write after this many bytes fails as a full disk would.
    void FailAfterBytes(qint64 bytes) { m_failAfter = bytes; }

private:
    bool Flush();
    std::unique_ptr<QSaveFile> m_file;
    Encoding m_encoding = Encoding::Cp1252;
    QByteArray m_buffer;
    qint64 m_written = 0;
    qint64 m_failAfter = -1;
    QString m_error;
};

}  // namespace pontera
