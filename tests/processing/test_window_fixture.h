/*
 * Every test starts from SetUp. SetUp clears the globals, points the settings at fresh folders in
 * a temporary workspace, opens goDatabase on a new schema database and leaves no run going on.
 * TearDown closes the database and clears the globals again. OpenWindow builds each window over a
 * FakeMainWindow, and tests read its calls log to compare exactly what the window enabled,
 * disabled or wrote on the main window. FakeDriver stands in for processing: it records each file
 * it is handed in processed and passes it to the optional onFile hook, where tests click or close
 * the window mid-run. If the file still exists and the run is still on, the driver then removes it
 * as stored or moves it aside as failed, and leaves its FileOutcome in lastOutcome for the
 * window's tally.
 */
#pragma once
// Shared set-up of the processing-window tests: a temporary processing and
// unprocessed folder named in the settings file, a database made from the
// schema as goDatabase, answered message boxes and a fake main window.
#include "core/COM_Date.h"
#include "core/MessageBox.h"
#include "core/globals.h"
#include "platform/db/cDatabase.h"
#include "platform/ini/IniFile.h"
#include "processing/CleanedOriginals.h"
#include "processing/MainWindowServices.h"
#include "processing/ProcessingState.h"
#include "processing/frmProcessFile.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAbstractButton>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace windowtest {

// Records what the processing window asks of the main window.
class FakeMainWindow : public MainWindowServices {
public:
    // Each request adds one text, in call order. Tests compare whole sequences, so the wording and
    // the on/off words of each format are part of what they check.
    std::vector<QString> calls;
    void SetToolbarButtonEnabled(int button, bool enabled) override
    {
        calls.push_back(QStringLiteral("button %1 %2").arg(button).arg(enabled ? "on" : "off"));
    }
    void SetToolbarButtonToolTip(int button, const QString& text) override
    {
        calls.push_back(QStringLiteral("tip %1 %2").arg(button).arg(text));
    }
    void SetToolbarButtonKey(int button, const QString& key) override
    {
        calls.push_back(QStringLiteral("key %1 %2").arg(button).arg(key));
    }
    void RefreshToolbar() override { calls.push_back(QStringLiteral("refresh")); }
    void SetMenuItemEnabled(const QString& name, bool enabled) override
    {
        calls.push_back(QStringLiteral("menu %1 %2").arg(name).arg(enabled ? "on" : "off"));
    }
    void SetStatBarText(int panel, const QString& text) override
    {
        calls.push_back(QStringLiteral("panel %1 %2").arg(panel).arg(text));
    }
};

