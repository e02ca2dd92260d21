#pragma once
#include "tests/support/TestSupport.h"
// Fixture of the records tests: the shipped schema in a temporary folder,
// opened as the program opens it, and a fake main window.
#include "records/RecordsHost.h"
#include "tests/support/ProgramDbTest.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class FakeRecordsHost : public RecordsHost {
public:
    QWidget* OwnerWindow() override { return nullptr; }
    void CloseDatabases() override
    {
        calls << QStringLiteral("CloseDatabases");
        goDatabase.reset();
        if (goDAO) goDAO->DB_Close();
        goDAO.reset();
    }
    bool ReopenDatabases() override
    {
        calls << QStringLiteral("ReopenDatabases");
        goDAO = std::make_shared<cDAO>();
        if (!goDAO->DB_Connect(DatabasePath(), QString(), QStringLiteral("Admin"), gsDBPassword)) return false;
        goDatabase = goDAO->Db;
        return true;
    }
    void ClearMap(bool flag) override { calls << QStringLiteral("ClearMap(%1)").arg(flag ? "True" : "False"); }
    void SetStatusPanelText(int panel, const QString& text) override
    {
        calls << QStringLiteral("Panel%1:%2").arg(panel).arg(text);
        panelText = text;
    }
    void ShowMapAbout() override { calls << QStringLiteral("ShowMapAbout"); }
    void ActivateMainWindow() override { calls << QStringLiteral("Activate"); }
    void EndProgram() override { calls << QStringLiteral("EndProgram"); }

    QStringList calls;
    QString panelText;
};

class RecordsDbTest : public testsupport::ProgramDbTest {
protected:
    void SetUp() override
    {
        ProgramDbTest::SetUp();
        gsDBPassword = kDefaultDBPassword;
    }
    FakeRecordsHost host;
};

// Saves a window's picture into the build folder and, with
// ORV_UPDATE_SCREENSHOTS=1, into docs/screenshots.
inline bool SaveScreenshot(QWidget* window, const QString& name)
{
    return testsupport::SaveScreenshot(*window, name);
}
