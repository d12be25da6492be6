// Stopping an upload by mouse, the upload bar counting bytes, and the erase window showing that
// it works.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "FeatureFixture.h"
#include "SimProcess.h"
#include "gui/unit/UnitOperations.h"
#include "gui/widgets/BitstreamListModel.h"
#include "gui/widgets/ControlId.h"
#include "gui/widgets/EraseProgressWindow.h"
#include "gui/widgets/InputBlocker.h"
#include "gui/widgets/UploadProgressWindow.h"

namespace zr415::gui::test {
namespace {

// While an operation runs, a click anywhere is dropped, except on a stop control, whose click
// is the same request as Escape.
TEST(InputBlockerStop, OnlyAStopControlsClickGetsThrough) {
    QWidget window;
    auto* other = new QPushButton(QStringLiteral("Other"), &window);
    auto* stop = new QPushButton(QStringLiteral("Cancel"), &window);
    other->setGeometry(10, 10, 80, 24);
    stop->setGeometry(100, 10, 80, 24);
    InputBlocker::MarkAsStopControl(stop);
    window.show();
    QSignalSpy otherClicks(other, &QPushButton::clicked);
    InputBlocker operation;

    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_FALSE(operation.PollEscape());
    EXPECT_EQ(otherClicks.count(), 0);

    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_TRUE(operation.PollEscape());
    EXPECT_FALSE(operation.PollEscape());  // taken once

    // Pressed on the button and released beside it: no click, no stop.
    QTest::mousePress(stop, Qt::LeftButton);
    QTest::mouseRelease(stop, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
    EXPECT_FALSE(operation.PollEscape());
    // A greyed stop control (the stop already taken) is no way through either.
    stop->setEnabled(false);
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_FALSE(operation.PollEscape());
}

// The bar of the upload window in bytes of the whole upload: where the file count would show
// 1 of 3 files (33 %) or 2 of 3 (67 %), the bytes say how much really went.
TEST(UploadProgressBar, CountsTheBytesOfTheWholeUpload) {
    struct Case {
        std::uint64_t total;
        std::uint64_t done;
        int filesSent;  // SetFile's count, which must not move a byte bar
        int permyriad;  // the bar's value of 10,000
    } cases[] = {
        {7000, 0, 0, 0},        {7000, 2170, 1, 3100},   // 31 % of the bytes
        {7000, 7000, 3, 10000}, {7000, 9000, 3, 10000},  // more than announced: full, never over
        {0, 0, 0, 0},           {6000000000ull, 1500000000ull, 1, 2500},  // beyond 32 bits
    };
    for (const Case& c : cases) {
        UploadProgressWindow w(nullptr);
        auto* bar = w.findChild<QProgressBar*>();
        w.SetRange(3);
        w.SetTotalBytes(c.total);
        w.SetFile(QStringLiteral("b.bin"), c.filesSent);
        w.SetBytesDone(c.done);
        EXPECT_EQ(bar->minimum(), 0) << c.done;
        EXPECT_EQ(bar->maximum(), 10000) << c.done;
        EXPECT_EQ(bar->value(), c.permyriad) << c.done;
    }
    // Without a byte total the bar counts files, as before.
    UploadProgressWindow files(nullptr);
    files.SetRange(3);
    files.SetFile(QStringLiteral("b.bin"), 2);
    EXPECT_EQ(files.findChild<QProgressBar*>()->value(), 2);
    EXPECT_EQ(files.findChild<QProgressBar*>()->maximum(), 3);
}

class UploadCancelTest : public FeatureFixture {};

// Cancel pressed with the mouse while the second of three files is in flight: the notice shows,
// Cancel greys, the second file is still sent whole, and the third stays queued.
TEST_F(UploadCancelTest, CancelStopsAfterTheCurrentFile) {
    zr415::test::SimProcess sim(std::vector<std::string>{});
    ASSERT_TRUE(sim.Started());
    Build(sim.DevicePath());
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "file" + std::to_string(i) + ".bin";
        catalogue::BitstreamEntry e{};
        catalogue::SetText(e.fileName, name);
        catalogue::SetText(e.filePath, MakeBitstream(files_.File(name), 600));
        e.fileSize = 600;
        EditUploads([&](uploadlist::UploadList& l) { l.AppendFromListFile(e); });
    }
    bool clicked = false;
    bool noticeAndGreyedInFlight = false;
    features_->unitOps().SetFileObserver(
        [&](const std::string& name, std::uint64_t, std::uint64_t) {
            if (name != "file2.bin") return;
            UploadProgressWindow* progress = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<UploadProgressWindow*>(top)) progress = p;
            ASSERT_NE(progress, nullptr);
            if (!clicked) {
                clicked = true;
                QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
            } else if (FindControl<QLabel>(progress, 1044)->text() ==
                           QStringLiteral("Stopping after the current file...") &&
                       !progress->CancelButton()->isEnabled()) {
                noticeAndGreyedInFlight = true;
            }
        });
    w_.upload->setEnabled(true);
    features_->unitOps().Upload();
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(noticeAndGreyedInFlight);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"file3.bin"});
    EXPECT_EQ(ModelOf(w_.loadedList).Names().size(), 2u);
    ASSERT_EQ(messages_.asked.size(), 1u);
    EXPECT_EQ(messages_.asked[0].text,
              "Upload stopped.\r\nSent: file1.bin, file2.bin\r\nFiles still in the upload list: 1");
}