// A mouse click on an enabled button or check box, as the user gives it.
inline void Click(QWidget* window, const char* name)
{
    auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
    // A failed ASSERT here returns only from this helper; the calling test records the failure and
    // goes on.
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isEnabled()) << name;
    // A real mouse click goes through the widget's own handling, unlike calling its slot directly.
    QTest::mouseClick(button, Qt::LeftButton);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals are cleared first so that paths and flags from an earlier test cannot leak
        // into this one.
        ResetGlobals();
        processPath = ws.Path() + QStringLiteral("/process/");
        unprocessedPath = ws.Path() + QStringLiteral("/unprocessed/");
        QDir().mkpath(processPath);
        QDir().mkpath(unprocessedPath);
        // PutOneIniKey gives an empty text on success, so a non-empty result is the error that
        // gets shown.
        ASSERT_EQ(PutOneIniKey("Primary", "FieldFPP", processPath), QString());
        ASSERT_EQ(PutOneIniKey("Primary", "FieldUPP", unprocessedPath), QString());
        gsSystemPath = ws.Path() + QStringLiteral("/");
        gsDBFolder = ws.Path() + QStringLiteral("/");
        gsDBName = QStringLiteral("tracking.db");
        QString error;
        ASSERT_TRUE(testsupport::MakeSchemaDatabase(ws.File("tracking.db"), &error)) << error.toStdString();
        goDatabase = std::make_shared<db::cDatabase>();
        ASSERT_TRUE(goDatabase->Open(ws.File("tracking.db"), kDefaultDBPassword));
        // No run is going on and no file is in hand. Tests that close the window set gsResultCode
        // to "1" first, to see Close reset it to "0".
        gbProcessingRun = false;
        gsProcessFileName.clear();
        gsResultCode = QStringLiteral("0");
    }

    void TearDown() override
    {
        // goDatabase is still null when SetUp stopped before creating it.
        if (goDatabase) goDatabase->Close();
        ResetGlobals();
    }

    // A file of the given size in a folder.
    static void MakeFile(const QString& folder, const QString& name, qint64 bytes = 100)
    {
        QFile f(folder + name);
        // Truncate lets a test make the same name again in a loop and get the given size rather
        // than an appended one. The default 100 bytes shows as 1KB.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(bytes, 'x'));
    }

    // Cleans the file into a shorter one as the cleaner does, keeping its
    // text before cleaning.
    static bool CleanShorter(const QString& path)
    {
        // keep is handed the 50-byte copy before the original is removed. The && chain stops at
        // the first step that fails, and a short write returns false before keep is called at all.
        return CleanKeepingOriginal(path, [&](const BeforeReplaceStep& keep) {
            const QString copy = path + QStringLiteral("_temp");
            QFile out(copy);
            if (!out.open(QIODevice::WriteOnly) || out.write(QByteArray(50, 'x')) != 50) return false;
            out.close();
            return keep(copy) && QFile::remove(path) && QFile::rename(copy, path);
        });
    }

    void AddNote(const QString& fileName, const QVariant& note)
    {
        // The counter lives for the whole test program, so each insert gets a fresh uniqueID (101,
        // 102, ...) even across tests.
        static int id = 0;
        // The name and note go in as bound values, so a quote in a name or a NULL note needs no
        // escaping.
        ASSERT_TRUE(goDatabase->Execute(QStringLiteral("INSERT INTO Extra2 (uniqueID, OtherID, Extra1) VALUES (?, ?, ?)"),
                                        {++id + 100, fileName, note}))
            << goDatabase->LastErrorText().toStdString();
    }

    // A driver that processes a file by the rule the fake is given:
    // names containing "bad" fail and move to the unprocessed folder with a
    // note, the rest are deleted as processed.
    ProcessingDriver FakeDriver()
    {
        ProcessingDriver driver;
        auto processOne = [this](const QString& folder, ProcessingProgress* window) -> long {
            processed.push_back(gsProcessFileName);
            // The outcome starts as Skipped, so a file that is missing after the hook counts as
            // skipped. LeftInPlace then covers a run that was ended before this file was handled.
            lastOutcome = FileOutcome::Skipped;
            if (onFile) onFile(gsProcessFileName, window);
            window->SetStatusText(QStringLiteral("50 % Complete"));
            // Serving events here lets clicks and keys queued by the hook reach the window while
            // the file is in hand.
            window->ServeEvents();
            const QString path = folder + gsProcessFileName;
            if (!QFileInfo::exists(path)) return -1;
            lastOutcome = FileOutcome::LeftInPlace;
            // If the run has been ended, the file stays where it is and -1 is returned.
            if (!gbProcessingRun) return -1;
            if (gsProcessFileName.contains(QStringLiteral("bad"))) {
                // The stem keeps the text up to and including the first dot: "bad1.fp" gives
                // "bad1." and so moves to "bad1.gps". With no dot, indexOf gives -1 and the stem
                // is empty.
                const QString stem = gsProcessFileName.left(gsProcessFileName.indexOf('.') + 1);
                // The target comes from gsUnprocessedPath, the window's global. In the unprocessed
                // view, "bad.gps" is therefore renamed onto itself and stays.
                QFile::rename(path, gsUnprocessedPath + stem + QStringLiteral("gps"));
                AddNote(stem + QStringLiteral("gps"), QStringLiteral("Employee not found"));
                window->SetStatusText(QStringLiteral("100 % Complete"));
                lastOutcome = FileOutcome::SetAside;
                return -68;
            }
            QFile::remove(path);
            window->SetStatusText(QStringLiteral("100 % Complete"));
            lastOutcome = FileOutcome::Stored;
            return 0;
        };
        // The file-name argument is ignored; both entry points read gsProcessFileName.
        driver.ProcessCurrentFile = [processOne](const QString&, const QString& folder, ProcessingProgress* w) {
            return processOne(folder, w);
        };
        driver.ProcessGPSFile = processOne;
        // Note deletions are only recorded, and they always succeed.
        driver.DeleteFailedFileEntries = [this](const QString& name) {
            notesDeletedFor.push_back(name);
            return true;
        };
        driver.LastOutcome = [this] { return lastOutcome; };
        return driver;
    }

    std::unique_ptr<frmProcessFile> OpenWindow()
    {
        auto window = std::make_unique<frmProcessFile>(&mainWindow, nullptr, FakeDriver());
        window->show();
        // Processing events after show lets the window's show-time work run before the test looks
        // at it.
        QApplication::processEvents();
        return window;
    }

    template <typename T = QWidget>
    static T* Control(QWidget* window, const char* name)
    {
        // Returns nullptr when no child has that name and type.
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    // Declared first, the workspace is destroyed after every other member.
    testsupport::TempWorkspace ws;
    MsgBoxRecorder boxes;
    FakeMainWindow mainWindow;
    QString processPath;
    QString unprocessedPath;
    std::vector<QString> processed;
    std::vector<QString> notesDeletedFor;
    FileOutcome lastOutcome = FileOutcome::Skipped;
    // Called by the driver for each file before it is handled; empty means no hook. Tests that set
    // it with captures of their locals clear it afterwards.
    std::function<void(const QString&, ProcessingProgress*)> onFile;
};

}  // namespace windowtest
