/*
 * Keeps one UserNames row's id and stored password form after Load, checks a requested password
 * change against it, and writes a new name or password hash through Update, which runs a
 * parameterized UPDATE in its own transaction on goDatabase. Load must succeed first: until a row
 * is loaded, CheckPassword returns NoRow and the saves fail. The text helpers turn a check result
 * into the window's message and title.
 */
#include "records/UserAccountChange.h"

#include "core/COM_SECURITY.h"
#include "core/globals.h"

bool UserAccountChange::Load(long userID)
{
    m_userID = userID;
    // State is reset before any early return, so a failed Load leaves Loaded() false and keeps no
    // stale stored password.
    m_loaded = false;
    m_stored.clear();
    if (userID < 0 || !goDatabase) return false;
    auto rs = goDatabase->OpenRecordset(QStringLiteral("Select * from UserNames Where UserID = ? Order By UserID"),
                                        db::RecordsetType::Snapshot, {static_cast<qlonglong>(userID)});
    if (!rs || rs->AtEOF()) return false;
    m_stored = rs->Text(QStringLiteral("Password"));
    m_loaded = true;
    return true;
}

bool UserAccountChange::IsUserNameUnique(const QString& name)
{
    if (!goDatabase) return false;
    const QVariant n = goDatabase->Scalar(
        QStringLiteral("Select COUNT(*) from UserNames where UserName = ? COLLATE NOCASE"), {name});
    // An invalid result means the query failed and counts as not unique; names are compared
    // without letter case, so an existing Admin refuses admin.
    return n.isValid() && n.toLongLong() == 0;
}

UserAccountChange::PasswordCheck UserAccountChange::CheckPassword(bool administrator, const QString& current,
                                                                  const QString& newPassword,
                                                                  const QString& confirm) const
{
    // The order decides which message the user sees first: empty fields are reported before the
    // row and the stored password are consulted. An administrator skips both current-password
    // checks, so admin, empty current, new a, confirm b gives ConfirmDiffers.
    if (!administrator && current.isEmpty()) return PasswordCheck::CurrentEmpty;
    if (newPassword.isEmpty()) return PasswordCheck::NewEmpty;
    if (confirm.isEmpty()) return PasswordCheck::ConfirmEmpty;
    if (!m_loaded) return PasswordCheck::NoRow;
    if (!administrator && !CheckUserPassword(m_stored, current)) return PasswordCheck::CurrentWrong;
    if (confirm != newPassword) return PasswordCheck::ConfirmDiffers;
    return PasswordCheck::Ok;
}

bool UserAccountChange::Update(const QString& column, const QVariant& value, QString* error, bool* duplicate)
{
    if (duplicate) *duplicate = false;
    if (!m_loaded || !goDatabase) {
        if (error) *error = QStringLiteral("The user's row could not be read");
        return false;
    }
    db::cDatabase& database = *goDatabase;
    db::cTransaction tx(database);
    // The column name is one of this class's own, never a user value.
    if (!tx.Active() || !database.Execute(QStringLiteral("Update UserNames Set ") + column +
                                              QStringLiteral(" = ? Where UserID = ?"),
                                          {value, static_cast<qlonglong>(m_userID)})) {
        // A failed transaction start or statement ends here; duplicate reports the database's
        // duplicate-key error, which the unique name index raises when another writer took the
        // name.
        if (duplicate) *duplicate = database.LastErrorNumber() == db::kErrDuplicateKey;
        if (error) *error = database.LastErrorText();
        return false;
    }
    // Zero rows means the row vanished after Load; returning before Commit leaves the change
    // uncommitted.
    if (database.RowsAffected() != 1) {
        if (error) *error = QStringLiteral("The user's row no longer exists");
        return false;
    }
    if (!tx.Commit()) {
        if (error) *error = database.LastErrorText();
        return false;
    }
    return true;
}

bool UserAccountChange::SavePassword(const QString& password, QString* error)
{
    const QString hash = HashUserPassword(password);
    if (hash.isEmpty()) {
        if (error) *error = QStringLiteral("The password could not be hashed");
        return false;
    }
    if (!Update(QStringLiteral("Password"), hash, error, nullptr)) return false;
    // The stored form changes only after a committed write, so a later CheckPassword compares
    // against the new hash.
    m_stored = hash;
    return true;
}

bool UserAccountChange::SaveUserName(const QString& name, QString* error, bool* notUnique)
{
    return Update(QStringLiteral("UserName"), name, error, notUnique);
}

QString PasswordCheckText(UserAccountChange::PasswordCheck check)
{
    using C = UserAccountChange::PasswordCheck;
    switch (check) {
    case C::NewEmpty:
        return QStringLiteral(" You must enter the new password in order to authorize a password change!  "
                              "Empty passwords are not allowed!");
    case C::ConfirmEmpty:
        return QStringLiteral(" You must enter the confirmation password in order to authorize a password change!  "
                              "Empty passwords are not allowed!  This should be the exact same as the new password!  "
                              "It is case sensitive.");
    case C::CurrentEmpty:
        return QStringLiteral(" You must enter a valid current password in order to authorize a password change!");
    case C::CurrentWrong:
        return QStringLiteral(" You have entered an incorrect current password! \r\n"
                              "You must enter a valid current password in order \r\n"
                              "         to be authorized a password change!");
    case C::ConfirmDiffers:
        return QStringLiteral("The new password and confirmation password do not match!\r\n"
                              "Please re-enter your new password!");
    // Ok and NoRow have no message and give an empty string.
    case C::Ok:
    case C::NoRow:
        break;
    }
    return QString();
}

QString PasswordCheckTitle(UserAccountChange::PasswordCheck check, bool administrator)
{
    // Only a non-administrator's mismatch gets the PassWord Change spelling of the title.
    if (check == UserAccountChange::PasswordCheck::ConfirmDiffers && !administrator)
        return QStringLiteral("PassWord Change");
    return QStringLiteral("Password Change");
}

QString UserNameNotUniqueText()
{
    return QStringLiteral("The username you have selected is not unique!\r\nUser names are required to be unique.\r\n"
                          "Please try a different User name!");
}
