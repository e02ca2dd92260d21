#pragma once
// File helpers of the scanner and cleaner tests.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace trackertest {

// Every byte of a file; "<unreadable>" when it cannot be opened.
inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return f.readAll();
}

// Path of a fixture file under tests/processing/data.
inline QString DataFile(const QString& name)
{
    return QStringLiteral(ORV_TEST_DATA_DIR "/") + name;
}

}  // namespace trackertest
