// Renders the desktop tool's windows to PNG files for the documentation:
//   zr415-gui-screenshots OUTPUT_FOLDER
// Run it under a display (xvfb-run) so the platform's own style and fonts are used. Run with
// QT_SCALE_FACTOR=2 on a 1920 x 1080 screen it renders only that screen with the main window as
// it opens there (main-window-200.png).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPalette>
#include <QScreen>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <string>

#include "core/msgbox/MessageHook.h"
#include "core/msgbox/MessageStyle.h"
#include "core/uploadlist/TransferProgress.h"
#include "gui/app/DesktopFeatures.h"
#include "gui/app/MainDialog.h"
#include "gui/msgbox/CMessageBoxDialog.h"
#include "gui/services/PortService.h"
#include "gui/services/SettingsService.h"
#include "gui/unit/ComPortDialog.h"
#include "gui/unit/PortChoice.h"
#include "gui/unit/PortState.h"
#include "gui/uploadlist/UploadListPanel.h"
#include "gui/version/AboutDialog.h"
#include "gui/widgets/GuiResources.h"
#include "gui/widgets/SharedUploadList.h"
#include "gui/widgets/UploadProgressWindow.h"

namespace {

using namespace zr415;

// COM1 and COM3 open; COM2 is held by another program; COM4 has no device.
class DemoLink : public gui::PortService {
public:
    int SelectPort(int port, int) override { return port == 1 || port == 3 ? 0 : -5; }
    int Ping() override { return 0; }
    bool IsOpenOn(int port) const override { return port == 1; }
    void ReleasePort() override {}
    std::string DevicePath(int port) const override {
        return port == 4 ? "/dev/ttyS3" : "/dev/ttyUSB" + std::to_string(port - 1);
    }
    std::string OpenProblem(int port) const override {
        if (port == 2) return "/dev/ttyUSB1 is in use by another program";
        if (port == 4) return "/dev/ttyS3 has no serial port behind it";
        return {};
    }
    std::string OpenProblemBrief(int port) const override {
        return port == 2 ? "in use" : port == 4 ? "not present" : "";
    }
    int ProbePort(int port) override { return SelectPort(port, 115200); }
    std::vector<settings::DeviceChoice> PresentDevices() const override {
        return {{"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3Q7M-if00-port0",
                 "FTDI FT232R USB UART A10K3Q7M (ttyUSB0)"},
                {"/dev/ttyUSB1", "/dev/ttyUSB1"},
                {"/dev/ttyACM0", "/dev/ttyACM0"},
                {"/dev/ttyS0", "/dev/ttyS0"}};
    }
};

class DemoSettings : public gui::SettingsService {
public:
    bool LoadIsFirstRun() override { return false; }
    int StoredPortIndex() override { return 0; }
    void StorePortIndex(int) override {}
    std::string CurrentLibraryDirectory() override { return {}; }
};

class NoMessages : public msgbox::MessageHook {
public:
    int DoMessageBox(std::uint32_t, const std::string&, std::uint32_t) override { return 1; }
};

bool Save(QWidget& w, const QString& path) {
    QApplication::processEvents();
    const bool ok = w.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// A few sample bitstreams in a temporary folder made current, so the library list has rows.
void MakeSampleLibrary(const QTemporaryDir& dir) {
    for (const char* stem : {"D3_2L448___K_1k_", "DP1_0_384__B_1k_", "D2_0_448___A_48k",
                             "E_1_2___Q99Y_48k", "DP2_0__96__Z____", "E2.0____F24A_1k_"}) {
        QFile f(dir.filePath(QString::fromLatin1(stem) + QStringLiteral(".bin")));
        if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(stem) + QByteArray(20000, '\0'));
    }
    QDir::setCurrent(dir.path());
}

// Shows the main window and waits for its start-up work, then gives it the figures of a unit
// with 16 MB of which 6 MB are used.
void ShowWithFigures(gui::MainDialog& w) {
    w.show();
    QElapsedTimer since;
    since.start();
    while (!w.StartupWorkDone() && since.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    w.Features().uploadList().Change(
        [](uploadlist::UploadList& l) { l.SetMemoryFigures(10485760, 16777216); });
    w.Features().panel().RedrawGauge();
}

// The dark palette desktops commonly pair with the Fusion style.
QPalette DarkPalette() {
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(Qt::white);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    gui::InitGuiResources();
    DemoLink link;
    DemoSettings settings;
    NoMessages messages;
    bool ok = true;

    gui::PortChoice portChoice(link, settings, messages);
    portChoice.State().selectedPortIndex = 0;
    portChoice.State().portAvailable[0] = portChoice.State().portAvailable[2] = 1;
    gui::MainDialogContext context{&messages, &link, &settings, nullptr, &portChoice};
    QTemporaryDir library;

    if (QApplication::primaryScreen()->devicePixelRatio() >= 2) {
        MakeSampleLibrary(library);
        gui::MainDialog scaled(context);
        ShowWithFigures(scaled);
        QApplication::processEvents();
        const QString path = out.filePath("main-window-200.png");
        ok = QApplication::primaryScreen()->grabWindow(0).save(path);
        std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
        return ok ? 0 : 1;
    }
    gui::MainDialog main(context);
    main.show();
    // The main window with a library and a unit comes from ./run; this one shows it empty.
    ok &= Save(main, out.filePath("main-window-empty.png"));

    gui::PortState ports;
    ports.selectedPortIndex = 2;
    ports.portAvailable[0] = ports.portAvailable[2] = 1;
    for (int port = 1; port <= 4; ++port) link.SelectPort(port, 115200);
    gui::ComPortDialog com(ports, link, settings, messages);
    com.show();
    ok &= Save(com, out.filePath("com-port-dialog.png"));

    // The upload window in the middle of the second of three files, at the line rate.
    gui::UploadProgressWindow upload(&main);
    upload.SetRange(3);
    upload.SetFile(QStringLiteral("DP1_0_384__B_1k_.bin"), 1);
    upload.SetProgress(2, 3, {61440, 114688, 5.4});
    upload.show();
    ok &= Save(upload, out.filePath("upload-window.png"));

    gui::AboutDialog about;
    about.show();
    ok &= Save(about, out.filePath("about-box.png"));

    gui::CMessageBoxDialog question(
        &main,
        "The bitstream list has been modified.\r\nDo you want to save the changes to "
        "demo-library.bsl?",
        "", msgbox::MB_YESNOCANCEL | msgbox::MB_ICONQUESTION | msgbox::MBX_SILENT, 0);
    QTimer::singleShot(200, &question, [&] {
        ok &= Save(question, out.filePath("question-box.png"));
        question.EndWithAnswer(msgbox::IDCANCEL);
    });
    question.ShowModal();

    // Fusion with a dark palette: the logo's texts take the palette's colour, the gauge keeps
    // its own.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(DarkPalette());
    MakeSampleLibrary(library);
    gui::MainDialog dark(context);
    ShowWithFigures(dark);
    ok &= Save(dark, out.filePath("main-window-dark.png"));
    return ok ? 0 : 1;
}
