#include <gmock/gmock.h>
#include <unistd.h>

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <functional>

#include "FeatureFixture.h"
#include "GatedPort.h"
#include "SimProcess.h"
#include "TestPaths.h"
#include "core/msgbox/MessageStyle.h"
#include "core/unit/PosixSerialPort.h"
#include "gui/unit/UnitOperations.h"
#include "gui/uploadlist/UploadListPanel.h"
#include "gui/widgets/BitstreamListModel.h"
#include "gui/widgets/ControlId.h"
#include "gui/widgets/UploadProgressWindow.h"

namespace zr415::gui::test {
namespace {

using zr415::test::SimProcess;

const char* const kNoUnit =
    "Cannot communicate with the ZR415.\r\nPlease make sure that you are connected to the\r\n"
    "ZR415 and that it is in the Firmware Upgrade mode.";
const char* const kMissingReason =
    " does not exist (or has no serial port behind it). Check that the ZR415's serial cable or "
    "adapter is plugged in and that the port names the right device.";

class UnitOperationsTest : public FeatureFixture {
protected:
    void Start(const std::vector<std::string>& options) {
        sim_ = std::make_unique<SimProcess>(options);
        ASSERT_TRUE(sim_->Started());
        Build(sim_->DevicePath());
    }
    // A file in the library folder queued for upload; its bytes begin with `content`.
    void QueueFile(const std::string& name, std::size_t size, const std::string& content = {}) {
        catalogue::BitstreamEntry e{};
        catalogue::SetText(e.fileName, name);
        catalogue::SetText(e.filePath, MakeBitstream(files_.File(name), size, content));
        e.fileSize = static_cast<std::uint32_t>(size);
        EditUploads([&](uploadlist::UploadList& l) { l.AppendFromListFile(e); });
    }
    std::vector<std::string> OnUnit() { return ModelOf(w_.loadedList).Names(); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& m : messages_.asked) t.push_back(m.text);
        return t;
    }
    UnitOperations& ops() { return features_->unitOps(); }
    std::unique_ptr<SimProcess> sim_;
};

TEST_F(UnitOperationsTest, RefreshWithoutAUnit) {
    Build();
    EditUploads([](uploadlist::UploadList& l) { l.SetMemoryFigures(100, 200); });
    ModelOf(w_.loadedList).SetRows({catalogue::BitstreamEntry{}});
    EXPECT_NE(ops().Refresh(true), 0);
    EXPECT_TRUE(messages_.asked.empty());  // quiet: no message
    EXPECT_EQ(ModelOf(w_.loadedList).rowCount(), 0);
    EXPECT_EQ(Uploads().totalBytes, 0u);
    EXPECT_EQ(w_.gauge->grab().toImage().pixelColor(5, 5), MemoryGauge::kPlain);

    features_->OnCommand(1032);  // the Refresh button
    EXPECT_EQ(Texts(), std::vector<std::string>{std::string(kNoUnit) + "\r\n" +
                                                config_.File("no-such-tty") + kMissingReason});
    EXPECT_EQ(messages_.asked[0].id, 102u);
}

TEST_F(UnitOperationsTest, RefreshListsTheUnitsNamesAndFigures) {
    Start({"--total", "10000", "--free", "4000", "--limit", "5", "--names", "A,B"});
    EXPECT_EQ(ops().Refresh(false), 0);
    EXPECT_EQ(OnUnit(), (std::vector<std::string>{"A", "B"}));
    const auto& list = Uploads();
    EXPECT_EQ(list.freeBytes, 4000u);
    EXPECT_EQ(list.totalBytes, 10000u);
    EXPECT_EQ(list.usedPercent, 60);
    EXPECT_EQ(list.streamLimit, 5u);
    EXPECT_TRUE(messages_.asked.empty());
}

// The command line and the window read a unit through one refresh, so they agree on every
// unit: the figures of `zr415 info --json` and the names of `zr415 list --json` are the
// window's, and both fail together.
TEST_F(UnitOperationsTest, CommandLineAndWindowAgreeOnATableOfUnits) {
    struct Case {
        const char* what;
        std::vector<std::string> sim;
        bool ok;
        std::size_t names;
    } cases[] = {
        {"empty", {"--total", "64K", "--limit", "8"}, true, 0},
        {"limit 0",
         {"--total", "64K", "--limit", "0", "--names", zr415::test::NameStems(3)},
         true,
         3},
        {"more names than the limit",
         {"--total", "64K", "--limit", "2", "--names", zr415::test::NameStems(3)},
         false,
         0},
        {"more than 1,024 names",
         {"--total", "1M", "--limit", "0", "--names", zr415::test::NameStems(1100)},
         true,
         1100},
        {"free above total", {"--total", "1000", "--free", "5000"}, true, 0},
        {"total 0", {"--total", "0", "--free", "0"}, true, 0},
        {"a failing list reply",
         {"--fail", "3", "--fault-on", "list", "--fault-count", "0"},
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        features_.reset();  // before the widgets it points at go with the next window
        Start(c.sim);
        const auto info = zr415::test::RunCli(sim_->DevicePath(), {"info", "--json"});
        const auto names = zr415::test::RunCli(sim_->DevicePath(), {"list", "--json"});
        const int status = ops().Refresh(true);
        EXPECT_EQ(status == 0, c.ok);
        EXPECT_EQ(info.exitCode, c.ok ? 0 : 1) << info.err;
        EXPECT_EQ(names.exitCode, c.ok ? 0 : 1) << names.err;
        const auto& list = features_->uploadList().list();
        EXPECT_EQ(static_cast<std::size_t>(ModelOf(w_.loadedList).rowCount()), c.names);
        if (!c.ok) {
            EXPECT_EQ(list.freeBytes, 0u);
            EXPECT_EQ(list.usedPercent, 0);
            EXPECT_EQ(info.out, "");
            continue;
        }
        char figures[200];
        std::snprintf(
            figures, sizeof figures,
            "{\"freeBytes\": %u, \"totalBytes\": %u, \"usedPercent\": %d, \"streamLimit\": %u, "
            "\"bitstreams\": %zu}\n",
            list.freeBytes, list.totalBytes, list.usedPercent, list.streamLimit, c.names);
        EXPECT_EQ(info.out, figures);
        EXPECT_GE(list.usedPercent, 0);
        EXPECT_LE(list.usedPercent, 100);
        std::string expected = "[";
        const auto onUnit = OnUnit();
        for (std::size_t i = 0; i < onUnit.size(); ++i)
            expected += (i ? ", " : "") + std::string("{\"name\": \"") + onUnit[i] + "\"}";
        EXPECT_EQ(names.out, expected + "]\n");
    }
}

// No limit known (0) switches the stream check off; the names are still read.
TEST_F(UnitOperationsTest, UnitWithoutAStreamLimitStillListsItsNames) {
    Start({"--limit", "0", "--names", "A,B,C"});
    EXPECT_EQ(ops().Refresh(false), 0);
    EXPECT_EQ(OnUnit(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Uploads().streamLimit, 0u);
    EXPECT_TRUE(messages_.asked.empty());
}

TEST_F(UnitOperationsTest, UploadStopsAfterItsRefreshWhenTheUnitCannotTakeTheList) {
    struct Case {
        std::vector<std::string> sim;
        std::size_t queued;
        std::vector<std::string> messages;
    } cases[] = {
        // A unit without free memory says so with its figures.
        {{"--free", "0"},
         1,
         {"Nothing was sent: the ZR415 reports no free memory (0 of 16777216 bytes free).\r\n"
          "Erase the unit to make room."}},
        // An empty upload list still refreshes.
        {{}, 0, {}},
        {{"--free", "100"},
         1,
         {"Please remove some files from the Upload List.\r\n\r\nThere is not enough memory "
          "available on the ZR415 to load all the files.",
          "Nothing was sent: the ZR415 has 100 bytes free, and the first file in the upload "
          "list, f0.bin, needs 206 bytes."}},
        // Room for the first file but not for all: only the list is too large.
        {{"--free", "300"},
         2,
         {"Please remove some files from the Upload List.\r\n\r\nThere is not enough memory "
          "available on the ZR415 to load all the files."}},
        // Limit 4, 3 on the unit and 2 queued.
        {{"--limit", "4", "--names", "U1,U2,U3"},
         2,
         {"Please remove some files from the Upload List.\r\n\r\nThere is a limit of 4 streams "
          "on the ZR415."}},
    };
    for (const Case& c : cases) {
        features_.reset();
        messages_.asked.clear();
        Start(c.sim);
        for (std::size_t i = 0; i < c.queued; ++i) QueueFile("f" + std::to_string(i) + ".bin", 200);
        const auto before = OnUnit();
        ops().Upload();
        EXPECT_EQ(Texts(), c.messages) << c.sim.size();
        EXPECT_EQ(Uploads().Count(), c.queued);
        ops().Refresh(true);
        EXPECT_EQ(OnUnit().size(), c.sim.size() == 4 ? 3u : 0u);  // nothing was sent
    }
}

// Escape while the third of five files is in flight: the notice shows at once, the third is
// still sent whole, and the upload stops after it with the sent and the queued ones named.
TEST_F(UnitOperationsTest, EscapeDuringTheThirdFileStopsAfterIt) {
    Start({});
    for (int i = 1; i <= 5; ++i) QueueFile("file" + std::to_string(i) + ".bin", 600);
    bool posted = false;
    bool noticeWhileInFlight = false;
    ops().SetFileObserver([&](const std::string& name, std::uint64_t, std::uint64_t) {
        if (name != "file3.bin") return;
        UploadProgressWindow* progress = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<UploadProgressWindow*>(top)) progress = p;
        ASSERT_NE(progress, nullptr);
        if (!posted) {
            posted = true;
            QCoreApplication::postEvent(
                window_.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        } else if (FindControl<QLabel>(progress, 1044)->text() ==
                   QStringLiteral("Stopping after the current file...")) {
            noticeWhileInFlight = true;
        }
    });
    w_.upload->setEnabled(true);
    ops().Upload();
    EXPECT_TRUE(posted);
    EXPECT_TRUE(noticeWhileInFlight);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"file4.bin", "file5.bin"}));
    EXPECT_EQ(OnUnit().size(), 3u);
    ASSERT_EQ(messages_.asked.size(), 1u);
    EXPECT_EQ(messages_.asked[0].id, 1109u);
    EXPECT_EQ(messages_.asked[0].text,
              "Upload stopped.\r\nSent: file1.bin, file2.bin, file3.bin\r\nFiles still in the "
              "upload list: 2");
    EXPECT_TRUE(w_.upload->isEnabled());
}

