// A durable copy: the same bytes, synced with the name that holds them; no
// partial file left behind, and never a file of someone else's removed.
#include "platform/db/FileSync.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(FileSyncCopy, SameBytesSyncedWithTheirName)
{
    testsupport::TempWorkspace ws;
    QByteArray bytes;
    for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i) bytes.append(static_cast<char>(i * 7));
    ASSERT_TRUE(ws.WriteFile("from.db", bytes));
    QStringList steps;
    filesync::gStepObserver = [&steps](const QString& step, const QString& path) {
        steps << step + " " + QFileInfo(path).fileName();
    };
    QString error;
    const bool ok = filesync::CopyFile(ws.File("from.db"), ws.File("to.db"), &error);
    filesync::gStepObserver = nullptr;
    ASSERT_TRUE(ok) << error.toStdString();
    EXPECT_EQ(ws.ReadFile("to.db"), bytes);
    EXPECT_EQ(steps, (QStringList{"sync-file to.db", "sync-folder " + QFileInfo(ws.Path()).fileName()}));
}

TEST(FileSyncCopy, FailuresLeaveNoCopyAndTouchNoOtherFile)
{
    testsupport::TempWorkspace ws;
    ASSERT_TRUE(ws.WriteFile("from.db", "source"));
    ASSERT_TRUE(ws.WriteFile("taken.db", "someone else's"));
    struct Case { const char* from; const char* to; };
    const Case cases[] = {
        {"missing.db", "to.db"},  // nothing to copy
        {"from.db", "taken.db"},  // the name is taken
        {"from.db", "no-folder/to.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        QString error;
        EXPECT_FALSE(filesync::CopyFile(ws.File(c.from), ws.File(c.to), &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(ws.File("to.db")));
    EXPECT_EQ(ws.ReadFile("taken.db"), "someone else's");
}

}  // namespace
