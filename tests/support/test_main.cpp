// Shared main for every test binary: widgets run offscreen, the clock's
// time zone and the locale are fixed so runs are repeatable.
#include <QApplication>
#include <gtest/gtest.h>
#include <QDir>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "America/Chicago", 0);
    setenv("LC_ALL", "C.UTF-8", 1);
    tzset();
    if (!getenv("XDG_RUNTIME_DIR")) {
        const QByteArray dir = "/tmp/runtime-" + QByteArray::number(getuid());
        mkdir(dir.constData(), 0700);
        setenv("XDG_RUNTIME_DIR", dir.constData(), 1);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
