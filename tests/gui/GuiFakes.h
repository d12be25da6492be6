#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/msgbox/MessageHook.h"
#include "gui/services/FileDialogs.h"
#include "gui/services/PortService.h"
#include "gui/services/SettingsService.h"
#include "gui/widgets/BitstreamListModel.h"
#include "gui/widgets/EmptyTextListView.h"

namespace zr415::gui::test {

// The rows a bitstream list shows, reached the way the window reaches them: through the view.
inline BitstreamListModel& ModelOf(QAbstractItemView* view) {
    return *qobject_cast<BitstreamListModel*>(view->model());
}

// A link whose ports open or not as the test says; records every SelectPort.
class FakeLink : public PortService {
public:
    bool opens[5] = {false, false, false, false, false};  // by port number 1..4
    std::vector<int> selected;
    int openPort = 0;  // the port now open, 0 for none
    int pings = 0;

    int SelectPort(int port, int) override {
        selected.push_back(port);
        openPort = (port >= 1 && port <= 4 && opens[port]) ? port : 0;
        return openPort ? 0 : -5;
    }
    int Ping() override {
        ++pings;
        return openPort ? 0 : -5;
    }
    bool IsOpenOn(int port) const override { return openPort != 0 && openPort == port; }
    void ReleasePort() override { openPort = 0; }
    std::map<int, std::string> devices;  // ports mapped away from their default
    std::set<std::string> working;       // devices that open when probed
    std::vector<settings::DeviceChoice> present;
    std::string DevicePath(int port) const override {
        const auto it = devices.find(port);
        return it != devices.end() ? it->second : "/dev/ttyS" + std::to_string(port - 1);
    }
    int ProbeDevice(int, const std::string& device) override {
        return working.count(device) ? 0 : -5;
    }
    std::vector<settings::DeviceChoice> PresentDevices() const override { return present; }
    std::string OpenProblem(int port) const override {
        return opens[port] ? std::string() : "The device does not exist.";
    }
    std::string OpenProblemBrief(int port) const override {
        return opens[port] ? std::string() : "not present";
    }
};

class FakeSettings : public SettingsService {
public:
    bool firstRun = false;
    int portIndex = 0;
    std::string currentFolder;
    std::vector<int> stores;

    bool LoadIsFirstRun() override {
        const bool was = firstRun;
        firstRun = false;
        return was;
    }
    int StoredPortIndex() override { return portIndex; }
    void StorePortIndex(int index) override {
        portIndex = index;
        stores.push_back(index);
    }
    std::string CurrentLibraryDirectory() override { return currentFolder; }
    std::map<int, std::string> storedDevices;
    bool StorePortDevice(int port, const std::string& device) override {
        storedDevices[port] = device;
        return true;
    }
};

struct RecordedMessage {
    std::uint32_t id;
    std::string text;
    std::uint32_t style;
};

// Answers messages from a script, in order, and records what was asked.
class ScriptedResponder : public msgbox::MessageHook {
public:
    std::vector<int> answers;
    std::vector<RecordedMessage> asked;
    int DoMessageBox(std::uint32_t id, const std::string& text, std::uint32_t style) override {
        asked.push_back({id, text, style});
        const std::size_t n = asked.size() - 1;
        return n < answers.size() ? answers[n] : 1;
    }
};

class NoFileDialogs : public FileDialogs {
public:
    QString BrowseForFolder(QWidget*, const QString&, const QString&) override { return {}; }
    QString OpenFile(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString SaveFile(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
};

// Runs `action` on each modal dialog of type T as it comes up, `times` times, while the code
// under test sits in its modal loop. Gives up after a generous time so a test cannot hang.
template <typename T>
void OnEachModal(int times, std::function<void(T&)> action) {
    auto* timer = new QTimer;
    auto remaining = std::make_shared<int>(times);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    auto lastSeen = std::make_shared<QWidget*>(nullptr);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (modal && modal != *lastSeen && modal->isVisible()) {
            *lastSeen = modal;
            // The same dialog object may be run again; seeing it end makes it new next time.
            QObject::connect(modal, &QDialog::finished, timer, [=] { *lastSeen = nullptr; });
            action(*modal);
            if (--*remaining == 0) timer->deleteLater();
        } else if (!modal) {
            *lastSeen = nullptr;
        }
        if (started->elapsed() > 60000) {
            if (QWidget* w = QApplication::activeModalWidget()) {
                if (auto* d = qobject_cast<QDialog*>(w)) d->done(0);
            }
            timer->deleteLater();
        }
    });
    timer->start(5);
}

}  // namespace zr415::gui::test
