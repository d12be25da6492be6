/*
 * Starts the application with a list file to open and checks that the file is loaded once the main
 * window is up. The test writes a one-entry list file, hands its path to the app and runs the
 * app's start. A polling timer waits for the window's startup work and then closes the window.
 */
#include <QElapsedTimer>
#include <QTimer>

#include "ScreenFixture.h"
#include "TestPaths.h"
#include "core/catalogue/BitstreamEntry.h"
#include "core/uploadlist/ListFileWriter.h"
#include "gui/app/CommandIds.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/app/LoaderApp.h"
#include "gui/widgets/SharedUploadList.h"

namespace zr415::gui::test {
namespace {

// The file manager starts the tool with a list file: it is open once the window is up.
TEST_F(ScreenFixture, AListFileGivenAtStartIsOpened) {
    zr415::test::TempDir dir;
    const std::string listFile = dir.File("day one.bsl");
    {
        uploadlist::UploadList list;
        catalogue::BitstreamEntry e{};
        catalogue::SetText(e.fileName, "D3_2L448___K_1k_.bin");
        catalogue::SetText(e.filePath, zr415::test::MakeBitstream(dir, "D3_2L448___K_1k_", 3000));
        e.fileSize = 3000;
        list.AppendFromListFile(e);
        ASSERT_TRUE(uploadlist::WriteListFile(list, listFile, messages));
    }
    LoaderApp app(link, settings, files, nullptr);
    app.SetMessageResponder(&messages);
    app.SetListFileToOpen(listFile);
    std::size_t queued = 0;
    QString title;
    QElapsedTimer since;
    QTimer poll;
    // Polling starts before InitInstance. It waits for the window and its startup work, then exits
    // once the list holds an entry or three seconds have passed.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        MainDialog* d = app.MainWindow();
        if (!d || !d->StartupWorkDone()) return;
        if (!since.isValid()) since.start();
        queued = d->Features().uploadList().list().Count();
        title = d->windowTitle();
        if (queued > 0 || since.elapsed() > 3000) d->OnCommand(cmd::kFileExit);
    });
    poll.start(20);
    // InitInstance returns only after the exit command, so queued and title hold the last polled
    // values.
    app.InitInstance();
    EXPECT_EQ(queued, 1u);
    // The title carries the full list path, including its space.
    EXPECT_EQ(title.toStdString(), "ZR415 Zidavuzuz Ozevez - [" + listFile + "]");
}

}  // namespace
}  // namespace zr415::gui::test
