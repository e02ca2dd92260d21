/*
 * Checks a login against the UserNames table and maintains the stored form of user passwords.
 * CheckUserPassword accepts either an "$argon2" hash, verified through db::cDatabase, or the old
 * reversible encoding rebuilt by EncodePassword with kPasswordKey. GetUserLite looks up
 * gsLoginUser, checks the typed password, and on a legacy match writes a hash into the row. On
 * success it sets the session globals.
 */
#include "core/COM_SECURITY.h"

#include "core/BusyCursor.h"
#include "core/COM_Error.h"
#include "core/LoginWindow.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "platform/db/cDatabase.h"


namespace {

// Code of a character in the single-byte character set of the old encoding.
int SingleByteCode(QChar c)
{
    // Characters above 255 become '?' before encoding.
    return c.unicode() < 256 ? c.unicode() : '?';
}

QString Hex16(int value)
{
    // The value is cut to 16 bits, so a negative sum such as -2 becomes "FFFE".
    return QString::number(static_cast<quint16>(value), 16).toUpper();
}

bool FieldIsTrue(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // A text field is true for "True" in any case or for non-zero leading digits; "False" and
        // "0" are false.
        return s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || (s.toLongLong() != 0);
    }
    return v.toLongLong() != 0;
}

}  // namespace

QString EncodePassword(const QString& password, const QString& key)
{
    // A busy cursor is shown while the encoding runs.
    BusyCursor busy;
    const int n = static_cast<int>(password.size());
    int m = static_cast<int>(key.size());
    QString k = key;
    // A key longer than the password is cut to the password's length, and m, the key length, is
    // then used as an offset in both sums.
    if (m > n) {
        m = n;
        k = key.left(n);
    }
    const int keyCode = k.isEmpty() ? 0 : SingleByteCode(k.at(0));
    QString text;
    for (int i = 1; i <= n; ++i) {
        const int c = SingleByteCode(password.at(i - 1)) + i - m;
        const int d = keyCode + i - m;
        // Every third character writes one hex value, the sum of c and d; every other character
        // writes c and d as two values.
        if (i % 3 == 0)
            text += Hex16(c + d) + QLatin1Char(':');
        else
            text += Hex16(c) + QLatin1Char(':') + Hex16(d) + QLatin1Char(':');
    }
    QString positions;
    // Each pass removes the first colon and records its 1-based position in the text as it stands
    // at that moment. For example, "61:4B:" records 0003, becomes "614B:", then records 0005,
    // giving "614B||00030005".
    for (qsizetype at = text.indexOf(QLatin1Char(':')); at >= 0; at = text.indexOf(QLatin1Char(':'))) {
        positions += QStringLiteral("%1").arg((at + 1) % 10000, 4, 10, QLatin1Char('0'));
        text = text.left(at).trimmed() + text.mid(at + 1).trimmed();
    }
    return text + QStringLiteral("||") + positions;
}

// User passwords take the same salted slow hash as the database password.
QString HashUserPassword(const QString& password)
{
    return db::cDatabase::HashPassword(password);
}

bool IsPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool CheckUserPassword(const QString& stored, const QString& typed, bool* legacy)
{
    if (legacy) *legacy = false;
    // A hash is checked only by VerifyPassword; the old encoding is tried only when the stored
    // text does not start with "$argon2".
    if (IsPasswordHash(stored)) return db::cDatabase::VerifyPassword(stored, typed);
    if (stored != EncodePassword(typed, kPasswordKey)) return false;
    if (legacy) *legacy = true;
    return true;
}

bool GetUserLite(LoginWindow& window)
{
    gbLoginExit = false;
    // Every database failure takes this path: it logs the message, clears gbLoginOK and returns
    // false, and shows no message box.
    auto fail = [](const QString& message) {
        LogError(QStringLiteral("ERROR occurred in GetUserLite routine\n") + message);
        gbLoginOK = false;
        return false;
    };
    if (!goDAO) return fail(QStringLiteral("The database is not open."));
    // The name is compared without regard to case, and only the first row matters, which is the
    // lowest UserID among matching names.
    auto rs = goDAO->RecSet_Dyn(
        QStringLiteral("SELECT * FROM UserNames WHERE UserName = ? COLLATE NOCASE ORDER BY UserID"), {gsLoginUser});
    if (!rs) return fail(QStringLiteral("Database error %1").arg(goDAO->LastErrorNumber));
    if (rs->AtEOF()) {
        MsgBox(QStringLiteral("Invalid Username, please try again."), vbCritical | kSystemModal,
               QStringLiteral("Invalid Login"));
        gbLoginOK = false;
        window.ClearUser();
        window.FocusUser();
        return false;
    }
    bool legacy = false;
    const QString typed = window.TypedPassword();
    if (!CheckUserPassword(rs->Text(QStringLiteral("Password")), typed, &legacy)) {
        MsgBox(QStringLiteral("Invalid password, please try again."), vbOKOnly, QStringLiteral("Invalid Login"));
        gbLoginOK = false;
        window.ClearPassword();
        window.FocusPassword();
        return false;
    }
    // The ID and administrator flag are read from the row before it is edited for the rehash.
    const long userId = static_cast<long>(rs->Field(QStringLiteral("UserID")).toLongLong());
    const bool administrator = FieldIsTrue(rs->Field(QStringLiteral("Administrator")));
    if (legacy) {
        // The old encoding is reversible: replace it now that the password is known.
        const QString hash = HashUserPassword(typed);
        // A failed rehash is only logged: the login still succeeds, and the row keeps the old
        // encoding until the next successful login.
        if (hash.isEmpty() || !rs->Edit() || !rs->SetField(QStringLiteral("Password"), hash) || !rs->Update()) {
            rs->CancelUpdate();
            LogError(QStringLiteral("ERROR occurred in GetUserLite routine\n")
                     + QStringLiteral("The stored password could not be replaced by a hash. ") + rs->LastErrorText());
        }
    }
    // These globals are set only after every check has passed.
    gsUserName = gsLoginUser;
    glUserID = userId;
    gbAdministrator = administrator;
    gbLoginDone = true;
    return true;
}
