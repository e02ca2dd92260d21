/*
 * Gives tests process-level helpers: saved screenshots, databases made from the shipped schema, a
 * temporary settings folder, a forked run with dropped rights, synthetic keyboard, combo and
 * window-close input, and a C locale with a decimal comma. TempWorkspace and CommaLocale change
 * process-wide state, either environment variables or setlocale, in their constructors and put the
 * earlier values back in their destructors, so they belong in a test's scope. The comma locale is
 * built at most once per process, and every CommaLocale shares that result, including a failure.
 */
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>
#include "platform/db/cDatabase.h"
#include "schema/ShippedSchema.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <clocale>
#include <cstdlib>
#include <string>

// Qt's entry for a window system's events. Its header ships only with Qt's
// private headers; the one call the tests make is declared here as Qt
// exports it.
class QWindowSystemInterface {
public:
    struct AsynchronousDelivery {};
    template <typename Delivery>
    static bool handleCloseEvent(QWindow* window);
};

namespace testsupport {

bool SaveScreenshot(const QPixmap& picture, const QString& name)
{
    if (picture.isNull()) return false;
    // The name may contain subfolders, so the parent folder is created before saving.
    const QString built = QStringLiteral(ORV_BINARY_DIR_SUPPORT "/screenshots/") + name;
    QDir().mkpath(QFileInfo(built).absolutePath());
    bool saved = picture.save(built);
    if (qEnvironmentVariableIntValue("ORV_UPDATE_SCREENSHOTS") == 1) {
        const QString docs = QStringLiteral(ORV_SOURCE_DIR_SUPPORT "/docs/screenshots/") + name;
        QDir().mkpath(QFileInfo(docs).absolutePath());
        // The docs copy is attempted even when the build copy failed; saved is true only when both
        // succeed.
        saved = picture.save(docs) && saved;
    }
    return saved;
}

bool SaveScreenshot(QWidget& window, const QString& name)
{
    // Pending events are served first so that repaints and layout are in the grab.
    QApplication::processEvents();
    return SaveScreenshot(window.grab(), name);
}

QString SchemaPath()
{
    return QStringLiteral(ORV_SOURCE_DIR_SUPPORT "/schema/tracking.sql");
}

static bool Fail(QString* error, const QString& text)
{
    if (error) *error = text;
    return false;
}

bool MakeSchemaDatabase(const QString& path, QString* error, bool withAdmin)
{
    // Removing the file first makes the CREATE open start a fresh file instead of reusing an old
    // one.
    QFile::remove(path);
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &h,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // The handle is closed even on failure, because the open call can still return one.
        sqlite3_close(h);
        return Fail(error, "cannot create " + path);
    }
    const QString schemaError = ApplyShippedSchema(h);
    // The raw handle is closed before the program's database class opens the same file.
    sqlite3_close(h);
    if (!schemaError.isEmpty()) return Fail(error, schemaError);

    db::cDatabase database;
    if (!database.OpenUnchecked(path) || !database.SetPassword(QStringLiteral("BrackenHue")))
        return Fail(error, "password row: " + database.LastErrorText());
    if (withAdmin) {
        const QString hash = db::cDatabase::HashPassword(QStringLiteral("admin"));
        // An empty hash counts as a failure; the administrator always gets UserID 1.
        if (hash.isEmpty()
            || !database.Execute(QStringLiteral("INSERT INTO UserNames (UserID, UserName, Password, Administrator) "
                                                "VALUES (1, 'admin', ?1, 1)"),
                                 {hash}))
            return Fail(error, "admin row: " + database.LastErrorText());
    }
    database.Close();
    return true;
}

TempWorkspace::TempWorkspace() : m_dir(std::make_unique<QTemporaryDir>())
{
    const char* old = getenv("ORVANE_CONFIG_DIR");
    // Keeping both flag and value lets the destructor tell "unset" apart from "set to empty".
    m_hadConfig = old != nullptr;
    if (old) m_oldConfig = old;
    setenv("ORVANE_CONFIG_DIR", m_dir->path().toUtf8().constData(), 1);
}

TempWorkspace::~TempWorkspace()
{
    if (m_hadConfig) setenv("ORVANE_CONFIG_DIR", m_oldConfig.constData(), 1);
    else unsetenv("ORVANE_CONFIG_DIR");
}

QString TempWorkspace::Path() const { return m_dir->path(); }
// The name may contain subfolders; WriteFile creates them.
QString TempWorkspace::File(const QString& name) const { return m_dir->path() + "/" + name; }

