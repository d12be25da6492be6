#include <QDir>

#include "ScreenFixture.h"
#include "TestPaths.h"
#include "core/catalogue/BitstreamEntry.h"
#include "core/uploadlist/ListFileWriter.h"
#include "gui/app/CommandIds.h"

namespace zr415::gui::test {
namespace {

// Records where each file dialog started; opens one scripted file.
class StartRecordingDialogs : public FileDialogs {
public:
    // Path returned by each OpenFile call; empty means no file was chosen.
    QString toOpen;
    // Start folders in call order, filled by both OpenFile and SaveFile.
    std::vector<QString> starts;
    QString BrowseForFolder(QWidget*, const QString&, const QString&) override { return {}; }
    QString OpenFile(QWidget*, const QString&, const QString&, const QString& start) override {
        starts.push_back(start);
        return toOpen;
    }
    QString SaveFile(QWidget*, const QString&, const QString&, const QString& start) override {
        starts.push_back(start);
        return {};
    }
};

TEST_F(ScreenFixture, OpenAndSaveAsStartBesideTheListElseInTheLibrary) {
    zr415::test::TempDir library, lists;
    const QString before = QDir::currentPath();
    // The current directory is the library, so the first start folder can be compared with it.
    QDir::setCurrent(QString::fromStdString(library.path()));
    const std::string listFile = lists.File("a.bsl");
    {
        uploadlist::UploadList list;
        catalogue::BitstreamEntry e{};
        catalogue::SetText(e.fileName, "D3_2L448___K_1k_.bin");
        catalogue::SetText(e.filePath,
                           zr415::test::MakeBitstream(library, "D3_2L448___K_1k_", 100));
        e.fileSize = 100;
        list.AppendFromListFile(e);
        ASSERT_TRUE(uploadlist::WriteListFile(list, listFile, messages));
    }
    StartRecordingDialogs dialogs;
    dialogs.toOpen = QString::fromStdString(listFile);
    MainDialogContext c;
    c.messages = &messages;
    c.link = &link;
    c.settings = &settings;
    c.fileDialogs = &dialogs;
    auto d = std::make_unique<MainDialog>(c);
    d->OnCommand(cmd::kFileOpen);    // no list yet: the library folder
    d->OnCommand(cmd::kFileSaveAs);  // the list just opened: its folder
    // Restored before any ASSERT, because an ASSERT returns early and would leave the directory
    // changed for later tests.
    QDir::setCurrent(before);
    ASSERT_EQ(dialogs.starts.size(), 2u);
    // Canonical paths are compared, so links or a trailing separator in either form do not matter.
    EXPECT_EQ(QDir(dialogs.starts[0]).canonicalPath(),
              QDir(QString::fromStdString(library.path())).canonicalPath());
    EXPECT_EQ(QDir(dialogs.starts[1]).canonicalPath(),
              QDir(QString::fromStdString(lists.path())).canonicalPath());
}

}  // namespace
}  // namespace zr415::gui::test
