#include "platform/textfile/cTextScanner.h"

#include "platform/textfile/Cp1252.h"

#include <QFile>
#include <QStringDecoder>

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
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_error = file.errorString();
        return Result::Failed;
    }
    return ScanText(DecodeFileBytes(bytes, &m_utf8), handler);
}

cTextScanner::Result cTextScanner::ScanText(const QString& text, const Handler& handler)
{
    m_error.clear();
    m_errorRecord = -1;
    const qsizetype size = text.size();
    const QChar* data = text.constData();
    qsizetype pos = 0;
    long record = 0;
    QStringList values;
    QString value;
    auto isLineEnd = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    while (pos < size) {
        values.clear();
        // One record: fields until the end of the line (outside quotes).
        for (;;) {
            value.clear();
            if (pos < size && data[pos] == QLatin1Char('"')) {
                ++pos;
                bool closed = false;
                while (pos < size) {
                    if (data[pos] == QLatin1Char('"')) {
                        if (pos + 1 < size && data[pos + 1] == QLatin1Char('"')) {
                            value.append(QLatin1Char('"'));
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        closed = true;
                        break;
                    }
                    value.append(data[pos++]);
                }
                if (!closed) {
                    m_error = QStringLiteral("Unclosed quote");
                    m_errorRecord = record;
                    return Result::Failed;
                }
            }
            // Unquoted text, or what follows a closing quote, up to the separator.
            const qsizetype start = pos;
            while (pos < size && data[pos] != QLatin1Char(',') && !isLineEnd(data[pos])) ++pos;
            value.append(QStringView(data + start, pos - start));
            values.append(value);
            if (pos < size && data[pos] == QLatin1Char(',')) {
                ++pos;
                continue;
            }
            break;
        }
        // The line end: CRLF, LF or CR; the last one adds no record.
        if (pos < size && data[pos] == QLatin1Char('\r')) {
            ++pos;
            if (pos < size && data[pos] == QLatin1Char('\n')) ++pos;
        } else if (pos < size && data[pos] == QLatin1Char('\n')) {
            ++pos;
        }
        const int percent = size > 0 ? int(qint64(pos) * 100 / size) : 100;
        if (!handler(record, values, percent)) return Result::Stopped;
        ++record;
    }
    return Result::Done;
}
