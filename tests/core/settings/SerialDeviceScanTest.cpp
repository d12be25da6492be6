/*
 * Builds a fake tty class folder and device folder to check which ports the scan lists, in what
 * order, and with which stable name and driver. A second test checks that the port resolver reads
 * the Ports key anew on each call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestPaths.h"
#include "core/settings/SerialDeviceScan.h"
#include "core/settings/SettingsPortResolver.h"

using namespace zr415::settings;
namespace fs = std::filesystem;

namespace {

// A fake /sys/class/tty and /dev: a USB adapter with a stable name, a real and a phantom
// legacy port, a console and a pseudo-terminal without hardware.
TEST(SerialDeviceScan, ListsRealDevicesWithStableNames) {
    zr415::test::TempDir dir;
    const fs::path sys = dir.File("sys"), dev = dir.File("dev");
    // Each fake tty gets a class entry, and optionally a device folder, a driver link, a type
    // file, and a node under dev.
    auto tty = [&](const std::string& name, bool device, const char* type, const char* driver) {
        fs::create_directories(sys / name);
        if (device) {
            fs::create_directories(sys / name / "device");
            if (driver) {
                fs::create_directories(dir.File(std::string("drivers/") + driver));
                fs::create_directory_symlink(dir.File(std::string("drivers/") + driver),
                                             sys / name / "device" / "driver");
            }
        }
        if (type) std::ofstream(sys / name / "type") << type << "\n";
        std::ofstream(dev / name);
    };
    fs::create_directories(dev / "serial" / "by-id");
    // ttyUSB0 and ttyACM0 have no type file and are still listed. ttyS3 without a type file is
    // left out, so the type test bears only on ttyS ports.
    tty("ttyUSB0", true, nullptr, "ftdi_sio");
    tty("ttyS10", true, "4", nullptr);
    tty("ttyS2", true, "4", nullptr);
    tty("ttyS1", true, "0", nullptr);      // phantom
    tty("ttyS3", true, nullptr, nullptr);  // no type: cannot tell, left out
    tty("tty1", false, nullptr, nullptr);
    tty("ttyACM0", true, nullptr, nullptr);
    // A class entry with hardware but no dev node is left out.
    fs::create_directories(sys / "ttyUSB1" / "device");  // no node in /dev
    // The relative link target resolves from dev/serial/by-id to dev/ttyUSB0, which is how the
    // scan ties the stable name to that port.
    fs::create_symlink("../../ttyUSB0", dev / "serial" / "by-id" / "usb-FTDI_FT232R-if00-port0");

    const auto found = SerialDeviceScan(sys.string(), dev.string()).Scan();
    std::vector<std::string> paths;
    for (const auto& d : found) paths.push_back(d.devicePath);
    // The results are sorted by name with numbers compared by value, so ttyS2 comes before ttyS10.
    // ttyS1 (type 0), ttyS3, tty1 (no device folder) and ttyUSB1 are absent.
    EXPECT_EQ(paths,
              (std::vector<std::string>{(dev / "ttyACM0").string(), (dev / "ttyS2").string(),
                                        (dev / "ttyS10").string(), (dev / "ttyUSB0").string()}));
    EXPECT_EQ(found[3].stableName,
              (dev / "serial" / "by-id" / "usb-FTDI_FT232R-if00-port0").string());
    // The driver is the last component of the device's driver link target.
    EXPECT_EQ(found[3].driver, "ftdi_sio");
    EXPECT_EQ(found[0].stableName, "");

    // Missing class and dev folders give an empty result rather than an error.
    EXPECT_TRUE(SerialDeviceScan(dir.File("none"), dir.File("none")).Scan().empty());
}

TEST(SettingsPortResolver, FollowsThePortsMapOnEveryCall) {
    zr415::test::TempDir dir;
    SettingsFile store(dir.File("registry.reg"));
    // The resolver holds the store, not a snapshot, so the later write shows on the next call.
    auto resolve = SettingsPortResolver(store);
    EXPECT_EQ(resolve(1), "/dev/ttyS0");
    ASSERT_TRUE(
        store.WriteString("HKEY_CURRENT_USER\\Software\\Varnel Labs\\ZR415 Zidavuzuz Ozevez\\Ports",
                          "com1", "/dev/ttyUSB3"));
    EXPECT_EQ(resolve(1), "/dev/ttyUSB3");
    EXPECT_EQ(resolve(4), "/dev/ttyS3");
    // An unmapped port n defaults to /dev/ttyS(n-1), so port 6 gives ttyS5, and port 0 has no
    // device.
    EXPECT_EQ(resolve(6), "/dev/ttyS5");
    EXPECT_EQ(resolve(0), "");
}

}  // namespace
