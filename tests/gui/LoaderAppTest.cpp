#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "GuiFakes.h"
#include "TestPaths.h"
#include "core/msgbox/MessageStyle.h"
#include "gui/app/LoaderApp.h"
#include "gui/app/MainDialog.h"
#include "gui/unit/ComPortDialog.h"
#include "gui/version/AboutDialog.h"
#include "gui/widgets/ControlId.h"

namespace zr415::gui::test {
namespace {

struct LoaderAppTest : ::testing::Test {
    FakeLink link;
    FakeSettings settings;
    ScriptedResponder messages;
    NoFileDialogs files;
    LoaderApp app{link, settings, files};
    QString startFolder = QDir::currentPath();

    void SetUp() override { app.SetMessageResponder(&messages); }
    void TearDown() override { QDir::setCurrent(startFolder); }

    // Runs the main window until it has done its start-up work, then closes it.
    bool RunMainWindowOnce(std::vector<int>* checks = nullptr) {
        bool shown = false;
        app.RunMainWindow([&](MainDialog& d) {
            shown = d.isVisible();
            if (checks) {
                for (int i = 0; i < 4; ++i) checks->push_back(d.CurrentPortIndex() == i);
            }
            d.OnCommand(32778);  // File > Exit
        });
        return shown;
    }
};

TEST_F(LoaderAppTest, FirstRunWithoutPortsStillOpensTheMainWindow) {
    settings.firstRun = true;
    messages.answers = {msgbox::IDOK, msgbox::IDOK};
    OnEachModal<ComPortDialog>(1, [](ComPortDialog& d) { d.reject(); });
    app.StartUp();
    ASSERT_EQ(messages.asked.size(), 2u);
    EXPECT_EQ(messages.asked[0].text,
              "No COM port has been selected. Are you sure you want to continue?");
    EXPECT_EQ(messages.asked[1].text, "No COM ports are available on this computer");
    EXPECT_EQ(app.Ports().selectedPortIndex, -1);
    std::vector<int> checks;
    EXPECT_TRUE(RunMainWindowOnce(&checks));
    EXPECT_EQ(checks, std::vector<int>(4, 0));
}

TEST_F(LoaderAppTest, StartsInTheStoredLibraryFolderWhenItExists) {
    zr415::test::TempDir folder;
    settings.currentFolder = folder.path();
    link.opens[1] = true;
    app.StartUp();
    EXPECT_EQ(QDir::current().canonicalPath(),
              QDir(QString::fromStdString(folder.path())).canonicalPath());

    settings.currentFolder = folder.File("gone");
    QDir::setCurrent(startFolder);
    app.StartUp();
    EXPECT_EQ(QDir::currentPath(), startFolder);
    EXPECT_TRUE(messages.asked.empty());
}

TEST(AboutDialog, ShowsTheProgramsVersionDataAndLeavesMissingLinesEmpty) {
    AboutDialog about;
    EXPECT_EQ(FindControl<QLabel>(&about, 1052)->text(), "ZR415 Zidavuzuz Ozevez Version 1.1.3.0");
    EXPECT_FALSE(FindControl<QLabel>(&about, 1063)->text().isEmpty());
    EXPECT_EQ(about.windowTitle(), "About ZR415 Zidavuzuz Ozevez");
    EXPECT_FALSE(about.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(FindControl<QPushButton>(&about, 1)->isDefault());

    AboutDialog partial(AboutTexts{"Name Version 1", "(c) us", ""}, nullptr);
    EXPECT_EQ(FindControl<QLabel>(&partial, 1064)->text(), "");
    EXPECT_EQ(FindControl<QLabel>(&partial, 1063)->text(), "(c) us");
}

}  // namespace
}  // namespace zr415::gui::test
