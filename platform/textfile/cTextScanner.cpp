#include "platform/textfile/cTextScanner.h"

#include "platform/textfile/Cp1252.h"

#include <QBuffer>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

// The file is read in pieces of this size, so a file of any size costs the
// same memory; a record is handed on once it is whole.
constexpr qint64 kPiece = 1 << 20;

bool SkipByteOrderMark(QIODevice& in)
{
    const QByteArray head = in.peek(3);
    if (head != QByteArrayLiteral("\xEF\xBB\xBF")) return false;
    in.skip(3);
    return true;
}

// Valid UTF-8 from the current position to the end, read piece by piece (a
// sequence may straddle two pieces). The device is left where it started.
bool IsUtf8Stream(QIODevice& in, bool* readError)
{
    const qint64 start = in.pos();
    QByteArray piece;
    QByteArray carry;
    bool valid = true;
    *readError = false;
    while (valid) {
        piece = in.read(kPiece);
        if (piece.isEmpty()) {
            *readError = !in.atEnd();
            break;
        }
        piece.prepend(carry);
        // An incomplete sequence at the end waits for the next piece.
        qsizetype cut = piece.size();
        for (qsizetype back = 1; back <= 3 && back <= piece.size(); ++back) {
            const auto c = static_cast<unsigned char>(piece[piece.size() - back]);
            if ((c & 0xC0) == 0x80) continue;
            const qsizetype need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            if (need > back) cut = piece.size() - back;
            break;
        }
        valid = QByteArrayView(piece.constData(), cut).isValidUtf8();
        carry = piece.mid(cut);
    }
    in.seek(start);
    return valid && carry.isEmpty();
}

enum class Parsed { Record, NeedMore, Unclosed };

struct RecordParser {
    bool utf8 = true;
    QByteArray quoted;  // a quoted value's bytes, its doubled quotes made single

    QString Decode(const char* data, qsizetype size) const
    {
        if (utf8) return QString::fromUtf8(data, size);
        return cp1252::Decode(QByteArray::fromRawData(data, size));
    }

    // The next value of the record, written over the string that held the
    // same value of the record before: its buffer is reused unless the
    // handler kept it (an allocation per value would cost more than the rest
    // of the scan). ASCII reads the same in both encodings.
    void Put(QStringList& values, qsizetype& count, const char* data, qsizetype size) const
    {
        if (count == values.size()) values.emplaceBack();
        QString& value = values[count++];
        const bool ascii = size > 0 && std::all_of(data, data + size, [](char c) { return (c & 0x80) == 0; });
        if (!ascii) {
            value = Decode(data, size);
            return;
        }
        value.resize(size);
        char16_t* out = reinterpret_cast<char16_t*>(value.data());
        for (qsizetype i = 0; i < size; ++i) out[i] = char16_t(static_cast<unsigned char>(data[i]));
    }

    // One record from data[pos]; pos moves past it only when it is whole.
    // atEnd: nothing follows data (else a record cut by the piece's end
    // waits for more).
    Parsed Parse(const char* data, qsizetype size, qsizetype& pos, bool atEnd, QStringList& values)
    {
        qsizetype count = 0;
        qsizetype p = pos;
        for (;;) {
            bool isQuoted = false;
            if (p < size && data[p] == '"') {
                isQuoted = true;
                quoted.clear();
                ++p;
                bool closed = false;
                while (p < size) {
                    const void* q = std::memchr(data + p, '"', size_t(size - p));
                    if (!q) {
                        p = size;
                        break;
                    }
                    const qsizetype at = static_cast<const char*>(q) - data;
                    quoted.append(data + p, at - p);
                    if (at + 1 >= size && !atEnd) return Parsed::NeedMore;  // "" may straddle the pieces
                    if (at + 1 < size && data[at + 1] == '"') {
                        quoted.append('"');
                        p = at + 2;
                        continue;
                    }
                    p = at + 1;
                    closed = true;
                    break;
                }
                if (!closed) return atEnd ? Parsed::Unclosed : Parsed::NeedMore;
            }
            // Unquoted text, or what follows a closing quote, up to the separator.
            const qsizetype start = p;
            while (p < size && data[p] != ',' && data[p] != '\n' && data[p] != '\r') ++p;
            if (p >= size && !atEnd) return Parsed::NeedMore;
            if (isQuoted) {
                quoted.append(data + start, p - start);
                Put(values, count, quoted.constData(), quoted.size());
            } else {
                Put(values, count, data + start, p - start);
            }
            if (p < size && data[p] == ',') {
                ++p;
                continue;
            }
            break;
        }
        // The line end: CRLF, LF or CR; the last one adds no record.
        if (p < size && data[p] == '\r') {
            if (p + 1 >= size && !atEnd) return Parsed::NeedMore;
            ++p;
            if (p < size && data[p] == '\n') ++p;
        } else if (p < size && data[p] == '\n') {
            ++p;
        }
        values.resize(count);
        pos = p;
        return Parsed::Record;
    }
};

}  // namespace

QString cTextScanner::DecodeFileBytes(const QByteArray& bytes, bool* utf8)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(view);
    if (!decoder.hasError()) {
        if (utf8) *utf8 = true;
        return text;
    }
    if (utf8) *utf8 = false;
    return cp1252::Decode(view.toByteArray());
}

cTextScanner::Result cTextScanner::Scan(const QString& path, const Handler& handler)
{
    m_error.clear();
    m_errorRecord = -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return Result::Failed;
    }
    return ScanDevice(file, handler);
}

cTextScanner::Result cTextScanner::ScanText(const QString& text, const Handler& handler)
{
    m_error.clear();
    m_errorRecord = -1;
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ScanDevice(buffer, handler);
}

cTextScanner::Result cTextScanner::ScanDevice(QIODevice& in, const Handler& handler)
{
    const auto failed = [&]() {
        m_error = in.errorString();
        return Result::Failed;
    };
    SkipByteOrderMark(in);
    const qint64 begin = in.pos();
    const qint64 size = in.size() - begin;
    bool readError = false;
    m_utf8 = IsUtf8Stream(in, &readError);
    if (readError) return failed();

    RecordParser parser;
    parser.utf8 = m_utf8;
    QByteArray buffer;
    qsizetype pos = 0;
    qint64 consumed = 0;  // bytes before buffer[0]
    bool atEnd = false;
    long record = 0;
    QStringList values;
    for (;;) {
        if (pos >= buffer.size() && atEnd) break;
        const Parsed parsed = pos < buffer.size() || atEnd
                                  ? parser.Parse(buffer.constData(), buffer.size(), pos, atEnd, values)
                                  : Parsed::NeedMore;
        if (parsed == Parsed::NeedMore) {
            // Keep the unfinished record and read the next piece behind it.
            consumed += pos;
            buffer.remove(0, pos);
            pos = 0;
            const QByteArray piece = in.read(kPiece);
            if (piece.isEmpty()) {
                if (!in.atEnd()) return failed();
                atEnd = true;
            }
            buffer.append(piece);
            continue;
        }
        if (parsed == Parsed::Unclosed) {
            m_error = QStringLiteral("Unclosed quote");
            m_errorRecord = record;
            return Result::Failed;
        }
        const int percent = size > 0 ? int((consumed + pos) * 100 / size) : 100;
        if (!handler(record, values, percent)) return Result::Stopped;
        ++record;
    }
    return Result::Done;
}