// Calls `onPaint` for every paint event a top-level window receives.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<void(QWidget*)> onPaint) : onPaint_(std::move(onPaint)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PaintWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->isWindow()) onPaint_(widget);
        return false;
    }

private:
    std::function<void(QWidget*)> onPaint_;
};

// The window is served (painted, its bar brought up to date) while the unit takes its time to
// acknowledge a file. The unit's answer is held until the progress window has been painted
// three times with the whole file shown as sent, however long a busy machine takes for that:
// a window that is not served never gets there, and the hold runs out.
TEST_F(UnitOperationsTest, WindowStaysServedWhileTheUnitHoldsItsAnswer) {
    using zr415::test::GatedPort;
    sim_ = std::make_unique<SimProcess>(std::vector<std::string>{});
    ASSERT_TRUE(sim_->Started());
    constexpr std::size_t kFileSize = 12000;
    // Written and read on the sending thread only, under the port's lock.
    std::size_t dataSent = 0;
    bool answerHeld = false;
    auto gated = std::make_unique<GatedPort>(std::make_unique<unit::PosixSerialPort>(),
                                             [&](GatedPort::Call call, std::size_t bytes) {
                                                 if (call == GatedPort::Call::Write) {
                                                     if (bytes != unit::kPacketSize)
                                                         dataSent += bytes;
                                                     return false;
                                                 }
                                                 // The first read for the unit's verdict on the
                                                 // file.
                                                 if (dataSent < kFileSize || answerHeld)
                                                     return false;
                                                 answerHeld = true;
                                                 return true;
                                             });
    gated->SetSafety(std::chrono::seconds(20));
    GatedPort& port = *gated;
    Build(sim_->DevicePath(), std::move(gated));
    QueueFile("long.bin", kFileSize);

    int paintsWhileHeld = 0;
    int lastBarValue = -1;
    PaintWatch watch([&](QWidget* window) {
        auto* progress = qobject_cast<UploadProgressWindow*>(window);
        if (!progress || !port.Held()) return;
        ++paintsWhileHeld;
        if (auto* bar = progress->findChild<QProgressBar*>()) lastBarValue = bar->value();
        if (paintsWhileHeld >= 3 && lastBarValue == 10000) port.Release();
    });
    ops().Upload();
    EXPECT_FALSE(port.TimedOut()) << paintsWhileHeld << " paints while held, the bar at "
                                  << lastBarValue;
    EXPECT_GE(paintsWhileHeld, 3);
    EXPECT_EQ(lastBarValue, 10000);  // the whole file shown as sent while the unit answers
    EXPECT_EQ(Texts(), std::vector<std::string>{});
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(UnitOperationsTest, NameOnTheUnitStopsTheUploadBeforeItsFirstByte) {
    const std::string log = files_.File("received.log");
    Start({"--names", "DP2_0__96__Z____", "--log", log});
    QueueFile("D3_2L448___K_1k_.bin", 300, "D3_2L448___K_1k_");
    QueueFile("dp2_0__96__z____.bin", 300, "dp2_0__96__z____UNIQUEBYTES");
    QueueFile("E5.1+2__P20C_400.bin", 300, "E5.1+2__P20C_400");
    ops().Upload();
    ASSERT_EQ(messages_.asked.size(), 1u);
    EXPECT_EQ(messages_.asked[0].text,
              "Sorry dp2_0__96__z____.bin already exits in the ZR415. Please remove this bitstream "
              "from the upload list and try uploading again. ");
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"dp2_0__96__z____.bin", "E5.1+2__P20C_400.bin"}));
    EXPECT_EQ(OnUnit(), (std::vector<std::string>{"DP2_0__96__Z____", "D3_2L448___K_1k_"}));
    std::ifstream in(log, std::ios::binary);
    const std::string received((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(received.find("UNIQUEBYTES"), std::string::npos);
}

TEST_F(UnitOperationsTest, TwoQueuedFilesWithOneStemAreBothSent) {
    Start({});
    QueueFile("D3_2L448___K_1k_.bin", 300, "D3_2L448___K_1k_");
    QueueFile("D3_2L448___K_1k_xbin", 300, "D3_2L448___K_1k_");
    w_.remove->setEnabled(true);
    ops().Upload();
    // The list is empty: nothing to send, nothing to remove.
    EXPECT_FALSE(w_.remove->isEnabled());
    EXPECT_TRUE(messages_.asked.empty());
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_FALSE(w_.upload->isEnabled());
    EXPECT_EQ(OnUnit().size(), 2u);
}

TEST_F(UnitOperationsTest, FailedFileIsReportedWithItsStatusAndStaysQueued) {
    Start({"--fail", "7", "--fault-on", "data"});
    QueueFile("a.bin", 300);
    QueueFile("b.bin", 300);
    ops().Upload();
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "Failed to load file a.bin onto the ZR415\r\n(error code 7)\r\nThe "
                           "ZR415 on " +
                           sim_->DevicePath() +
                           " reported error 7. Check that it is in the Firmware Upgrade mode and "
                           "has room for the bitstream; erasing the unit may help."});
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"a.bin", "b.bin"}));
}

