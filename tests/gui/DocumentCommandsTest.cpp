#include <sys/stat.h>

#include <thread>

#include "FeatureFixture.h"
#include "core/msgbox/MessageStyle.h"
#include "core/settings/AppSettings.h"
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
        features_->libraryModel().SetRows({e});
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
    features_->loadedModel().SetRows({catalogue::BitstreamEntry{}});
    docs().FileOpen();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"DP2_0__96__Z____.bin"});
    EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [" + a + ".BSL]");
    EXPECT_TRUE(w_.upload->isEnabled());
    // The open asked the unit again, quietly: none answers, so its list is emptied unannounced.
    EXPECT_EQ(features_->loadedModel().rowCount(), 0);

    Add();  // already queued, but marked changed
    EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [" + a + ".BSL*]");
    EXPECT_TRUE(docs().FileSave());
    EXPECT_EQ(Title(), "ZR415 Zidavuzuz Ozevez - [" + a + ".BSL]");
    EXPECT_TRUE(messages_.asked.empty());
    EXPECT_EQ(dialogs_.titles,
              (std::vector<QString>{QStringLiteral("ZR415 Zidavuzuz Ozevez - Save"),
                                    QStringLiteral("ZR415 Zidavuzuz Ozevez - Open")}));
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
    catalogue::BitstreamEntry e = features_->libraryModel().Entry(0);
    QDir::setCurrent(QString::fromStdString(root));
    features_->Start();
    features_->libraryModel().SetRows({e});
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

}  // namespace
}  // namespace zr415::gui::test
