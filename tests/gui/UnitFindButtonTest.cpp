// The Devices dialog's "Find units" against simulators: the devices that answer are marked,
// and the port the tool has open is left alone.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "GuiFakes.h"
#include "SimProcess.h"
#include "TestPaths.h"
#include "gui/unit/ComPortDialog.h"
#include "gui/unit/PortState.h"
#include "gui/unit/UnitFindButton.h"

namespace zr415::gui::test {
namespace {
using zr415::test::SimProcess;
using zr415::test::TempDir;

TEST(UnitFindButton, MarksTheDevicesAUnitAnswersOnAndLeavesThePortInUseAlone) {
    TempDir dir;
    // Two simulators, each logging what it receives, so the test can tell which device was spoken
    // to.
    SimProcess answering({"--log", dir.File("answering.log")}),
        inUse({"--log", dir.File("in-use.log")});
    ASSERT_TRUE(answering.Started() && inUse.Started());
    // A path in the temporary folder that is never created, so no device stands behind it.
    const std::string missing = dir.File("no-such-tty");

    QWidget host;
    std::vector<QComboBox*> boxes;
    // Four boxes, each listing the same three devices and showing a typed text that is none of
    // them.
    for (int i = 0; i < 4; ++i) {
        boxes.push_back(new QComboBox(&host));
        boxes.back()->setEditable(true);
        for (const std::string& d : {answering.DevicePath(), inUse.DevicePath(), missing})
            boxes.back()->addItem(QString::fromStdString(d), QString::fromStdString(d));
        boxes.back()->setEditText(QStringLiteral("/dev/typed"));
    }
    auto* summary = new QLabel(&host);
    // The lambda names the in-use simulator as the port the tool has open, so the search must skip
    // it.
    UnitFindButton find(&host, boxes, summary, [&] { return inUse.DevicePath(); });
    find.SetCandidates([&] {
        return std::vector<session::FindCandidate>{
            {answering.DevicePath(), {2}}, {inUse.DevicePath(), {1}}, {missing, {}}};
    });
    // The spy is made before the click so that it cannot miss the Finished signal.
    QSignalSpy finished(&find, &UnitFindButton::Finished);
    find.click();
    // The button stays disabled from the click until Finished.
    EXPECT_FALSE(find.isEnabled());  // one search at a time
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(find.isEnabled());

    // Every box is marked, not only the first, and its typed text survives the relabelling.
    for (QComboBox* box : boxes) {
        EXPECT_EQ(box->itemText(0).toStdString(), answering.DevicePath() + " (ZR415)");
        EXPECT_EQ(box->itemText(1).toStdString(), inUse.DevicePath());
        EXPECT_EQ(box->itemText(2).toStdString(), missing);
        EXPECT_EQ(box->currentText(), QStringLiteral("/dev/typed"));  // what the user typed stays
    }
    EXPECT_EQ(summary->text().toStdString(), "Units on: " + answering.DevicePath() + " COM2 (" +
                                                 inUse.DevicePath() + " is in use: not probed)");
    // Packets reached only the answering simulator; the in-use log holding none shows that port
    // was never opened.
    EXPECT_NE(zr415::test::ReadFile(dir.File("answering.log")).find("packet:"), std::string::npos);
    EXPECT_EQ(zr415::test::ReadFile(dir.File("in-use.log")).find("packet:"), std::string::npos);

    // Found again after the unit went away: the mark goes.
    answering.Stop();
    // A second search on the same button relabels items from their plain paths, so the stale mark
    // is dropped.
    find.click();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(boxes[0]->itemText(0).toStdString(), answering.DevicePath());
    EXPECT_TRUE(summary->text().startsWith(QStringLiteral("No unit answered.")));
}

TEST(UnitFindButton, TheDevicesDialogHasIt) {
    FakeLink link;
    FakeSettings settings;
    ScriptedResponder messages;
    PortState ports;
    ComPortDialog dialog(ports, link, settings, messages);
    // Looked up by object name, the same name the dialog's Tab chain reports.
    auto* find = dialog.findChild<QPushButton*>(QStringLiteral("findUnits"));
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->text(), QStringLiteral("Find units"));
    EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("findResult")), nullptr);
}

}  // namespace
}  // namespace zr415::gui::test
