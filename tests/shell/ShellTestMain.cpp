// The widget tests run on Qt's offscreen platform, with the profile in a
// folder of their own, so they need no display and never touch the user's
// settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "LeakCheckSystemLibraries.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // No splash wait at every start of the window; the manual of this build.
    qputenv("MIRELTA_SPLASH_MS", "0");
    qputenv("MIRELTA_DATA_DIR", MIRELTA_SHARE_DIR);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
