#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>

#include "TestPaths.h"

// Widget tests on screens of known sizes. Qt's offscreen platform alone has one 800 x 800
// screen; this program gives it four: a 1280 x 1024 desktop, a 640 x 480 one to its right, a
// 1280 x 1024 one at 200 % further right and a 1920 x 1080 one at 200 % after it. Sizes are in
// logical pixels (the device's pixels divided by "dpr"). Settings go to a private folder.
int main(int argc, char** argv) {
    zr415::test::TempDir dir;
    const std::string config = dir.File("screens.json");
    std::ofstream(config) << R"({"screens": [
  {"name": "desktop", "x": 0, "y": 0, "width": 1280, "height": 1024,
   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "small", "x": 1280, "y": 0, "width": 640, "height": 480,
   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "hidpi", "x": 1920, "y": 0, "width": 1280, "height": 1024,
   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2},
  {"name": "fullhd200", "x": 3200, "y": 0, "width": 960, "height": 540,
   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}
]})";
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.c_str());
    zr415::test::TempDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().c_str());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
