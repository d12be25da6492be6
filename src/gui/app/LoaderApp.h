#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

#include "core/msgbox/MessageHook.h"
#include "gui/unit/PortChoice.h"

class QWidget;

namespace zr415::unit {
class UnitLink;
}

namespace zr415::gui {

class FileDialogs;
class MainDialog;
class PortService;
class SettingsService;

// The application object: runs the start-up sequence, shows the main window modally for the
// life of the program, and is the one path by which any message reaches the user.
class LoaderApp : public msgbox::MessageHook {
public:
    // `unit` is the link behind `link`, for the unit operations; none runs without a unit.
    LoaderApp(PortService& link, SettingsService& settings, FileDialogs& fileDialogs,
              unit::UnitLink* unit);
    ~LoaderApp() override;

    // The whole run: start-up, then the main window until it closes.
    int InitInstance();
    // Start-up steps: port state reset, settings, first-run dialog or validation, current folder.
    void StartUp();
    // Creates the main window and runs it modally; `onShown`, when given, is called once the
    // window is showing (tests and screenshots drive it from there).
    int RunMainWindow(const std::function<void(MainDialog&)>& onShown = {});

    // Shows the message in the tool's message box (or hands it to the test responder) and
    // returns the id of the chosen button.
    int DoMessageBox(std::uint32_t messageId, const std::string& text,
                     std::uint32_t style) override;

    // A list file to open once the main window has done its start-up work (the program's one
    // argument); an absolute path, as the current folder changes during start-up.
    void SetListFileToOpen(std::string path) { listFileToOpen_ = std::move(path); }

    // Tests: answer every message with a scripted responder instead of a dialog.
    void SetMessageResponder(msgbox::MessageHook* responder) { responder_ = responder; }

    PortChoice& Ports() { return ports_; }
    PortService& Link() { return link_; }
    MainDialog* MainWindow() const;

private:
    QWidget* MessageOwner() const;

    PortService& link_;
    unit::UnitLink* unit_;
    SettingsService& settings_;
    FileDialogs& fileDialogs_;
    PortChoice ports_;
    msgbox::MessageHook* responder_ = nullptr;
    QPointer<MainDialog> mainWindow_;
    // Queued notices (a settings file kept aside) are dropped when the application goes.
    QObject noticeContext_;
    std::string listFileToOpen_;
};

}  // namespace zr415::gui