// A queued file that was emptied since is not sent: the unit would wait for bytes that never
// come and the upload would end in a time-out.
TEST_F(UnitOperationsTest, FileEmptiedAfterQueueingIsNotSent) {
    Start({});
    QueueFile("a.bin", 300);
    QueueFile("b.bin", 300);
    MakeBitstream(files_.File("b.bin"), 0);
    ops().Upload();
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "b.bin is empty (0 bytes) and was not sent to the ZR415. It stays in "
                           "the upload list, and the upload stopped there."});
    EXPECT_EQ(messages_.asked[0].id, 1113u);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"b.bin"});
    EXPECT_EQ(OnUnit().size(), 1u);
}

// A source that shrinks while it is sent stops the upload with the partial-copy risk named, for a
// bitstream file and for an entry of a list file alike; nothing after it is sent.
TEST_F(UnitOperationsTest, SourceCutWhileSentNamesThePartialCopy) {
    using zr415::test::GatedPort;
    for (const bool inListFile : {false, true}) {
        SCOPED_TRACE(inListFile ? "list file" : "bitstream file");
        messages_.asked.clear();
        // The link of the case before lets go of its port (and its lock) first.
        features_.reset();
        link_.reset();
        sim_ = std::make_unique<SimProcess>(std::vector<std::string>{});
        ASSERT_TRUE(sim_->Started());
        // The second block of file data is held until the test has cut the source.
        int dataWrites = 0;
        auto gated = std::make_unique<GatedPort>(
            std::make_unique<unit::PosixSerialPort>(), [&](GatedPort::Call call, std::size_t n) {
                return call == GatedPort::Call::Write && n != unit::kPacketSize &&
                       ++dataWrites == 2;
            });
        gated->SetSafety(std::chrono::seconds(20));
        GatedPort& port = *gated;
        Build(sim_->DevicePath(), std::move(gated));
        const std::string path = MakeBitstream(files_.File("big.bin"), 12000, "E5.1+2__P20C_400");
        catalogue::BitstreamEntry e{};
        catalogue::SetText(e.fileName, "big.bin");
        e.fileSize = 12000;
        std::string cut = path;
        std::size_t cutTo = 5000;
        if (inListFile) {
            // The bytes sit after a made-up record of the right name and length.
            std::string record(264, '\0');
            record.replace(0, 7, "big.bin");
            record[260] = static_cast<char>(12000 & 0xFF);
            record[261] = static_cast<char>(12000 >> 8);
            cut = files_.File("l.bsl");
            std::ofstream(cut, std::ios::binary)
                << std::string(288, 'h') << record << zr415::test::ReadFile(path) << "00EF00FF";
            catalogue::SetText(e.containerPath, cut);
            e.dataOffset = 288 + 264;
            cutTo += e.dataOffset;
        } else {
            catalogue::SetText(e.filePath, path);
        }
        EditUploads([&](uploadlist::UploadList& l) { l.AppendFromListFile(e); });
        QueueFile("after.bin", 300);
        ops().SetFileObserver([&](const std::string&, std::uint64_t, std::uint64_t) {
            if (!port.Held()) return;
            ::truncate(cut.c_str(), static_cast<off_t>(cutTo));
            port.Release();
        });
        ops().Upload();
        EXPECT_FALSE(port.TimedOut());
        ASSERT_EQ(Texts().size(), 1u) << ::testing::PrintToString(Texts());
        EXPECT_THAT(Texts()[0], ::testing::HasSubstr("Failed to load file big.bin onto the ZR415"));
        EXPECT_THAT(Texts()[0], ::testing::HasSubstr("may now hold a partial copy of big.bin. "
                                                     "Erase All removes it."));
        EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"big.bin", "after.bin"}));
    }
}

