#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

#include "FeatureFixture.h"
#include "core/msgbox/MessageStyle.h"
#include "core/settings/AppSettings.h"
#include "core/uploadlist/ListFileWriter.h"
#include "gui/catalogue/LibraryBrowser.h"
#include "gui/uploadlist/DocumentCommands.h"
#include "gui/uploadlist/UploadListPanel.h"
#include "gui/widgets/BitstreamListModel.h"

namespace zr415::gui::test {
namespace {

class DocumentCommandsTest : public FeatureFixture {
protected:
    void SetUp() override {
        FeatureFixture::SetUp();
        Build();
        catalogue::BitstreamEntry e{};
        catalogue::SetText(e.fileName, "DP2_0__96__Z____.bin");
        catalogue::SetText(e.filePath, MakeBitstream(files_.File("DP2_0__96__Z____.bin"), 10));
        e.fileSize = 10;
        ModelOf(w_.libraryList).SetRows({e});
    }
    // Adds the library's one bitstream as a drop would.
    void Add() {
        w_.libraryList->selectAll();
        features_->panel().AddLibrarySelection();
    }
    std::string Title() const { return window_->windowTitle().toStdString(); }
    DocumentCommands& docs() { return features_->documents(); }
};

TEST_F(DocumentCommandsTest, StatesAndTitlesThroughSaveNewAndOpen) {
    docs().UpdateTitle();
    EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [Untitled]");
    Add();
    EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [Untitled*]");

    // Saved without an extension: ".bsl" is added.
    const std::string a = files_.File("a");
    dialogs_.saves = {QString::fromStdString(a)};
    EXPECT_TRUE(docs().FileSaveAs());
    struct stat st {};
    EXPECT_EQ(::stat((a + ".bsl").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 288 + 264 + 10 + 4 + 4);
    EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [" + a + ".bsl]");

    docs().FileNew();  // clean: no question
    EXPECT_TRUE(messages_.asked.empty());
    EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [Untitled]");
    EXPECT_TRUE(BoxTexts().empty());

    // Upper-case extension accepted; the list comes back titled and clean.
    ASSERT_EQ(::rename((a + ".bsl").c_str(), (a + ".BSL").c_str()), 0);
    dialogs_.opens = {QString::fromStdString(a + ".BSL")};
    ModelOf(w_.loadedList).SetRows({catalogue::BitstreamEntry{}});
    docs().FileOpen();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"DP2_0__96__Z____.bin"});
    EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [" + a + ".BSL]");
    EXPECT_TRUE(w_.upload->isEnabled());
    // The open asked the unit again, quietly: none answers, so its list is emptied unannounced.
    EXPECT_EQ(ModelOf(w_.loadedList).rowCount(), 0);

    Add();  // already queued, but marked changed
    EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [" + a + ".BSL*]");
    EXPECT_TRUE(docs().FileSave());
    EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [" + a + ".BSL]");
    EXPECT_TRUE(messages_.asked.empty());
    EXPECT_EQ(dialogs_.titles,
              (std::vector<QString>{QStringLiteral("ZR415 Zidavuzuz Ozevez - Save"),
                                    QStringLiteral("ZR415 Zidavuzuz Ozevez - Open")}));
}

TEST_F(DocumentCommandsTest, ATruncatedListOpensWithAWarning) {
    Add();
    const std::string path = files_.File("cut.bsl");
    dialogs_.saves = {QString::fromStdString(path)};
    ASSERT_TRUE(docs().FileSaveAs());
    {
        // The header now promises a second entry that the file does not hold.
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(284);
        f.put('\2');
    }
    docs().FileNew();
    messages_.asked.clear();
    dialogs_.opens = {QString::fromStdString(path)};
    docs().FileOpen();
    ASSERT_EQ(messages_.asked.size(), 1u);
    EXPECT_EQ(messages_.asked[0].text,
              "The bitstream list " + path +
                  " is cut short (truncated: 1 of 2 entries). The upload list holds the "
                  "entries that could be read.");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"DP2_0__96__Z____.bin"});
    EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [" + path + "]");
}

TEST_F(DocumentCommandsTest, OtherExtensionsAreSavedAsTypedAndRefusedOnOpen) {
    Add();
    const std::string txt = files_.File("a.txt");
    dialogs_.saves = {QString::fromStdString(txt)};
    EXPECT_TRUE(docs().FileSaveAs());
    EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [" + txt + "]");
    dialogs_.opens = {QString::fromStdString(txt)};
    docs().FileOpen();
    ASSERT_EQ(messages_.asked.size(), 1u);
    EXPECT_EQ(messages_.asked[0].text, "Sorry, The file you selected is not a valid bitstream. ");
    EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [" + txt + "]");
}

