#include <sys/stat.h>

#include <QKeyEvent>
#include <thread>

#include "FeatureFixture.h"
#include "NameOrderCases.h"
#include "core/settings/AppSettings.h"
#include "gui/catalogue/LibraryBrowser.h"
#include "gui/widgets/BitstreamListModel.h"

namespace zr415::gui::test {
namespace {

bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

class LibraryBrowserTest : public FeatureFixture {
protected:
    void SetUp() override {
        FeatureFixture::SetUp();
        settings::AppSettings first;
        first.Load();  // the defaults a first run writes
        Build();
    }
    // `files` bitstream files (16-character names) and `folders` subfolders in a new folder.
    std::string Folder(const std::string& name, int files, int folders = 0) {
        const std::string dir = files_.File(name);
        ::mkdir(dir.c_str(), 0755);
        for (int i = 0; i < files; ++i) {
            char stem[32];
            std::snprintf(stem, sizeof stem, "DP2_0__96_%02d.bin", i % 100);
            std::string n = stem;
            n[4] = static_cast<char>('A' + i / 100);
            MakeBitstream(dir + "/" + n, 20);
        }
        for (int i = 0; i < folders; ++i) ::mkdir((dir + "/sub" + std::to_string(i)).c_str(), 0755);
        return dir;
    }
    LibraryBrowser& library() { return features_->library(); }
};

TEST_F(LibraryBrowserTest, ScanPollsBeforeEvery101stEntryAndEscapeKeepsWhatWasRead) {
    // 240 files + 8 folders + "." and ".." = 250 entries: polled twice.
    const std::string dir = Folder("lib", 240, 8);
    library().ScanFolder(QString::fromStdString(dir));
    EXPECT_EQ(library().LastScanPolls(), 2u);
    EXPECT_EQ(ModelOf(w_.libraryList).rowCount(), 240);
    EXPECT_EQ(QDir::currentPath().toStdString(), dir);
    EXPECT_TRUE(messages_.asked.empty());

    // Escape pressed before the scan is seen at the first poll: what the first 100 entries
    // gave stays.
    QCoreApplication::postEvent(window_.get(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    library().ScanFolder(QString::fromStdString(dir));
    EXPECT_EQ(library().LastScanPolls(), 1u);
    EXPECT_GE(ModelOf(w_.libraryList).rowCount(), 90);
    EXPECT_LE(ModelOf(w_.libraryList).rowCount(), 100);
}

TEST_F(LibraryBrowserTest, ListsTheFolderInNameOrder) {
    const std::string dir = files_.File("order");
    ::mkdir(dir.c_str(), 0755);
    const auto& names = zr415::test::NamesInOrder();
    for (auto it = names.rbegin(); it != names.rend(); ++it) MakeBitstream(dir + "/" + *it, 4);
    library().ScanFolder(QString::fromStdString(dir));
    EXPECT_EQ(ModelOf(w_.libraryList).Names(), names);
}

TEST_F(LibraryBrowserTest, BrowseScansAndRemembersTheChosenFolder) {
    const std::string a = Folder("a", 3), empty = Folder("empty", 0);
    dialogs_.folders = {QString::fromStdString(a), QString(), QString::fromStdString(empty)};
    features_->OnCommand(1024);
    EXPECT_EQ(w_.curPath->text().toStdString(), a);
    EXPECT_EQ(ModelOf(w_.libraryList).rowCount(), 3);
    {
        settings::AppSettings s;
        s.Load();
        EXPECT_EQ(s.currentLibraryDirectory, a);
    }
    features_->OnCommand(1024);  // cancelled: nothing changes
    EXPECT_EQ(ModelOf(w_.libraryList).rowCount(), 3);
    EXPECT_EQ(w_.curPath->text().toStdString(), a);

    features_->OnCommand(1024);  // a folder without bitstreams: an empty list, no message
    EXPECT_EQ(ModelOf(w_.libraryList).rowCount(), 0);
    EXPECT_TRUE(messages_.asked.empty());
    EXPECT_EQ(QDir::currentPath().toStdString(), empty);
}

// Browse of the stored folder lists it afresh but does not write the same value again.
TEST_F(LibraryBrowserTest, BrowsingTheStoredFolderAgainListsItAfreshAndWritesNothing) {
    const std::string a = Folder("a", 2), b = Folder("b", 1);
    const std::string registry = config_.path() + "/zr415/registry.reg";
    dialogs_.folders = {QString::fromStdString(a), QString::fromStdString(a),
                        QString::fromStdString(b)};
    features_->OnCommand(1024);
    struct stat first {};
    ASSERT_EQ(::stat(registry.c_str(), &first), 0);
    MakeBitstream(a + "/DP3_0__96__Z____.bin", 4);
    features_->OnCommand(1024);
    EXPECT_EQ(ModelOf(w_.libraryList).rowCount(), 3);
    struct stat second {};
    ASSERT_EQ(::stat(registry.c_str(), &second), 0);
    EXPECT_EQ(second.st_ino, first.st_ino);  // a save replaces the file: this one was kept
    EXPECT_EQ(second.st_mtim.tv_nsec, first.st_mtim.tv_nsec);
    features_->OnCommand(1024);
    settings::AppSettings s;
    s.Load();
    EXPECT_EQ(s.currentLibraryDirectory, b);
}

TEST_F(LibraryBrowserTest, LibraryRootWalkAndItsStatusLine) {
    const std::string cd = Folder("cd", 0), other = Folder("other", 0);
    MakeBitstream(cd + "/one.bin", 4);
    ::mkdir((cd + "/deep").c_str(), 0755);
    MakeBitstream(cd + "/deep/two.bin", 4);
    MakeBitstream(other + "/three.bin", 4);
    {
        settings::AppSettings s;
        s.Load();
        s.SetLibraryRootDirectory(cd);
    }
    features_->Start();
    ASSERT_TRUE(WaitFor([&] { return !features_->library().Scanner().Walking(); }));
    EXPECT_EQ(features_->library().Index().Count(), 2u);
    features_->OnStatusTimer();
    EXPECT_TRUE(w_.scanning->isHidden());

    // Cancelled: the walk starts again from the same root, the setting stays.
    dialogs_.folders = {QString(), QString::fromStdString(other)};
    features_->OnCommand(32786);
    features_->OnStatusTimer();
    EXPECT_FALSE(w_.scanning->isHidden());
    EXPECT_TRUE(w_.scanning->text().startsWith(QStringLiteral("Scanning library...found ")));
    ASSERT_TRUE(WaitFor([&] { return !features_->library().Scanner().Walking(); }));
    EXPECT_EQ(features_->library().Index().Count(), 2u);

    features_->OnCommand(32786);
    ASSERT_TRUE(WaitFor([&] { return !features_->library().Scanner().Walking(); }));
    EXPECT_EQ(features_->library().Index().Count(), 1u);
    settings::AppSettings s;
    s.Load();
    EXPECT_EQ(s.libraryRootDirectory, other);
    features_->OnStatusTimer();
    EXPECT_TRUE(w_.scanning->isHidden());

    // Closing, however it happens, stops and joins the scanner.
    features_->Shutdown();
    EXPECT_EQ(features_->library().Scanner().keepScanning.load(), 0);
}

// A folder of `length` characters below `base`, made of parts a file system takes.
std::string LongFolder(const std::string& base, std::size_t length) {
    std::string path = base;
    while (path.size() < length) {
        const std::size_t room = length - path.size() - 1;
        path += "/" + std::string(room > 100 ? 80 : room, 'f');
        ::mkdir(path.c_str(), 0755);
    }
    return path;
}

// Folders up to what a record's path holds are kept across a restart; longer ones are refused
// when chosen, with a message naming the limit, and the stored choice stays.
TEST_F(LibraryBrowserTest, LongFoldersAreKeptOrRefusedNeverDropped) {
    const std::string before = Folder("before", 1);
    {
        settings::AppSettings s;
        s.Load();
        s.SetLibraryRootDirectory(before);
        s.SetCurrentLibraryDirectory(before);
    }
    const std::string kept = LongFolder(files_.File("k"), 250);
    const std::string tooLong = LongFolder(files_.File("t"), 300);
    const std::string refusal =
        "The folder " + tooLong +
        " cannot be used: its path, or the path of a bitstream file in it, is longer than 259 "
        "characters, the most a bitstream record can hold.";
    struct Case {
        int command;  // Browse or Library Root
        std::string chosen;
        bool taken;
    } cases[] = {
        {1024, tooLong, false},
        {32786, tooLong, false},
        {1024, kept, true},
        {32786, kept, true},
    };
    for (const Case& c : cases) {
        messages_.asked.clear();
        dialogs_.folders = {QString::fromStdString(c.chosen)};
        features_->OnCommand(c.command);
        if (c.taken) {
            EXPECT_TRUE(messages_.asked.empty()) << c.command;
        } else {
            ASSERT_EQ(messages_.asked.size(), 1u) << c.command;
            EXPECT_EQ(messages_.asked[0].id, 1110u);
            EXPECT_EQ(messages_.asked[0].text, refusal);
        }
        // What the next start reads.
        settings::AppSettings restart;
        restart.Load();
        const std::string& stored =
            c.command == 1024 ? restart.currentLibraryDirectory : restart.libraryRootDirectory;
        EXPECT_EQ(stored, c.taken ? c.chosen : before) << c.command;
    }
}

}  // namespace
}  // namespace zr415::gui::test
