#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "TestPaths.h"
#include "core/settings/AppSettings.h"
#include "core/settings/PortMap.h"
#include "core/settings/RegistryPaths.h"

using namespace zr415::settings;
using zr415::test::TempDir;

namespace {

// A program run from its build folder: the first run keeps its folders beside it.
const std::string kBuild = "/home/u/zr415/build";

AppSettings FromBuild(SettingsFile store) {
    return AppSettings(std::move(store), kBuild, FirstRunFolders::Choose(kBuild, true, "/home/u"));
}

class AppSettingsTest : public ::testing::Test {
protected:
    AppSettings Make() { return FromBuild(Store()); }
    SettingsFile Store() { return SettingsFile(dir.File("registry.reg")); }
    std::string FileText() {
        std::ifstream in(dir.File("registry.reg"));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    TempDir dir;
};

TEST_F(AppSettingsTest, FirstRunWritesExactlyTheDefaults) {
    AppSettings s = Make();
    EXPECT_TRUE(s.Load());
    EXPECT_EQ(FileText(),
              "REGEDIT4\n\n"
              "[HKEY_CURRENT_USER\\SOFTWARE\\Varnel Labs\\ZR415 Zidavuzuz Ozevez\\Settings]\n"
              "\"First Run\"=dword:00000000\n"
              "\"GUI Serial Port Index\"=dword:00000000\n"
              "\"Library Root Directory\"=\"/home/u/zr415/build\"\n"
              "\"Current Library Directory\"=\"/home/u/zr415/build\"\n"
              "\"Help Directory\"=\"/home/u/zr415/build/Help\"\n"
              "\"L1C0\"=dword:00000086\n\"L2C0\"=dword:00000086\n"
              "\"L1C1\"=dword:0000003c\n\"L2C1\"=dword:0000003c\n"
              "\"L1C2\"=dword:00000051\n\"L2C2\"=dword:00000051\n"
              "\"L1C3\"=dword:00000051\n\"L2C3\"=dword:00000051\n"
              "\"L1C4\"=dword:00000051\n\"L2C4\"=dword:00000051\n"
              "\"L1C5\"=dword:00000051\n\"L2C5\"=dword:00000051\n"
              "\"L1C6\"=dword:00000051\n\"L2C6\"=dword:00000051\n"
              "\"L1C7\"=dword:0000004b\n\"L2C7\"=dword:0000003b\n\n");
    EXPECT_EQ(s.portIndex, 0);
    EXPECT_EQ(s.libraryRootDirectory, "/home/u/zr415/build");
    EXPECT_EQ(s.currentLibraryDirectory, "/home/u/zr415/build");
    EXPECT_EQ(s.helpDirectory, "/home/u/zr415/build/Help");
    EXPECT_FALSE(s.Load());  // each object loads once

    AppSettings second = Make();
    EXPECT_FALSE(second.Load());
    EXPECT_EQ(second.currentLibraryDirectory, "/home/u/zr415/build");
}

TEST_F(AppSettingsTest, MissingFirstRunResetsEverything) {
    {
        AppSettings s = Make();
        s.Load();
        s.SetPortIndex(2);
        s.SetLibraryRootDirectory("/media/cdrom");
        s.SetCurrentLibraryDirectory("/home/u/lib");
        s.WriteColumnWidth(2, 7, 300);
    }
    {
        AppSettings s = Make();
        EXPECT_FALSE(s.Load());
        EXPECT_EQ(s.portIndex, 2);
        EXPECT_EQ(s.libraryRootDirectory, "/media/cdrom");
        EXPECT_EQ(s.currentLibraryDirectory, "/home/u/lib");
        EXPECT_EQ(s.ReadColumnWidth(2, 7), 300);
    }
    TempDir other;
    FromBuild(SettingsFile(other.File("r.reg"))).Load();
    const SettingsTree defaults = SettingsFile(other.File("r.reg")).Read();
    ASSERT_TRUE(Store().DeleteValue(kSettingsKey, "First Run"));
    AppSettings s = Make();
    EXPECT_TRUE(s.Load());
    EXPECT_EQ(s.portIndex, 0);
    EXPECT_EQ(s.currentLibraryDirectory, "/home/u/zr415/build");
    const SettingsTree now = Store().Read();
    ASSERT_EQ(now.Keys().size(), 1u);
    const auto& values = defaults.Keys().at(0).values;
    EXPECT_EQ(now.Keys()[0].values.size(), values.size());
    for (const auto& v : values) {
        const RegistryValue* got = now.Find(kSettingsKey, v.name);
        ASSERT_TRUE(got) << v.name;
        EXPECT_EQ(got->data, v.data) << v.name;
    }
}

TEST_F(AppSettingsTest, ColumnWidthDefaults) {
    AppSettings none = Make();  // no key at all: defaults, and writes are dropped
    EXPECT_EQ(none.ReadColumnWidth(2, 7), 59);
    EXPECT_EQ(none.ReadColumnWidth(1, 7), 75);
    EXPECT_EQ(none.ReadColumnWidth(1, 0), 134);
    EXPECT_EQ(none.ReadColumnWidth(3, 0), 81);
    EXPECT_EQ(none.ReadColumnWidth(1, 9), 81);
    none.WriteColumnWidth(1, 0, 10);
    none.SetPortIndex(3);
    EXPECT_FALSE(Store().KeyExists(kSettingsKey));

    ASSERT_TRUE(Store().CreateKey(kSettingsKey));
    AppSettings s = Make();
    s.WriteColumnWidth(1, 0, 10);
    s.WriteColumnWidth(3, 0, 99);
    s.SetPortIndex(-1);
    EXPECT_EQ(s.ReadColumnWidth(1, 0), 10);
    EXPECT_EQ(s.ReadColumnWidth(3, 0), 99);
    EXPECT_EQ(s.ReadColumnWidth(2, 7), 59);
    std::uint32_t v = 0;
    ASSERT_TRUE(Store().ReadDword(kSettingsKey, "GUI Serial Port Index", &v));
    EXPECT_EQ(v, 0xFFFFFFFFu);
}

// Every folder a record's path field can hold (259 characters) is read back; longer ones, which
// no folder choice stores, are not.
TEST_F(AppSettingsTest, FoldersUpToARecordsPathAreReadBack) {
    for (std::size_t length : {199u, 200u, 250u, 259u, 260u}) {
        AppSettings first = Make();
        first.Load();
        first.SetCurrentLibraryDirectory(std::string(length, 'c'));
        first.SetLibraryRootDirectory(std::string(length, 'r'));
        AppSettings s = Make();
        s.Load();
        const bool kept = length <= 259;
        EXPECT_EQ(s.currentLibraryDirectory, kept ? std::string(length, 'c') : "") << length;
        EXPECT_EQ(s.libraryRootDirectory, kept ? std::string(length, 'r') : "") << length;
    }
}

// A folder that is gone is replaced in this object only, for this run: the current folder by
// the start folder, the root by none. The store keeps both.
TEST_F(AppSettingsTest, MissingStoredFoldersFallBackForThisRunOnly) {
    const std::string there = dir.File("library");
    ASSERT_EQ(mkdir(there.c_str(), 0755), 0);
    const std::string gone = dir.File("unplugged-drive");
    struct Case {
        std::string root, current;
        std::vector<std::string> replaced;  // value names, in order
        std::string runRoot, runCurrent;
    } cases[] = {
        {gone, there, {"Library Root Directory"}, "", there},
        {there, gone, {"Current Library Directory"}, there, "/start"},
        {gone, gone, {"Library Root Directory", "Current Library Directory"}, "", "/start"},
        {there, there, {}, there, there},
    };
    for (const Case& c : cases) {
        AppSettings first = Make();
        first.Load();
        first.SetLibraryRootDirectory(c.root);
        first.SetCurrentLibraryDirectory(c.current);
        AppSettings s = Make();
        s.Load();
        std::vector<std::string> names;
        for (const auto& f : s.FallBackMissingFolders("/start")) {
            names.push_back(f.valueName);
            EXPECT_EQ(f.missing, gone);
            EXPECT_EQ(f.replacement, f.valueName == "Library Root Directory" ? "" : "/start");
        }
        EXPECT_EQ(names, c.replaced);
        EXPECT_EQ(s.libraryRootDirectory, c.runRoot);
        EXPECT_EQ(s.currentLibraryDirectory, c.runCurrent);
        AppSettings again = Make();
        again.Load();
        EXPECT_EQ(again.libraryRootDirectory, c.root);
        EXPECT_EQ(again.currentLibraryDirectory, c.current);
    }
}

// Installed by a package or in a folder the user cannot write, the first run offers the home
// folder as the library and the installed documentation as help; from a build or unpacked
// folder it keeps today's folders beside the program.
TEST(FirstRunFolders, InstalledProgramsStartAtHome) {
    struct Case {
        const char* exeFolder;
        bool writable;
        const char* home;
        const char* library;
        const char* help;
    } cases[] = {
        {"/usr/bin", true, "/home/u", "/home/u", "/usr/share/doc/zr415"},
        {"/usr/local/bin", true, "/home/u", "/home/u", "/usr/local/share/doc/zr415"},
        {"/opt/zr415/bin", true, "/home/u", "/home/u", "/opt/zr415/share/doc/zr415"},
        {"/opt/zr415", true, "/home/u", "/home/u", "/opt/zr415/share/doc/zr415"},
        {"/opt", true, "/home/u", "/home/u", "/opt/share/doc/zr415"},
        // unwritable: a shared tools folder
        {"/srv/tools/zr415/bin", false, "/home/u", "/home/u", "/srv/tools/zr415/share/doc/zr415"},
        {"/mnt/cdrom/zr415", false, "/home/u", "/home/u", "/mnt/cdrom/zr415/share/doc/zr415"},
        // build or unpacked folders
        {"/home/u/zr415/build/src/gui", true, "/home/u", "/home/u/zr415/build/src/gui",
         "/home/u/zr415/build/src/gui/Help"},
        {"/home/u/opt/bin", true, "/home/u", "/home/u/opt/bin", "/home/u/opt/bin/Help"},
        {"/usrlocal/bin", true, "/home/u", "/usrlocal/bin", "/usrlocal/bin/Help"},
        {"/optical/zr415", true, "/home/u", "/optical/zr415", "/optical/zr415/Help"},
        // no home folder known: the program's own folder is all there is
        {"/usr/bin", true, "", "/usr/bin", "/usr/bin/Help"},
        {"", false, "/home/u", "/home/u", ""},
    };
    for (const Case& c : cases) {
        const FirstRunFolders f = FirstRunFolders::Choose(c.exeFolder, c.writable, c.home);
        EXPECT_EQ(f.library, c.library) << c.exeFolder << " writable " << c.writable;
        EXPECT_EQ(f.help, c.help) << c.exeFolder << " writable " << c.writable;
    }
}

// The rule as the first run applies it: the folder's own writability and the user's home.
TEST_F(AppSettingsTest, FirstRunOfAnInstalledProgramStoresHomeAndDocumentation) {
    const char* saved = std::getenv("HOME");
    const std::string savedHome = saved ? saved : "";
    setenv("HOME", "/home/tester", 1);
    AppSettings installed(Store(), "/usr/bin");
    EXPECT_TRUE(installed.Load());
    AppSettings again(Store(), "/usr/bin");
    EXPECT_FALSE(again.Load());
    EXPECT_EQ(again.libraryRootDirectory, "/home/tester");
    EXPECT_EQ(again.currentLibraryDirectory, "/home/tester");
    EXPECT_EQ(again.helpDirectory, "/usr/share/doc/zr415");

    TempDir other;  // a folder this user can write, outside /usr and /opt
    const FirstRunFolders build = FirstRunFolders::ForExecutableFolder(other.path());
    EXPECT_EQ(build.library, other.path());
    EXPECT_EQ(build.help, other.File("Help"));
    if (saved) {
        setenv("HOME", savedHome.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
}

TEST_F(AppSettingsTest, PortIndexStaysNoneWhenUnreadable) {
    // The marker's type and content do not matter, only that it is there.
    ASSERT_TRUE(Store().WriteString(kSettingsKey, "First Run", "no"));
    ASSERT_TRUE(Store().WriteString(kSettingsKey, "GUI Serial Port Index", "1"));
    AppSettings s = Make();
    EXPECT_FALSE(s.Load());
    EXPECT_EQ(s.portIndex, -1);
    EXPECT_EQ(s.currentLibraryDirectory, "");  // nothing else was stored
}

TEST_F(AppSettingsTest, PortMap) {
    PortMap map(Store());
    EXPECT_EQ(map.DevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(map.DevicePath(4), "/dev/ttyS3");
    EXPECT_EQ(map.DevicePath(5), "");
    EXPECT_FALSE(map.IsMapped(1));
    EXPECT_TRUE(map.SetDevicePath(1, "/dev/ttyUSB0"));
    EXPECT_EQ(PortMap(Store()).DevicePath(1), "/dev/ttyUSB0");
    EXPECT_TRUE(map.IsMapped(1));
    EXPECT_EQ(map.DevicePath(2), "/dev/ttyS1");
    for (const char* bad : {"ttyUSB0", "/dev/tty\nx"})
        EXPECT_FALSE(map.SetDevicePath(2, bad)) << bad;
    EXPECT_FALSE(map.SetDevicePath(0, "/dev/x"));
    EXPECT_TRUE(map.SetDevicePath(1, ""));  // back to the default
    EXPECT_EQ(map.DevicePath(1), "/dev/ttyS0");
    // A hand-edited value that is no device path falls back to the default.
    ASSERT_TRUE(Store().WriteString(kPortsKey, "COM3", "relative"));
    EXPECT_EQ(map.DevicePath(3), "/dev/ttyS2");
}

}  // namespace
