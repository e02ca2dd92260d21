#pragma once
// Reads a comma-separated text file record by record and hands each record
// to a callback with its number (from 0), its values and the percentage of
// the file read so far; the callback may stop the scan.
//
// The file is read piece by piece: its size does not add to the memory used.
// Fields are split at commas. A field that begins with a double quote is
// quoted: commas and line breaks inside belong to the value, "" is one
// quote, and the outer quotes go. Any other field is taken as it stands,
// blanks and inner quotes included. Lines end in LF, CRLF or CR; the final
// terminator adds no record; a UTF-8 byte-order mark is skipped. The file is
// decoded as UTF-8 when it is valid UTF-8, else as Windows-1252.
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;

class cTextScanner {
public:
    enum class Result { Done, Stopped, Failed };
    // Answer false to stop the scan after this record.
    using Handler = std::function<bool(long recordNumber, const QStringList& values, int percent)>;

    Result Scan(const QString& path, const Handler& handler);
    Result ScanText(const QString& text, const Handler& handler);

    // After Failed: what went wrong ("Unclosed quote", or the file's error)
    // and the number of the record it happened in.
    QString ErrorText() const { return m_error; }
    long ErrorRecord() const { return m_errorRecord; }
    bool DecodedAsUtf8() const { return m_utf8; }

    // Decoding rule of the scanner, on its own.
    static QString DecodeFileBytes(const QByteArray& bytes, bool* utf8 = nullptr);

private:
    Result ScanDevice(QIODevice& in, const Handler& handler);
    QString m_error;
    long m_errorRecord = -1;
    bool m_utf8 = true;
};
