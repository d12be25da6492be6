/*
 * Checks the memory figures and the upload progress texts. The gauge table covers how total, free
 * and required bytes become B, KB or MB labels, including an empty answer and free above total.
 * The main-window test shows the same figures through the shared upload list and checks where they
 * sit. The paced test runs a simulated unit at line rate and samples the progress window on a
 * timer while the upload runs.
 */
#include <QLabel>
#include <QRegularExpression>
#include <QTimer>
#include <set>

#include "ScreenFixture.h"
#include "SimProcess.h"
#include "TestPaths.h"
#include "core/catalogue/BitstreamEntry.h"
#include "core/unit/UnitLink.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/unit/LinkPortService.h"
#include "gui/unit/UnitOperations.h"
#include "gui/uploadlist/MemoryGauge.h"
#include "gui/widgets/SharedUploadList.h"
#include "gui/widgets/UploadProgressWindow.h"

namespace zr415::gui::test {
namespace {

// Sizes divide by 1024 to one decimal. For example, 16777216 − 16564432 = 212784 bytes used, shown
// as 207.8 KB, and 20000 bytes required is shown as 19.5 KB. Below 1024 bytes the figure stays in
// whole bytes.
TEST(GaugeFigures, FreeUsedAndRequiredInBytes) {
    struct {
        std::uint32_t total, free;
        std::uint64_t required;
        const char *freeText, *usedText, *requiredText;
    } cases[] = {
        {16777216, 16564432, 49152, "15.8 MB free", "207.8 KB used", "48.0 KB required"},
        {10000, 4000, 0, "3.9 KB free", "5.9 KB used", "0 B required"},
        {1000, 1000, 1, "1000 B free", "0 B used", "1 B required"},
        {0, 0, 20000, "", "", "19.5 KB required"},                // the unit has not answered
        {100, 500, 0, "100 B free", "0 B used", "0 B required"},  // a unit's impossible figures
    };
    MemoryGauge gauge;
    QLabel free, used, required;
    gauge.SetFigureLabels(&free, &used, &required);
    for (const auto& c : cases) {
        // The widening keeps free × 100 from wrapping a 32-bit value. For the first case this
        // gives 100 − 98 = 2. For the last case it gives −400, yet the labels still show 100 B
        // free and 0 B used.
        const int usedPercent =
            c.total ? 100 - static_cast<int>(std::uint64_t{c.free} * 100 / c.total) : 0;
        // The zero-total case shows that no total leaves the free and used labels empty while the
        // required figure is still shown.
        gauge.SetFigures(usedPercent, c.required, c.total, c.free);
        EXPECT_EQ(free.text(), c.freeText) << c.total;
        EXPECT_EQ(used.text(), c.usedText) << c.total;
        EXPECT_EQ(required.text(), c.requiredText) << c.total;
    }
}

TEST_F(ScreenFixture, MainWindowShowsTheGaugeFiguresUnderTheLegend) {
    auto d = Make();
    d->Features().uploadList().Change(
        [](uploadlist::UploadList& l) { l.SetMemoryFigures(4000, 10000); });
    auto* free = d->Client()->findChild<QLabel*>("freeFigure");
    auto* used = d->Client()->findChild<QLabel*>("usedFigure");
    auto* required = d->Client()->findChild<QLabel*>("requiredFigure");
    ASSERT_TRUE(free && used && required);
    EXPECT_EQ(free->text(), "3.9 KB free");
    EXPECT_EQ(used->text(), "5.9 KB used");
    EXPECT_EQ(required->text(), "0 B required");
    // Under the legend, left of the gauge.
    const QRect gauge = d->Client()->findChild<MemoryGauge*>()->geometry();
    // The required label ends at or before the gauge's left edge.
    EXPECT_LE(required->geometry().right(), gauge.left());
}

// At the line rate the upload window counts files, bytes of the whole upload, the rate and the
// time left, as the command line does.
TEST_F(ScreenFixture, ProgressTextsForAPacedUpload) {
    // The simulator is paced to the line rate, so the upload lasts long enough for several
    // samples.
    zr415::test::SimProcess sim({"--pace"});
    ASSERT_TRUE(sim.Started());
    const std::string device = sim.DevicePath();
    unit::UnitLink unitLink;
    LinkPortService portService(unitLink);
    // Every port number resolves to the simulator's device.
    portService.SetPortResolver([device](int) { return device; });
    ASSERT_EQ(portService.SelectPort(1, 115200), 0);
    auto d = Make(&portService, &unitLink);
    zr415::test::TempDir dir;
    // Two 8000-byte files make 16000 bytes in all, which is the 15.6 KB total in the pattern
    // below.
    for (const char* stem : {"D3_2L448___K_1k_", "DP1_0_384__B_1k_"}) {
        catalogue::BitstreamEntry e{};
        catalogue::SetText(e.fileName, std::string(stem) + ".bin");
        catalogue::SetText(e.filePath, zr415::test::MakeBitstream(dir, stem, 8000));
        e.fileSize = 8000;
        d->Features().uploadList().Change(
            [&](uploadlist::UploadList& l) { l.AppendFromListFile(e); });
    }

    // Sets keep each distinct text once, however many ticks saw it.
    std::set<QString> files, bytes, rates;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<UploadProgressWindow*>(top);
            // Only a visible progress window is sampled; other top-level widgets are skipped.
            if (!progress || !progress->isVisible()) continue;
            files.insert(progress->findChild<QLabel*>("fileCount")->text());
            bytes.insert(progress->findChild<QLabel*>("bytes")->text());
            rates.insert(progress->findChild<QLabel*>("rate")->text());
        }
    });
    watch.start(40);
    // The sets are read after Upload returns, so their samples come from timer ticks during the
    // upload.
    d->Features().unitOps().Upload();
    watch.stop();
    EXPECT_TRUE(messages.asked.empty());

    EXPECT_EQ(files, (std::set<QString>{"File 1 of 2", "File 2 of 2"}));
    const QRegularExpression bytesText(R"(^(\d+ B|\d+\.\d KB) of 15\.6 KB$)");
    // One file is 8000 bytes, about 7.81 KB. A count above 7.8 KB therefore includes the first
    // file's bytes as well.
    bool secondFileCounted = false;
    for (const QString& b : bytes) {
        EXPECT_TRUE(bytesText.match(b).hasMatch()) << b.toStdString();
        // During the second file the first file's bytes are counted in.
        if (b.contains(" KB of") && b.section(' ', 0, 0).toDouble() > 7.8) secondFileCounted = true;
    }
    EXPECT_TRUE(secondFileCounted);
    // At 11,520 bytes/s: about 11.2 KB/s, and a time left that counts down.
    const QRegularExpression paced(R"(^(9|10|11|12|13)\.\d KB/s, 0:0\d left$)");
    int pacedSeen = 0;
    for (const QString& r : rates) {
        if (paced.match(r).hasMatch()) ++pacedSeen;
    }
    // On failure the first collected rate is printed to show what was seen.
    EXPECT_GE(pacedSeen, 1) << (rates.empty() ? std::string() : rates.begin()->toStdString());
}

}  // namespace
}  // namespace zr415::gui::test