TEST_F(DocumentCommandsTest, SaveQuestionAnswers) {
    struct Case {
        std::vector<int> answers;
        bool saveChosen;  // the Save As dialog gives a path (else it is cancelled)
        bool newHappens;
    } cases[] = {
        {{msgbox::IDCANCEL}, false, false},
        {{msgbox::IDNO}, false, true},
        {{msgbox::IDYES}, false, false},  // Yes, then Save As cancelled: New is cancelled too
        {{msgbox::IDYES}, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        docs().FileNew();
        // A clean list goes without a question, and its file name with it.
        EditUploads([](uploadlist::UploadList& l) { l.modified = false; });
        docs().FileNew();
        messages_.asked.clear();
        messages_.answers = c.answers;
        Add();
        dialogs_.saves = {c.saveChosen
                              ? QString::fromStdString(files_.File("s" + std::to_string(n++)))
                              : QString()};
        docs().FileNew();
        ASSERT_EQ(messages_.asked.size(), 1u);
        EXPECT_EQ(messages_.asked[0].text, "Do you want to save the changes you made to Untitled");
        EXPECT_EQ(messages_.asked[0].style & msgbox::MB_TYPEMASK, msgbox::MB_YESNOCANCEL);
        EXPECT_EQ(BoxTexts().empty(), c.newHappens) << c.answers[0] << c.saveChosen;
    }
}

TEST_F(DocumentCommandsTest, EmptiedListIsNeverAskedAbout) {
    Add();
    w_.uploadBox->selectAll();
    features_->panel().RemoveSelected();
    EXPECT_TRUE(Uploads().modified);
    docs().FileNew();
    dialogs_.opens = {QString()};
    docs().FileOpen();
    EXPECT_TRUE(docs().FileExit());
    EXPECT_TRUE(messages_.asked.empty());
    // Nothing to save: the message, and no dialog.
    EXPECT_FALSE(docs().FileSaveAs());
    ASSERT_EQ(messages_.asked.size(), 1u);
    EXPECT_EQ(messages_.asked[0].text,
              "Cannot save the bitstream list as there are no bitstreams in the upload list.");
}

TEST_F(DocumentCommandsTest, CancelledExitLeavesTheScannerServing) {
    const std::string root = files_.File("root");
    ::mkdir(root.c_str(), 0755);
    {
        settings::AppSettings s;
        s.Load();
        s.SetLibraryRootDirectory(root);
    }
    catalogue::BitstreamEntry e = ModelOf(w_.libraryList).Entry(0);
    QDir::setCurrent(QString::fromStdString(root));
    features_->Start();
    ModelOf(w_.libraryList).SetRows({e});
    Add();
    messages_.answers = {msgbox::IDCANCEL};
    EXPECT_FALSE(docs().FileExit());
    EXPECT_EQ(features_->library().Scanner().keepScanning.load(), 1);

    MakeBitstream(root + "/x.bin", 3);
    dialogs_.folders = {QString::fromStdString(root)};
    features_->OnCommand(32786);
    bool walked = false;
    for (int i = 0; i < 3000 && !walked; ++i) {
        walked =
            !features_->library().Scanner().Walking() && features_->library().Index().Count() == 1;
        if (!walked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(walked);

    messages_.answers = {msgbox::IDCANCEL, msgbox::IDNO};
    EXPECT_TRUE(docs().FileExit());
    EXPECT_EQ(features_->library().Scanner().keepScanning.load(), 0);
}

// A name the extension rule completes is asked about when that file exists; No goes back to the
// dialog and never touches the file. A name the dialog confirmed as typed is not asked again.
TEST_F(DocumentCommandsTest, SaveAsNeverReplacesAFileSilently) {
    struct Case {
        const char* what;
        std::vector<std::string> typed;  // names given to the dialog in turn; "" cancels
        std::vector<int> answers;
        bool asked;
        bool saved;
        bool replaced;  // a.bsl was overwritten
    } cases[] = {
        {"no, then cancel", {"a", ""}, {msgbox::IDNO}, true, false, false},
        {"no, then another name", {"a", "b"}, {msgbox::IDNO}, true, true, false},
        {"yes", {"a"}, {msgbox::IDYES}, true, true, true},
        {"typed with its extension", {"a.bsl"}, {}, false, true, true},
        {"new name", {"c"}, {}, false, true, false},
    };
    // An older list file (only a list is ever replaced), told apart by its header's name field.
    std::string old(288, '\0');
    old.replace(0, 19, "ZR415 Bistream List");
    old[20] = 1;
    old.replace(24, 8, "precious");
    old += "00FF";
    for (const Case& c : cases) {
        messages_.answers = {msgbox::IDNO};  // the save question of New, if any
        docs().FileNew();
        messages_.asked.clear();
        messages_.answers = c.answers;
        std::ofstream(files_.File("a.bsl"), std::ios::binary | std::ios::trunc) << old;
        Add();
        dialogs_.saves.clear();
        for (const std::string& t : c.typed)
            dialogs_.saves.push_back(t.empty() ? QString()
                                               : QString::fromStdString(files_.File(t)));
        EXPECT_EQ(docs().FileSaveAs(), c.saved) << c.what;
        if (c.asked) {
            ASSERT_EQ(messages_.asked.size(), 1u) << c.what;
            EXPECT_EQ(messages_.asked[0].id, 1101u);
            EXPECT_EQ(messages_.asked[0].text,
                      files_.File("a.bsl") + " already exists.\r\nDo you want to replace it?");
            EXPECT_EQ(messages_.asked[0].style & msgbox::MB_TYPEMASK, msgbox::MB_YESNO);
        } else {
            EXPECT_TRUE(messages_.asked.empty()) << c.what;
        }
        EXPECT_EQ(zr415::test::ReadFile(files_.File("a.bsl")) == old, !c.replaced) << c.what;
        EXPECT_EQ(Title().find("*]") == std::string::npos, c.saved) << c.what;
    }
}

// Save never replaces a file that is not a bitstream list, whatever the user answered.
TEST_F(DocumentCommandsTest, SaveNeverReplacesAFileThatIsNotAList) {
    const std::string bitstream = "bytes of a bitstream, not a list";
    std::ofstream(files_.File("a.bsl"), std::ios::binary) << bitstream;
    Add();
    dialogs_.saves = {QString::fromStdString(files_.File("a.bsl"))};
    EXPECT_FALSE(docs().FileSaveAs());
    ASSERT_FALSE(messages_.asked.empty());
    EXPECT_EQ(messages_.asked.back().text,
              files_.File("a.bsl") +
                  " is not a bitstream list file: a bitstream list never replaces another kind "
                  "of file.");
    EXPECT_EQ(zr415::test::ReadFile(files_.File("a.bsl")), bitstream);
    EXPECT_NE(Title().find("*]"), std::string::npos);  // still changed
}

// Every failed save names the file and the cause, keeps the list marked changed and leaves the
// file that was there whole. Causes come through the writer's fault seam: tests run as root,
// where permissions do not fail.
TEST_F(DocumentCommandsTest, FailedSaveSaysWhyAndKeepsTheOldFile) {
    const std::string folder = files_.File("lists");
    ::mkdir(folder.c_str(), 0755);
    const std::string target = folder + "/kept.bsl";
    Add();
    dialogs_.saves = {QString::fromStdString(target)};
    ASSERT_TRUE(docs().FileSaveAs());
    const std::string old = zr415::test::ReadFile(target);
    const std::string source = files_.File("DP2_0__96__Z____.bin");
    struct Case {
        uploadlist::SaveStep step;
        int error;
        std::string reason;
    } cases[] = {
        {uploadlist::SaveStep::CreateTemp, EACCES,
         "Cannot create a file in the folder of " + target + ": " + std::strerror(EACCES) + "."},
        {uploadlist::SaveStep::WriteTemp, ENOSPC,
         "Cannot write " + target + ": " + std::strerror(ENOSPC) + "."},
        {uploadlist::SaveStep::ReadSource, ENOENT,
         "Cannot read " + source + ": " + std::strerror(ENOENT) + "."},
    };
    for (const Case& c : cases) {
        messages_.asked.clear();
        Add();
        features_->uploadList().Change([](uploadlist::UploadList& l) { l.modified = true; });
        uploadlist::ScopedSaveFault fault(c.step, c.error);
        EXPECT_FALSE(docs().FileSave()) << c.reason;
        ASSERT_EQ(messages_.asked.size(), 1u) << c.reason;
        EXPECT_EQ(messages_.asked[0].id, 1102u);
        EXPECT_EQ(messages_.asked[0].text,
                  "Cannot save the bitstream list to " + target + ".\r\n" + c.reason +
                      "\r\nThe list stays unsaved, and any file that was already there is "
                      "unchanged.");
        EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [" + target + "*]");
        EXPECT_EQ(zr415::test::ReadFile(target), old);
    }

    // The folder is gone and the failure is real; Yes to the save question of New then keeps
    // the list, as it keeps the window open on Exit.
    ASSERT_EQ(::unlink(target.c_str()), 0);
    ASSERT_EQ(::rmdir(folder.c_str()), 0);
    messages_.asked.clear();
    messages_.answers = {msgbox::IDYES, msgbox::IDOK, msgbox::IDYES, msgbox::IDOK};
    docs().FileNew();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"DP2_0__96__Z____.bin"});
    EXPECT_FALSE(docs().FileExit());
    ASSERT_EQ(messages_.asked.size(), 4u);
    EXPECT_EQ(messages_.asked[1].id, 1102u);
    EXPECT_NE(messages_.asked[1].text.find(std::strerror(ENOENT)), std::string::npos)
        << messages_.asked[1].text;
    EXPECT_EQ(messages_.asked[3].id, 1102u);
}

}  // namespace
}  // namespace zr415::gui::test