// 102 says why the unit cannot be reached, on a line of its own, naming the device.
TEST_F(UnitOperationsTest, NoUnitMessageCarriesTheReason) {
    struct Case {
        const char* what;
        std::vector<std::string> sim;  // empty: no unit at all
        bool held;                     // another program holds the port
        std::string reasonStart;       // after the device path
        std::string reasonEnd;
    } cases[] = {
        {"missing", {}, false, " does not exist", "the port names the right device."},
        {"held", {"--names", "A"}, true, " is in use by ", ", then try again."},
        {"stopped answering",
         {"--no-ack", "--fault-on", "memory"},
         false,
         "",
         " stopped answering. Check that it is connected, switched on, and in the Firmware "
         "Upgrade mode."},
    };
    for (const Case& c : cases) {
        features_.reset();
        messages_.asked.clear();
        std::string device;
        if (c.sim.empty()) {
            Build();
            device = config_.File("no-such-tty");
        } else {
            Start(c.sim);
            device = sim_->DevicePath();
        }
        unit::UnitLink holder;
        holder.SetPortResolver([&](int) { return device; });
        if (c.held) {
            link_->ClosePort();
            ASSERT_EQ(holder.SelectPort(1, 115200), 0) << c.what;
        }
        features_->OnCommand(1032);
        ASSERT_EQ(messages_.asked.size(), 1u) << c.what;
        EXPECT_EQ(messages_.asked[0].id, 102u);
        const std::string& text = messages_.asked[0].text;
        const std::string head = std::string(kNoUnit) + "\r\n";
        ASSERT_EQ(text.substr(0, head.size()), head) << c.what;
        const std::string reason = text.substr(head.size());
        const std::string start =
            c.reasonStart.empty() ? "The ZR415 on " + device : device + c.reasonStart;
        EXPECT_EQ(reason.substr(0, start.size()), start) << reason;
        ASSERT_GE(reason.size(), c.reasonEnd.size());
        EXPECT_EQ(reason.substr(reason.size() - c.reasonEnd.size()), c.reasonEnd) << reason;
    }
}

