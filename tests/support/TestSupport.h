#pragma once
// Shared fixtures for tests: temporary folders, a settings folder of their
// own, and databases made from the shipped schema.
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class QPixmap;
class QComboBox;
class QWidget;

namespace testsupport {

// Saves a window's picture as build/screenshots/NAME and, when
// ORV_UPDATE_SCREENSHOTS=1, as docs/screenshots/NAME (pending events are
// served first). False when the picture is empty or a save failed.
bool SaveScreenshot(const QPixmap& picture, const QString& name);
bool SaveScreenshot(QWidget& window, const QString& name);

// Path of schema/tracking.sql in the source tree.
QString SchemaPath();
// Makes a new database file from the schema (and the first administrator
// "admin"/"admin" unless withAdmin is false); password = the default
// database password. Returns false and fills error on failure.
bool MakeSchemaDatabase(const QString& path, QString* error = nullptr, bool withAdmin = true);

// A temporary folder that also serves as the settings folder
// (ORVANE_CONFIG_DIR) for the life of the object.
class TempWorkspace {
public:
    TempWorkspace();
    ~TempWorkspace();
    QString Path() const;                  // without trailing "/"
    QString File(const QString& name) const;
    bool WriteFile(const QString& name, const QByteArray& bytes) const;
    QByteArray ReadFile(const QString& name) const;
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_oldConfig;
    bool m_hadConfig = false;
};

// Runs check in a forked child without root's rights (root may write any
// file, so a read-only file means nothing to it) and returns the child's
// exit status: check's result, 99 when the rights could not be dropped, -1
// when the child did not end normally. Open no database before the call.
int RunUnprivileged(const std::function<int()>& check);

// Presses and releases Ctrl with a letter key as the window system sends
// it: the key text is the letter's control character (Ctrl+A gives 1).
void SendControlKey(QWidget* widget, char letter);

// Picks entry index of a combo box as a user does: with the mouse in its
// opened list (F4 opens it), or with the arrow keys. False when the box
// does not end on that entry.
bool PickComboEntryWithMouse(QComboBox& box, int index);
bool PickComboEntryWithKeys(QComboBox& box, int index);

// Closes a shown window by its title bar, as the window system does (the
// widget gets a spontaneous close event), then serves pending events, so a
// Close button the window clicks for it has run.
void CloseByTitleBar(QWidget* window);

// The title bar's close as the window system hands it to the program: queued
// as the window system's own event and left there, so that an event loop
// that takes no user input holds it back, as it does with X11's close.
// Nothing is served here.
void QueueCloseByWindowSystem(QWidget* window);

// A user's locale that writes numbers with a decimal comma (German, as
// LC_ALL=de_DE.UTF-8 gives it). A machine without it gets one built with
// localedef into a temporary folder, once per test program. While the object
// lives the C library works in that locale; the locale before comes back
// with its end.
class CommaLocale {
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    // Empty when the locale is in force, else why it is not.
    QString Failure() const { return m_failure; }
    // True when the machine has no localedef to build one with.
    bool NoLocaledef() const { return m_noLocaledef; }
    // The environment of a program started under the locale.
    QProcessEnvironment Environment() const;
private:
    QByteArray m_before;
    QByteArray m_oldLocpath;
    bool m_hadLocpath = false;
    QString m_failure;
    bool m_noLocaledef = false;
};

}  // namespace testsupport
