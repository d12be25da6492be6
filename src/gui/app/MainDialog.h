#pragma once

#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "gui/app/DesktopFeatures.h"
#include "gui/widgets/FontScaledDialog.h"

class QAction;
class QFrame;
class QMenuBar;
class QLabel;
class QScrollArea;
class QStatusBar;

namespace zr415::msgbox {
class MessageHook;
}
namespace zr415::unit {
class UnitLink;
struct UnitStatusReport;
}  // namespace zr415::unit

namespace zr415::gui {

class EmptyTextListView;
class FileDialogs;
class MainWindowLayout;
class PortChoice;
class PortService;
class SettingsService;

// What the main window is handed by the application object.
struct MainDialogContext {
    msgbox::MessageHook* messages = nullptr;
    PortService* link = nullptr;
    SettingsService* settings = nullptr;
    FileDialogs* fileDialogs = nullptr;
    // The port choice the start-up made; it runs the port menu. None: the menu has no ports.
    PortChoice* ports = nullptr;
    // The link the unit operations talk over; none when the window runs without a unit.
    unit::UnitLink* unit = nullptr;
};

// The program's one main window (template 102): controls at their dialog-unit rectangles,
// menu 128, accelerator table 128, and the command table.
class MainDialog : public FontScaledDialog {
    Q_OBJECT
public:
    explicit MainDialog(const MainDialogContext& context, QWidget* parent = nullptr);
    ~MainDialog() override;

    // Dispatches a command number or control id as a menu item, button or key would.
    void OnCommand(int id);

    int CurrentPortIndex() const;
    QAction* CommandAction(int command) const;
    QWidget* Client() const { return host_; }
    // The status line under the window: the port, its device and what the unit last said.
    QLabel* UnitStatus() const { return unitStatus_; }
    // The client area's smallest size; below it the window scrolls.
    QSize MinimumClient() const;
    EmptyTextListView* LibraryList() const;
    EmptyTextListView* LoadedList() const;
    // The features behind the commands: lists, upload list, unit operations, documents.
    DesktopFeatures& Features() const { return *features_; }
    // True once the deferred start-up work (ping, quiet refresh) has run.
    bool StartupWorkDone() const { return startupDone_; }

signals:
    // Every command that reaches the command table, handled or not.
    void CommandDispatched(int id);
    // The deferred start-up work after the first paint has finished.
    void StartupWorkFinished();

public slots:
    void reject() override;  // the close box and Alt+F4: close after ConfirmDiscard

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void CreateControls();
    void CreateMenu();
    void Initialise();
    void RunStartupWork();
    void OnDefaultAction();
    void OnAbout();
    void FileExit();
    bool ConfirmDiscard();
    void OnStatusTimer();
    bool MatchAccelerator(const QKeyEvent* key);
    void SetUpResizing();
    void LayOutWindow();
    // The first show: the remembered size, or the template's, fitted to the screen.
    void PlaceOnScreen();
    void ShowUnitStatus(int status);
    void ShowPortReleased();
    // The port and device the status line names, with why the port last failed to open.
    unit::UnitStatusReport PortReport() const;
    // Hands the Communication Setup items to the port choice and wires its commands.
    void PlacePortMenu();

    MainDialogContext context_;
    QMenuBar* menuBar_ = nullptr;
    std::map<int, QAction*> actions_;
    std::map<int, std::function<void()>> handlers_;
    // The controls the features use; the others are only laid out.
    FeatureWidgets widgets_;
    QFrame* swatches_[3] = {};
    DesktopFeatures* features_ = nullptr;
    int statusTimer_ = 0;
    bool startupScheduled_ = false;
    bool startupDone_ = false;
    QScrollArea* scroll_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* unitStatus_ = nullptr;
    std::unique_ptr<MainWindowLayout> layout_;
    bool placed_ = false;
};

}  // namespace zr415::gui
