#pragma once
// Saves a window's picture in the build folder, and with
// ORV_UPDATE_SCREENSHOTS=1 also in docs/screenshots/.
#include "tests/support/TestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>

inline void SaveScreenshot(QWidget* window, const QString& name)
{
    EXPECT_TRUE(testsupport::SaveScreenshot(*window, name + QStringLiteral(".png")));
}
