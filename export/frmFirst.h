#pragma once
// Pontera's start window: reads the launch arguments, the settings and the
// database, and offers Export and Import as the user's mode and rights allow.
#include <QMainWindow>
#include <functional>

class QLabel;
class QPushButton;
class QAction;

namespace pontera {

class frmFirst : public QMainWindow {
    Q_OBJECT
public:
    // Opens a window modally over the start window.
    using Opener = std::function<void(QWidget* owner)>;

    explicit frmFirst(QWidget* parent = nullptr);

    void SetExportOpener(Opener opener) { m_openExport = std::move(opener); }
    // The import window of part two plugs in here; without it Import does nothing.
    void SetImportOpener(Opener opener) { m_openImport = std::move(opener); }

    // Asks for a user name and password (the start was not orvane's); true
    // when a user logged in. Without it such a start has no user at all.
    using LoginPrompt = std::function<bool(QWidget* owner)>;
    void SetLoginPrompt(LoginPrompt prompt) { m_login = std::move(prompt); }

    // Start's answer when the login was cancelled: the program ends quietly.
    static constexpr int kLoginCancelled = 2;
    // The start sequence for a command line. Returns 0, 1 after a fatal
    // stop (its box was shown and the database closed) or kLoginCancelled;
    // the program ends unless 0. The user id of the command line counts only
    // when orvane's launch token comes with it; otherwise the user logs in.
    int Start(const QString& commandLine);

    QPushButton* cmdImport() const { return m_cmdImport; }
    QPushButton* cmdTime() const { return m_cmdTime; }

public slots:
    void cmdTime_Click();
    void cmdImport_Click();
    void mnuAbout_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_label1;
    QPushButton* m_cmdImport;
    QPushButton* m_cmdTime;
    Opener m_openExport;
    Opener m_openImport;
    LoginPrompt m_login;
};

// Pontera's about window (modeless).
class frmAbout : public QWidget {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    // There is no system-information program here: the message says so.
    void StartSysInfo();
    // No registry: always False with an empty text.
    static bool GetKeyValue(const QString& rootKey, const QString& keyName, const QString& valueName, QString& text);
};

}  // namespace pontera
