#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QScreen>
#include <memory>
#include <vector>

#include "GuiFakes.h"
#include "gui/app/MainDialog.h"
#include "gui/unit/PortChoice.h"

namespace zr415::gui::test {

inline QScreen* Screen(const char* name) {
    for (QScreen* s : QApplication::screens()) {
        if (s->name() == QLatin1String(name)) return s;
    }
    return nullptr;
}

// Settings that keep a window size as the real store does.
class SizeKeepingSettings : public FakeSettings {
public:
    int width = 0, height = 0;
    bool StoredWindowSize(int* w, int* h) override {
        if (width <= 0) return false;
        *w = width;
        *h = height;
        return true;
    }
    void StoreWindowSize(int w, int h) override {
        width = w;
        height = h;
    }
};

// A main window on a fake link, shown on a screen of the test's choosing.
struct ScreenFixture : ::testing::Test {
    FakeLink link;
    SizeKeepingSettings settings;
    ScriptedResponder messages;
    NoFileDialogs files;
    int available[4] = {1, 0, 0, 0};
    std::vector<std::unique_ptr<PortChoice>> choices;  // one per window, on its link

    // `portService` and `unit` (none: the fake link and no unit) are the window's link.
    std::unique_ptr<MainDialog> Make(PortService* portService = nullptr,
                                     unit::UnitLink* unit = nullptr) {
        MainDialogContext c;
        c.messages = &messages;
        c.link = portService ? portService : &link;
        c.unit = unit;
        c.settings = &settings;
        c.fileDialogs = &files;
        choices.push_back(std::make_unique<PortChoice>(*c.link, settings, messages));
        c.ports = choices.back().get();
        c.ports->State().selectedPortIndex = 0;
        for (int i = 0; i < 4; ++i) c.ports->State().portAvailable[i] = available[i];
        return std::make_unique<MainDialog>(c);
    }
    static void ShowOn(MainDialog& d, const char* screen) {
        QScreen* s = Screen(screen);
        ASSERT_NE(s, nullptr) << screen;
        d.setScreen(s);
        d.move(s->availableGeometry().topLeft() + QPoint(10, 10));
        d.show();
        QApplication::processEvents();
    }
};

}  // namespace zr415::gui::test
