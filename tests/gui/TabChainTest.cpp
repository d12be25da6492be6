// The Tab key walks every window of the tool in the order of its layout, and wherever the focus
// lands it shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "GuiFakes.h"
#include "core/msgbox/MessageStyle.h"
#include "gui/app/CommandIds.h"
#include "gui/app/MainDialog.h"
#include "gui/msgbox/CMessageBoxDialog.h"
#include "gui/unit/ComPortDialog.h"
#include "gui/unit/PortChoice.h"
#include "gui/unit/PortState.h"
#include "gui/version/AboutDialog.h"
#include "gui/widgets/ControlId.h"
#include "gui/widgets/UploadProgressWindow.h"

namespace zr415::gui::test {
namespace {

std::string NameOf(const QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName().toStdString();
    if (auto* b = qobject_cast<const QPushButton*>(w)) return b->text().toStdString();
    return w->metaObject()->className();
}

// The stops Tab visits from the focused control until it comes back, each required to look
// different with the focus than without; the cycle is returned from the stop named `first`.
std::vector<std::string> WalkTabChain(QWidget* window, const std::string& first) {
    window->show();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
    std::vector<QWidget*> stops;
    for (int i = 0; i < 30; ++i) {
        QWidget* f = QApplication::focusWidget();
        if (!f || std::find(stops.begin(), stops.end(), f) != stops.end()) break;
        // A window that opens with the focus on itself has no control focused yet.
        if (f != window) stops.push_back(f);
        QTest::keyClick(f, Qt::Key_Tab);
    }
    for (QWidget* f : stops) {
        // The control and a margin around it, with the focus there and then nowhere.
        const QRect around(f->mapTo(window, QPoint(-3, -3)), f->size() + QSize(6, 6));
        f->setFocus(Qt::TabFocusReason);
        const QImage focused = window->grab(around).toImage();
        f->clearFocus();
        EXPECT_NE(focused, window->grab(around).toImage()) << NameOf(f) << " shows no focus";
    }
    std::vector<std::string> names;
    for (QWidget* f : stops) names.push_back(NameOf(f));
    auto at = std::find(names.begin(), names.end(), first);
    if (at != names.end()) std::rotate(names.begin(), at, names.end());
    return names;
}

struct TabChainTest : ::testing::Test {
    FakeLink link;
    FakeSettings settings;
    ScriptedResponder messages;
    NoFileDialogs files;
    PortChoice ports{link, settings, messages};

    std::unique_ptr<MainDialog> Main() {
        MainDialogContext c;
        c.messages = &messages;
        c.link = &link;
        c.settings = &settings;
        c.fileDialogs = &files;
        ports.State().selectedPortIndex = 0;
        ports.State().portAvailable[0] = ports.State().portAvailable[2] = 1;
        ports.State().portAvailable[3] = 1;
        c.ports = &ports;
        return std::make_unique<MainDialog>(c);
    }
};

TEST_F(TabChainTest, MainWindowFollowsItsLayout) {
    // Upload and Remove are stops only while they can be pressed.
    for (bool buttonsOn : {false, true}) {
        SCOPED_TRACE(buttonsOn ? "Upload and Remove on" : "Upload and Remove off");
        auto d = Main();
        FindControl<QWidget>(d.get(), cmd::kUpload)->setEnabled(buttonsOn);
        FindControl<QWidget>(d.get(), cmd::kRemove)->setEnabled(buttonsOn);
        std::vector<std::string> expected{"control1024", "control1026"};
        if (buttonsOn) expected.insert(expected.end(), {"control1011", "control1004"});
        expected.insert(expected.end(),
                        {"control1029", "control1032", "control1031", "control1027"});
        EXPECT_EQ(WalkTabChain(d.get(), "control1024"), expected);
    }
}

TEST_F(TabChainTest, DialogsFollowTheirLayout) {
    PortState ports;
    ports.portAvailable[0] = ports.portAvailable[2] = 1;
    ComPortDialog portDialog(ports, link, settings, messages);
    // One stop for the group of port buttons (the arrow keys move within it), as usual.
    EXPECT_EQ(WalkTabChain(&portDialog, "control1053"),
              (std::vector<std::string>{"control1053", "deviceCOM1", "deviceCOM2", "deviceCOM3",
                                        "deviceCOM4", "control1", "control2", "findUnits"}));

    AboutDialog about;
    EXPECT_EQ(WalkTabChain(&about, "control1"), std::vector<std::string>{"control1"});

    UploadProgressWindow progress(nullptr);
    EXPECT_EQ(WalkTabChain(&progress, "control2"), std::vector<std::string>{"control2"});

    std::vector<std::string> boxChain;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<CMessageBoxDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        boxChain = WalkTabChain(box, "&Yes");
        box->reject();
    });
    CMessageBoxDialog box(nullptr, "Replace it?", "", msgbox::MB_YESNOCANCEL, 0);
    box.ShowModal();
    EXPECT_EQ(boxChain, (std::vector<std::string>{"&Yes", "&No", "&Cancel"}));
}

}  // namespace
}  // namespace zr415::gui::test
