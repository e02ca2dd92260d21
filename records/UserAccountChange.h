#pragma once
// The change of one UserNames row's login name or password, apart from its
// window: the checks in the order the user meets them, and the writes.
// Passwords are stored only as salted hashes; nothing here logs or keeps a
// password.
#include <QString>

class UserAccountChange {
public:
    // Outcome of the password checks; Ok means the password may be written.
    enum class PasswordCheck {
        Ok,
        NewEmpty,            // M1
        ConfirmEmpty,        // M2
        CurrentEmpty,        // M3
        CurrentWrong,        // M4
        ConfirmDiffers,      // M5
        NoRow,               // nothing happens
    };

    // Reads the row of the user (on goDatabase). False when there is none.
    bool Load(long userID);
    bool Loaded() const { return m_loaded; }
    long UserID() const { return m_userID; }

    // True when no row has the name (letter case ignored, as the database
    // compares names); false also when the table cannot be read.
    static bool IsUserNameUnique(const QString& name);

    PasswordCheck CheckPassword(bool administrator, const QString& current, const QString& newPassword,
                                const QString& confirm) const;

    // Writes the hash of the password; false with the reason in error (the
    // row is unchanged then).
    bool SavePassword(const QString& password, QString* error = nullptr);
    // Writes the new name; false with the reason in error. notUnique is set
    // when the unique index refused the name (another writer took it).
    bool SaveUserName(const QString& name, QString* error = nullptr, bool* notUnique = nullptr);

private:
    bool Update(const QString& column, const QVariant& value, QString* error, bool* duplicate);

    long m_userID = -1;
    bool m_loaded = false;
    QString m_stored;  // the stored password form
};

// The messages of the password checks and their titles.
QString PasswordCheckText(UserAccountChange::PasswordCheck check);
QString PasswordCheckTitle(UserAccountChange::PasswordCheck check, bool administrator);
QString UserNameNotUniqueText();
