/*
 * Encodes lines into a memory buffer and writes it to a QSaveFile in chunks. The order of calls is
 * Open, then WriteLine calls, then Commit or Cancel. m_written counts the bytes already handed to
 * the file, and the test limit is checked against it.
 */
#include "export/cExportFileWriter.h"

#include "platform/textfile/Cp1252.h"

#include <QDir>
#include <QFileInfo>

namespace pontera {

namespace {
// 65536 bytes: the buffer is written out once it reaches this size.
constexpr qsizetype kFlushBytes = 1 << 16;
}

QString cExportFileWriter::RefusalOf(const QString& path)
{
    if (path.isEmpty()) return QStringLiteral("File name is empty");
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) return QStringLiteral("Not a plain file: ") + path;
    if (!info.absoluteDir().exists()) return QStringLiteral("Path not found: ") + info.absolutePath();
    return QString();
}

bool cExportFileWriter::IsReadOnlyFile(const QString& path)
{
    const QFileInfo info(path);
    // The owner's write bit is the read-only attribute; it holds even for a
    // user (such as root) who could write the file anyway.
    return info.exists() && info.isFile() && (!info.isWritable() || !(info.permissions() & QFileDevice::WriteOwner));
}

bool cExportFileWriter::Open(const QString& path, Encoding encoding)
{
    // Drops any file still open from an earlier Open, so reopening never lands a partial file.
    Cancel();
    m_error = RefusalOf(path);
    if (!m_error.isEmpty()) return false;
    m_encoding = encoding;
    m_written = 0;
    m_buffer.clear();
    m_file = std::make_unique<QSaveFile>(path);
    // Writing straight into the target would leave half a file behind.
    m_file->setDirectWriteFallback(false);
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_error = m_file->errorString();
        m_file.reset();
        return false;
    }
    // The byte-order mark goes into the buffer first and counts toward m_written once it is
    // flushed.
    if (encoding == Encoding::Utf8WithBom) m_buffer.append("\xEF\xBB\xBF");
    return true;
}

cExportFileWriter::Result cExportFileWriter::WriteLine(const QString& line)
{
    if (!m_file) {
        if (m_error.isEmpty()) m_error = QStringLiteral("The file is not open");
        return Result::Failed;
    }
    if (m_encoding == Encoding::Cp1252) {
        if (!cp1252::AppendEncoded(line, m_buffer)) return Result::Unencodable;
    } else {
        m_buffer.append(line.toUtf8());
    }
    if (m_buffer.size() >= kFlushBytes && !Flush()) return Result::Failed;
    return Result::Ok;
}

bool cExportFileWriter::Flush()
{
    if (m_buffer.isEmpty()) return true;
    // Example: with a limit of 100, 60 bytes written and 50 buffered, 110 exceeds 100 and the
    // write fails.
    if (m_failAfter >= 0 && m_written + m_buffer.size() > m_failAfter) {
        m_error = QStringLiteral("No space left on device");
        return false;
    }
    if (m_file->write(m_buffer) != m_buffer.size()) {
        m_error = m_file->errorString();
        return false;
    }
    m_written += m_buffer.size();
    m_buffer.clear();
    return true;
}

bool cExportFileWriter::Commit()
{
    if (!m_file) return false;
    const bool flushed = Flush();
    if (!flushed) {
        // m_error keeps Flush's text, because Cancel does not clear it.
        Cancel();
        return false;
    }
    if (!m_file->commit()) {
        m_error = m_file->errorString();
        m_file.reset();
        return false;
    }
    // After landing, the writer is closed, and a further WriteLine answers Failed.
    m_file.reset();
    return true;
}

void cExportFileWriter::Cancel()
{
    if (m_file) {
        m_file->cancelWriting();
        m_file->commit();  // after cancelWriting this only drops the temporary file
        m_file.reset();
    }
    m_buffer.clear();
}

}  // namespace pontera
