#include <gtest/gtest.h>

#include <QApplication>

#include "TestPaths.h"

// Widget tests need one application object for the whole run; ctest sets the offscreen platform.
// Settings go to a private folder so no test touches the user's own.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    zr415::test::TempDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().c_str());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
