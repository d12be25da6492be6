/*
 * Tests LoaderApp start-up and its main window with fake ports, fake or real settings, no file
 * dialogs and scripted messages. The cases are: a first run without ports, the stored library
 * folder used at start, stored folders that are gone and replaced for one run only, the About
 * dialog texts, a damaged settings file that is reported once, and an unreadable list file named
 * on the command line. RunMainWindow hands the shown MainDialog to a callback, which inspects it
 * and then sends File > Exit so that the run returns. Tests that move the current folder or the
 * config location put them back afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GuiFakes.h"
#include "TestPaths.h"
#include "core/msgbox/MessageStyle.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsFile.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/app/LoaderApp.h"
#include "gui/app/MainDialog.h"
#include "gui/catalogue/LibraryBrowser.h"
#include "gui/services/AppSettingsService.h"
#include "gui/unit/ComPortDialog.h"
#include "gui/version/AboutDialog.h"
#include "gui/widgets/ControlId.h"

namespace zr415::gui::test {
namespace {

// The app is declared after the services it is built from, so those members already exist when it
// is constructed.
struct LoaderAppTest : ::testing::Test {
    FakeLink link;
    FakeSettings settings;
    ScriptedResponder messages;
    NoFileDialogs files;
    LoaderApp app{link, settings, files, nullptr};
    // Captured at construction and restored in TearDown, because StartUp may change the current
    // folder.
    QString startFolder = QDir::currentPath();

    // The responder is set before any StartUp call, so every start-up message is answered from the
    // script and recorded.
    void SetUp() override { app.SetMessageResponder(&messages); }
    void TearDown() override { QDir::setCurrent(startFolder); }

    // Runs the main window until it has done its start-up work, then closes it.
    bool RunMainWindowOnce(std::vector<int>* checks = nullptr) {
        bool shown = false;
        app.RunMainWindow([&](MainDialog& d) {
            shown = d.isVisible();
            if (checks) {
                // For each of the four ports this pushes 1 if it is the current port, so a current
                // index of -1 gives four zeros.
                for (int i = 0; i < 4; ++i) checks->push_back(d.CurrentPortIndex() == i);
            }
            d.OnCommand(32778);  // File > Exit
        });
        return shown;
    }
};

TEST_F(LoaderAppTest, FirstRunWithoutPortsStillOpensTheMainWindow) {
    // The first-run flag is consumed by the first load. The only ComPortDialog is rejected from a
    // timer while StartUp waits in its modal loop, and both messages are answered with OK.
    settings.firstRun = true;
    messages.answers = {msgbox::IDOK, msgbox::IDOK};
    OnEachModal<ComPortDialog>(1, [](ComPortDialog& d) { d.reject(); });
    app.StartUp();
    // No port of FakeLink opens, so after the cancelled port dialog two notices follow: the
    // confirmation and then "no ports".
    ASSERT_EQ(messages.asked.size(), 2u);
    EXPECT_EQ(messages.asked[0].text,
              "No COM port has been selected. Are you sure you want to continue?");
    EXPECT_EQ(messages.asked[1].text, "No COM ports are available on this computer");
    EXPECT_EQ(app.Ports().CurrentPortIndex(), -1);
    std::vector<int> checks;
    EXPECT_TRUE(RunMainWindowOnce(&checks));
    EXPECT_EQ(checks, std::vector<int>(4, 0));
}

TEST_F(LoaderAppTest, StartsInTheStoredLibraryFolderWhenItExists) {
    zr415::test::TempDir folder;
    settings.currentFolder = folder.path();
    // COM1 opens, so start-up has a working port and the test can expect no messages at all.
    link.opens[1] = true;
    app.StartUp();
    // Canonical paths are compared so that a temporary folder reached through a symbolic link
    // still matches.
    EXPECT_EQ(QDir::current().canonicalPath(),
              QDir(QString::fromStdString(folder.path())).canonicalPath());

    settings.currentFolder = folder.File("gone");
    // The current folder is reset first, so the check below shows that the second StartUp did not
    // move it.
    QDir::setCurrent(startFolder);
    app.StartUp();
    EXPECT_EQ(QDir::currentPath(), startFolder);
    EXPECT_TRUE(messages.asked.empty());
}

// A stored library folder that is gone (a drive unplugged, the unit's disc not inserted) is
// replaced for this run only: the current folder by the start folder, with a message; the root
// by no walk at all, said on the scan line. The settings keep both.
TEST(LoaderAppStart, MissingStoredFoldersAreKeptWhileTheRunUsesFallBacks) {
    // Real settings are read and written under a temporary XDG_CONFIG_HOME, and the old value is
    // put back after the loop.
    zr415::test::TempDir config, library, root;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    const QString startFolder = QDir::currentPath();
    struct Case {
        bool rootThere;
        bool currentThere;
    };
    // The cases are: root gone, current folder gone, both gone. Each case writes the stored paths
    // and then starts a fresh LoaderApp on real settings.
    for (const Case& c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        SCOPED_TRACE(std::string("root ") + (c.rootThere ? "there" : "gone") + ", current " +
                     (c.currentThere ? "there" : "gone"));
        const std::string storedRoot = c.rootThere ? root.path() : root.File("unplugged");
        const std::string storedCurrent = c.currentThere ? library.path() : library.File("gone");
        {
            settings::AppSettings s;
            s.Load();
            s.SetLibraryRootDirectory(storedRoot);
            s.SetCurrentLibraryDirectory(storedCurrent);
        }
        FakeLink link;
        AppSettingsService settings;
        ScriptedResponder messages;
        NoFileDialogs files;
        LoaderApp app{link, settings, files, nullptr};
        app.SetMessageResponder(&messages);
        app.StartUp();
        std::vector<std::string> told;
        // Only messages with id 1111 are kept, which leaves out other start-up messages such as
        // those about ports.
        for (const auto& m : messages.asked)
            if (m.id == 1111u) told.push_back(m.text);
        // The expected folder for the run is the stored one when it exists, otherwise the folder
        // the test started in.
        const std::string runFolder = c.currentThere ? library.path() : startFolder.toStdString();
        if (c.currentThere) {
            EXPECT_TRUE(told.empty());
        } else {
            EXPECT_EQ(told,
                      std::vector<std::string>{"The Current Library Directory " + storedCurrent +
                                               " was not found. " + runFolder +
                                               " is used for this run, and the setting "
                                               "is kept."});
        }
        EXPECT_EQ(QDir::current().canonicalPath(),
                  QDir(QString::fromStdString(runFolder)).canonicalPath());

        std::string missingRoot;
        QString scanLine;
        bool scanLineShown = false;
        app.RunMainWindow([&](MainDialog& d) {
            missingRoot = d.Features().library().MissingRoot();
            // Label 1050 is the scan line; it is read while the window is still open, because the
            // dialog is gone once RunMainWindow returns.
            auto* line = FindControl<QLabel>(&d, 1050);
            scanLine = line->text();
            scanLineShown = line->isVisible();
            d.OnCommand(32778);  // File > Exit
        });
        EXPECT_EQ(missingRoot, c.rootThere ? "" : storedRoot);
        if (!c.rootThere) {
            EXPECT_EQ(scanLine, "Library root not found: not indexed");
            EXPECT_TRUE(scanLineShown);
        }

        // A fresh load shows that the fallbacks of the run were not written back over the stored
        // paths.
        settings::AppSettings after;
        after.Load();
        EXPECT_EQ(after.libraryRootDirectory, storedRoot);
        EXPECT_EQ(after.currentLibraryDirectory, storedCurrent);
        // This is reset for each case, because StartUp may have moved into the library folder.
        QDir::setCurrent(startFolder);
    }
    if (xdg) {
        setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
}

TEST(AboutDialog, ShowsTheProgramsVersionDataAndLeavesMissingLinesEmpty) {
    AboutDialog about;
    EXPECT_EQ(FindControl<QLabel>(&about, 1052)->text(), "ZR415 Zidavuzuz Ozevez Version 1.1.3.0");
    EXPECT_FALSE(FindControl<QLabel>(&about, 1063)->text().isEmpty());
    EXPECT_EQ(about.windowTitle(), "About ZR415 Zidavuzuz Ozevez");
    EXPECT_FALSE(about.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(FindControl<QPushButton>(&about, 1)->isDefault());

    // An empty third text leaves label 1064 blank, while the second text still fills label 1063.
    AboutDialog partial(AboutTexts{"Name Version 1", "(c) us", ""}, nullptr);
    EXPECT_EQ(FindControl<QLabel>(&partial, 1064)->text(), "");
    EXPECT_EQ(FindControl<QLabel>(&partial, 1063)->text(), "(c) us");
}

TEST_F(LoaderAppTest, ADamagedSettingsFileIsToldOnceWhenTheWindowRuns) {
    // The fixture does not redirect XDG_CONFIG_HOME, so this is the user's own settings file. Its
    // bytes are kept and written back at the end if they were not empty.
    settings::SettingsFile store = settings::SettingsFile::ForUser();
    const std::string path = store.FilePath();
    std::string saved;
    store.Read();  // make sure any earlier content is in a sane state
    {
        std::ifstream in(path, std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The folder may not exist yet, and the junk content must land at the exact path the app
    // reads.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << "not a settings file";
    // Two uses of the settings during start-up: one notice, shown once the window runs.
    store.Read();
    store.Read();
    EXPECT_TRUE(messages.asked.empty());
    EXPECT_TRUE(RunMainWindowOnce());
    std::vector<std::string> told;
    for (const auto& m : messages.asked)
        if (m.text.find("The settings file ") == 0) told.push_back(m.text);
    ASSERT_EQ(told.size(), 1u);
    // The damaged copy's name continues after ".damaged-" with a part that is not fixed, so only
    // the prefix is compared exactly and the ending is found separately.
    EXPECT_EQ(told[0].rfind("The settings file " + path +
                                " could not be used (not a valid settings file); it was kept as " +
                                path + ".damaged-",
                            0),
              0u)
        << told[0];
    EXPECT_NE(told[0].find(" and the defaults are in use."), std::string::npos);
    if (!saved.empty()) std::ofstream(path, std::ios::binary) << saved;
}

// A list file named on the command line that cannot be read is named in a message, with why,
// and the window opens with an empty upload list.
TEST_F(LoaderAppTest, ListFileThatCannotBeReadIsNamedWithTheReason) {
    zr415::test::TempDir dir;
    // A FIFO gives a path that exists but is not a regular file.
    ASSERT_EQ(::mkfifo(dir.File("pipe.bsl").c_str(), 0600), 0);
    // A missing file reports the system's error text; a directory and a FIFO both report "not a
    // regular file".
    struct Case {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir.File("gone.bsl"), "No such file or directory"},
        {dir.path(), "not a regular file"},
        {dir.File("pipe.bsl"), "not a regular file"},
    };
    for (const Case& c : cases) {
        ScriptedResponder told;
        LoaderApp loader{link, settings, files, nullptr};
        loader.SetMessageResponder(&told);
        loader.SetListFileToOpen(c.path);
        // Closes the window once the start-up work and its messages are over.
        QTimer closer;
        // InitInstance returns only after the window closes, so this timer checks every 10 ms and
        // exits once the window reports that its start-up work is done.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            MainDialog* d = loader.MainWindow();
            if (d && d->StartupWorkDone()) d->OnCommand(32778);
        });
        closer.start(10);
        loader.InitInstance();
        ASSERT_FALSE(told.asked.empty()) << c.path;
        // The last message is checked, because other start-up messages may come before it.
        const RecordedMessage& m = told.asked.back();
        EXPECT_EQ(m.id, 1130u);
        EXPECT_EQ(m.text, "The list file " + c.path +
                              " named on the command line cannot be opened: " + c.reason +
                              "\r\nThe upload list starts empty.");
        QDir::setCurrent(startFolder);
    }
}

}  // namespace
}  // namespace zr415::gui::test
