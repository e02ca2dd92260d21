#pragma once
// Saves a window's picture in the build folder, and with
// ORV_UPDATE_SCREENSHOTS=1 also in docs/screenshots/.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

inline void SaveScreenshot(QWidget* window, const QString& name)
{
    QApplication::processEvents();
    const QPixmap picture = window->grab();
    ASSERT_FALSE(picture.isNull());
    const QString built = QStringLiteral(ORV_BINARY_DIR "/screenshots/") + name + QStringLiteral(".png");
    QDir().mkpath(QFileInfo(built).absolutePath());
    EXPECT_TRUE(picture.save(built));
    if (qEnvironmentVariableIntValue("ORV_UPDATE_SCREENSHOTS") == 1) {
        const QString docs = QStringLiteral(ORV_SOURCE_DIR "/docs/screenshots/") + name + QStringLiteral(".png");
        QDir().mkpath(QFileInfo(docs).absolutePath());
        EXPECT_TRUE(picture.save(docs));
    }
}