// While the third of three files of 4,000, 4,000 and 20,000 bytes goes out on a paced line, the
// bar shows the share of all the bytes sent: from 29 % (8,000 of 28,000) up, where counting
// files would show 67 % and more.
TEST_F(UploadCancelTest, BarCountsTheWholeUploadsBytesAtAKnownPoint) {
    zr415::test::SimProcess sim(std::vector<std::string>{"--pace"});
    ASSERT_TRUE(sim.Started());
    Build(sim.DevicePath());
    const std::uint32_t sizes[] = {4000, 4000, 20000};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "file" + std::to_string(i + 1) + ".bin";
        catalogue::BitstreamEntry e{};
        catalogue::SetText(e.fileName, name);
        catalogue::SetText(e.filePath, MakeBitstream(files_.File(name), sizes[i]));
        e.fileSize = sizes[i];
        EditUploads([&](uploadlist::UploadList& l) { l.AppendFromListFile(e); });
    }
    int checked = 0;
    features_->unitOps().SetFileObserver(
        [&](const std::string& name, std::uint64_t sent, std::uint64_t total) {
            if (name != "file3.bin" || sent == 0 || sent >= total) return;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* p = qobject_cast<UploadProgressWindow*>(top);
                if (!p) continue;
                auto* bar = p->findChild<QProgressBar*>();
                const double shown = static_cast<double>(bar->value() - bar->minimum()) /
                                     (bar->maximum() - bar->minimum());
                const double bytes = static_cast<double>(8000 + sent) / 28000;
                EXPECT_NEAR(shown, bytes, 0.01) << sent << " bytes of file3.bin";
                ++checked;
            }
        });
    w_.upload->setEnabled(true);
    features_->unitOps().Upload();
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(BoxTexts().empty());
}

// The erase window keeps its text and shows that it works: a busy bar and the seconds gone.
TEST(EraseProgressWindow, ShowsABusyBarAndTheSecondsGone) {
    EraseProgressWindow w(nullptr);
    w.show();
    EXPECT_EQ(FindControl<QLabel>(&w, 1050)->text(), "Erasing ZR415 flash memory. Please wait....");
    auto* busy = w.findChild<QProgressBar*>(QStringLiteral("busy"));
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(busy->minimum(), 0);
    EXPECT_EQ(busy->maximum(), 0);  // no end known
    auto* elapsed = w.findChild<QLabel*>(QStringLiteral("elapsed"));
    ASSERT_NE(elapsed, nullptr);
    EXPECT_EQ(elapsed->text(), "0 s of up to 30 s");
    // The figure moves by itself while timers run, however slow the machine.
    QTRY_COMPARE_WITH_TIMEOUT(elapsed->text(), QStringLiteral("1 s of up to 30 s"), 30000);
    EXPECT_TRUE(elapsed->geometry().top() >= busy->geometry().bottom());
    EXPECT_TRUE(w.rect().contains(elapsed->geometry()));
}

}  // namespace
}  // namespace zr415::gui::test
