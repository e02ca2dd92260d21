#pragma once
// Login check against UserNames and the stored form of user passwords.
//
// Passwords are stored as salted slow hashes (libsodium's password hashing,
// "$argon2..." texts). A row still holding the old reversible encoding
// (EncodePassword with the built-in key) is accepted once and then given a
// hash on that successful login.
#include <QString>

class LoginWindow;

// The built-in key of the old encoding.
inline const QString kPasswordKey = QStringLiteral("K");

// Checks gsLoginUser and the password typed in the window. On success sets gsUserName,
// glUserID, gbAdministrator and gbLoginDone and answers true. A wrong name
// empties and focuses the user box, a wrong password only the password box;
// both clear gbLoginOK. User names compare without regard to case,
// passwords exactly.
bool GetUserLite(LoginWindow& window);

// The old reversible encoding (kept only to recognise old stored values).
QString EncodePassword(const QString& password, const QString& key);

// Stored form of a new password (what the password-change window writes).
QString HashUserPassword(const QString& password);
// True when the stored text is a hash of HashUserPassword's kind.
bool IsPasswordHash(const QString& stored);
// True when the typed password matches the stored form; legacy is set when
// the stored form is the old encoding (the row should be rewritten).
bool CheckUserPassword(const QString& stored, const QString& typed, bool* legacy = nullptr);

// Message-box flag of a box that holds the whole system until answered.
constexpr int kSystemModal = 4096;