TEST_F(UnitOperationsTest, EraseAllAsksFirstThenRefreshes) {
    Start({"--names", "A,B"});
    messages_.answers = {msgbox::IDNO};
    ops().OnEraseAll();
    ops().Refresh(true);
    EXPECT_EQ(OnUnit().size(), 2u);
    ASSERT_EQ(messages_.asked.size(), 1u);
    EXPECT_EQ(messages_.asked[0].id, 115u);
    EXPECT_EQ(messages_.asked[0].style & msgbox::MB_TYPEMASK, msgbox::MB_YESNO);
    // The destructive answer is never the default: Enter keeps the unit's bitstreams.
    EXPECT_EQ(messages_.asked[0].style & msgbox::MB_DEFBUTTON2, msgbox::MB_DEFBUTTON2);

    messages_.answers = {msgbox::IDNO, msgbox::IDYES};
    ops().OnEraseAll();
    EXPECT_TRUE(OnUnit().empty());
    EXPECT_EQ(messages_.asked.size(), 2u);
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// While the unit holds the erase acknowledgement, the "Erasing" window is shown and painted
// again and again, not left as fragments of the closed question.
TEST_F(UnitOperationsTest, EraseWindowIsPaintedWhileTheUnitErases) {
    Start({"--erase-ms", "1500", "--names", "A,B"});
    messages_.answers = {msgbox::IDYES};
    PaintCounter counter;
    QWidget* erasing = nullptr;
    int served = 0;
    ops().SetEraseObserver([&](QWidget& window) {
        if (!erasing) {
            erasing = &window;
            window.installEventFilter(&counter);
        }
        if (window.isVisible()) ++served;
    });
    ops().OnEraseAll();
    ASSERT_NE(erasing, nullptr);
    EXPECT_GE(served, 20);          // about 1.5 s of serving at 20 ms steps
    EXPECT_GE(counter.paints, 20);  // and painted each time
    EXPECT_EQ(messages_.asked.size(), 1u);
    EXPECT_TRUE(OnUnit().empty());
}

TEST_F(UnitOperationsTest, EraseAllWithoutAUnitShowsTheCommunicationMessage) {
    Build();
    messages_.answers = {msgbox::IDYES};
    ops().OnEraseAll();
    ASSERT_EQ(messages_.asked.size(), 2u);
    EXPECT_EQ(messages_.asked[1].id, 102u);
}

}  // namespace
}  // namespace zr415::gui::test
