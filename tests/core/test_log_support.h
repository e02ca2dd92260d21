#pragma once
// Sends the log into a temporary database folder for the life of the object,
// so tests can read what was logged.
#include "core/COM_Error.h"
#include "core/globals.h"
#include "tests/support/TestSupport.h"

#include <QFile>

class LogCapture {
public:
    LogCapture()
    {
        CloseLogFile();
        SetProgramName(QStringLiteral("CoreTests"));
        gsDBFolder = ws.Path() + QStringLiteral("/");
    }
    ~LogCapture()
    {
        CloseLogFile();
        gsDBFolder.clear();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Log file name: the first six characters of the program name.
    QString Path() const { return ws.File(QStringLiteral("CoreTe.LOG")); }
    QString Text() const
    {
        QFile f(Path());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    bool Contains(const QString& text) const { return Text().contains(text); }
    // True when a message without line breaks was logged, whatever the
    // wrapping made of it.
    bool Logged(const QString& message) const
    {
        QString body;
        for (const QString& line : Text().split(QStringLiteral("\r\n"))) {
            if (line.startsWith(QStringLiteral("        "))) body += line.mid(8);
            else body += QLatin1Char('\n');
        }
        return body.split(QLatin1Char('\n')).contains(message);
    }

    testsupport::TempWorkspace ws;
};