bool TempWorkspace::WriteFile(const QString& name, const QByteArray& bytes) const
{
    QFile f(File(name));
    QDir().mkpath(QFileInfo(f).absolutePath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // True only when the whole array was written.
    return f.write(bytes) == bytes.size();
}

QByteArray TempWorkspace::ReadFile(const QString& name) const
{
    QFile f(File(name));
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

int RunUnprivileged(const std::function<int()>& check)
{
    const pid_t child = fork();
    if (child == 0) {
        // Rights are dropped only when the effective user is root. The group is changed first
        // because a process that is no longer root may not change it afterwards.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        // _exit runs no atexit handlers or static destructors in the child. Only the low 8 bits of
        // check's result survive, so a result of 256 reads as 0.
        _exit(check());
    }
    int status = 0;
    // Gives -1 when fork or waitpid fails or the child ends by a signal.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void SendControlKey(QWidget* widget, char letter)
{
    // Clearing bit 0x20 makes an ASCII lowercase letter uppercase. For 'c', upper is 'C', the key
    // is Key_A + 2, and the text is character 3.
    const char upper = char(letter & ~0x20);
    const auto key = Qt::Key(Qt::Key_A + (upper - 'A'));
    const QString text(QChar(upper - 'A' + 1));
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier, text);
    QApplication::sendEvent(widget, &release);
}

bool PickComboEntryWithMouse(QComboBox& box, int index)
{
    // An editable box's line edit takes the keys, as it would for a user.
    QWidget* focus = box.lineEdit() ? static_cast<QWidget*>(box.lineEdit()) : &box;
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_F4);
    QAbstractItemView* view = box.view();
    if (!QTest::qWaitFor([&] { return view->isVisible(); })) return false;
    const QModelIndex entry = view->model()->index(index, 0);
    // Scrolling first puts the entry inside the viewport, so its centre can be clicked.
    view->scrollTo(entry);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
    return QTest::qWaitFor([&] { return !view->isVisible(); }) && box.currentIndex() == index;
}

bool PickComboEntryWithKeys(QComboBox& box, int index)
{
    QWidget* focus = box.lineEdit() ? static_cast<QWidget*>(box.lineEdit()) : &box;
    focus->setFocus();
    // The bound of twice the count stops the loop when keys skip or ignore entries. With 5
    // entries, current 0 and index 3, three Down presses end it.
    for (int step = 0; step < 2 * box.count() && box.currentIndex() != index; ++step)
        QTest::keyClick(focus, box.currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
    return box.currentIndex() == index;
}

void CloseByTitleBar(QWidget* window)
{
    // Qt's own QWindow::close() would mark the close as the program's.
    QCloseEvent close;
    // Sent to the window handle rather than the widget, so the window must already be shown.
    QApplication::sendEvent(window->windowHandle(), &close);
    QApplication::processEvents();
}

void QueueCloseByWindowSystem(QWidget* window)
{
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(window->windowHandle());
}

namespace {

const char* const kCommaLocale = "de_DE.UTF-8";

// The locale as localedef built it into a temporary folder, on the first
// call only; or why it could not.
struct BuiltLocale {
    std::unique_ptr<QTemporaryDir> dir;
    QString failure;
    bool noLocaledef = false;
};

const BuiltLocale& BuildCommaLocale()
{
    // A static local initialised by a lambda runs once per process; later calls get the same
    // result, failure included.
    static const BuiltLocale built = [] {
        BuiltLocale b;
        const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
        if (localedef.isEmpty()) {
            b.noLocaledef = true;
            b.failure = QStringLiteral("no localedef on this machine");
            return b;
        }
        // The folder lives as long as the static, so a LOCPATH pointing into it stays valid for
        // the whole test program.
        b.dir = std::make_unique<QTemporaryDir>();
        QProcess run;
        // -c: written despite the warnings some locale sources give.
        run.start(localedef, {"-c", "-i", "de_DE", "-f", "UTF-8", b.dir->filePath(QLatin1String(kCommaLocale))});
        // Waits with no time limit; it fails when the process did not finish or the locale folder
        // is missing.
        if (!run.waitForFinished(-1) || !QFileInfo(b.dir->filePath(QLatin1String(kCommaLocale))).isDir())
            b.failure = QStringLiteral("localedef failed: ") + QString::fromLocal8Bit(run.readAllStandardError());
        return b;
    }();
    return built;
}

}  // namespace

CommaLocale::CommaLocale()
{
    // The locale name is copied because the pointer setlocale returns can be overwritten by later
    // calls.
    m_before = std::setlocale(LC_ALL, nullptr);
    m_hadLocpath = qEnvironmentVariableIsSet("LOCPATH");
    m_oldLocpath = qgetenv("LOCPATH");
    // The installed system locale is tried first; the locale is built only when that fails.
    if (!std::setlocale(LC_ALL, kCommaLocale)) {
        const BuiltLocale& built = BuildCommaLocale();
        m_noLocaledef = built.noLocaledef;
        m_failure = built.failure;
        // After a failure, neither the locale nor LOCPATH has been changed.
        if (!m_failure.isEmpty()) return;
        qputenv("LOCPATH", built.dir->path().toLocal8Bit());
        if (!std::setlocale(LC_ALL, kCommaLocale)) {
            m_failure = QStringLiteral("the built locale does not load");
            return;
        }
    }
    // The decimal point is checked even when the system's own locale loaded.
    if (std::string(std::localeconv()->decimal_point) != ",")
        m_failure = QStringLiteral("the locale's decimal point is not a comma");
}

CommaLocale::~CommaLocale()
{
    std::setlocale(LC_ALL, m_before.constData());
    // LOCPATH is set back as it was, or unset when it had been unset.
    if (m_hadLocpath) qputenv("LOCPATH", m_oldLocpath);
    else qunsetenv("LOCPATH");
}

QProcessEnvironment CommaLocale::Environment() const
{
    // LOCPATH, when the locale was built, is in the environment while the
    // object lives.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides every other locale variable in the started program.
    env.insert(QStringLiteral("LC_ALL"), QLatin1String(kCommaLocale));
    return env;
}

}  // namespace testsupport
