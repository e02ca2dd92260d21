/*
 * Moves values between Qt variants and SQLite statements. BindValue picks an SQLite bind call by
 * the variant's type. BindParams checks the parameter count and binds a list by position.
 * ReadColumn turns a result column back into a variant. SqlEquals compares two variants as SQL
 * would, using IsNumberType and AsNumber to decide when a value counts as a number, and
 * QuoteIdentifier wraps a name for use in SQL text. The functions keep no state between calls.
 */
#include "platform/db/SqlValue.h"

#include "platform/db/cDatabase.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <sqlite3.h>

namespace db::detail {

// Both bind paths pass SQLITE_TRANSIENT, so the engine takes its own copy of the text. The stack
// buffer or the string may then go away as soon as the call returns.
int BindString(sqlite3_stmt* stmt, int index, const QString& value)
{
    // constData, not utf16: utf16 copies a literal's static text to end it
    // with a zero, and the engine takes the length anyway. A null string is
    // bound as empty text, never as NULL.
    const char16_t* text = value.isNull() ? u"" : reinterpret_cast<const char16_t*>(value.constData());
    // Short ASCII texts (codes, flags, numbers as text) go in as UTF-8, the
    // database's own encoding: the engine then stores them without a
    // conversion and an allocation of its own at every step.
    constexpr qsizetype kShort = 64;
    if (value.size() <= kShort) {
        char ascii[kShort];
        qsizetype n = 0;
        // Copies only while every code unit is below 0x80, and the first wider unit ends the loop.
        // Example: "A1" is bound as two UTF-8 bytes, while "Ä1" stops at n = 0 and takes the
        // UTF-16 path.
        while (n < value.size() && text[n] < 0x80) {
            ascii[n] = static_cast<char>(text[n]);
            ++n;
        }
        if (n == value.size())
            return sqlite3_bind_text(stmt, index, ascii, static_cast<int>(n), SQLITE_TRANSIENT);
    }
    // The length is given in bytes, not characters: a 100-character text is bound as 200 bytes of
    // UTF-16.
    return sqlite3_bind_text16(stmt, index, text, static_cast<int>(value.size() * sizeof(char16_t)),
                               SQLITE_TRANSIENT);
}

int BindValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    // A null variant becomes SQL NULL before its type is looked at, whatever type it carries.
    if (value.isNull()) return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // All signed, short and char kinds go through toLongLong into a single 64-bit integer
        // bind.
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob64(stmt, index, bytes.constData(),
                                   static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate:
        // Dates and times are stored as ISO 8601 text; for example, a QTime of 9:05 is stored as
        // "09:05:00".
        return BindString(stmt, index, value.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime:
        return BindString(stmt, index, value.toDateTime().toString(Qt::ISODate));
    case QMetaType::QTime:
        return BindString(stmt, index, value.toTime().toString(Qt::ISODate));
    default:
        // Any other type, QString included, is bound as its toString text.
        return BindString(stmt, index, value.toString());
    }
}

long BindParams(sqlite3_stmt* stmt, const QVariantList& params, QString* errorText)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (params.size() < expected) {
        *errorText = QStringLiteral("Too few parameters. Expected %1.").arg(expected - params.size());
        return kErrUnknownName;
    }
    if (params.size() > expected) {
        *errorText = QStringLiteral("Too many parameters. Expected %1.").arg(expected);
        return kErrOther;
    }
    for (int i = 0; i < params.size(); ++i) {
        // Binding is positional: list entry i goes to SQL parameter i + 1, because SQLite counts
        // parameters from 1. The first failing bind stops the loop and maps the connection's
        // message.
        const int rc = BindValue(stmt, i + 1, params[i]);
        if (rc != SQLITE_OK) {
            *errorText = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt)));
            return cDatabase::MapError(rc, *errorText);
        }
    }
    return kErrNone;
}

QVariant ReadColumn(sqlite3_stmt* stmt, int index)
{
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_INTEGER:
        // Integers always come back as qlonglong, whatever type was bound, so a bound bool reads
        // back as 1 or 0.
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, index));
    case SQLITE_TEXT: {
        // sqlite3_column_text is called before sqlite3_column_bytes, so the byte count is that of
        // the UTF-8 form the pointer refers to.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, index)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, index));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, index)));
    }
    default:
        // SQLITE_NULL lands here and gives an invalid QVariant.
        return QVariant();
    }
}

// Bool counts as a number. The char kinds, which BindValue binds as integers, do not, so SqlEquals
// compares those as text.
static bool IsNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

static bool AsNumber(const QVariant& v, double* out)
{
    if (IsNumberType(v)) {
        *out = v.toDouble();
        return true;
    }
    // A text counts as a number only if, once trimmed, all of it reads as a double: " 42 " gives
    // 42, while "42x" fails.
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        *out = v.toString().trimmed().toDouble(&ok);
        return ok;
    }
    return false;
}

bool SqlEquals(const QVariant& a, const QVariant& b)
{
    // Null equals only Null here: (Null, Null) is true and (Null, 0) is false.
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (IsNumberType(a) || IsNumberType(b)) {
        // When both sides are integral kinds, they compare exactly as 64-bit integers with no
        // rounding through double. Example: Bool true equals Int 1.
        if (IsNumberType(a) && IsNumberType(b) && a.typeId() != QMetaType::Double
            && b.typeId() != QMetaType::Double && a.typeId() != QMetaType::Float
            && b.typeId() != QMetaType::Float)
            return a.toLongLong() == b.toLongLong();
        double x = 0;
        double y = 0;
        // Otherwise both sides go through AsNumber: Int 5 equals the text " 5 ", and Double 0.5
        // equals "0.5". If either side does not read as a number, the pair is unequal.
        if (AsNumber(a, &x) && AsNumber(b, &y)) return x == y;
        return false;
    }
    // If either side is a QByteArray, both are compared byte for byte.
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    // All remaining pairs compare as text without regard to case, so "abc" equals "ABC".
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

QString QuoteIdentifier(const QString& name)
{
    QString quoted = name;
    // Inner double quotes are doubled, so a"b comes out as "a""b" once the outer quotes are added.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace db::detail
