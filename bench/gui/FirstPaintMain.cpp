// Start-up to first paint of the desktop tool, in one process: from main() to the first paint
// of the main window, through the real start-up sequence (settings, port check, current
// folder). bench/gui-first-paint.sh runs it repeatedly, with the simulator on COM1 and with
// no port at all, and reports medians. Prints the milliseconds on standard output.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <cstdio>
#include <cstdlib>

#include "core/msgbox/MessageHook.h"
#include "core/settings/SettingsPortResolver.h"
#include "core/unit/UnitLink.h"
#include "gui/app/LoaderApp.h"
#include "gui/app/MainDialog.h"
#include "gui/services/AppSettingsService.h"
#include "gui/services/QtFileDialogs.h"
#include "gui/unit/LinkPortService.h"
#include "gui/widgets/GuiResources.h"

namespace {

// Notes the first paint of the main window and ends the run there.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(const QElapsedTimer& clock) : clock_(clock) {}
    qint64 ms = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (ms < 0 && event->type() == QEvent::Paint) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (auto* main = w ? qobject_cast<zr415::gui::MainDialog*>(w->window()) : nullptr) {
                ms = clock_.elapsed();
                QMetaObject::invokeMethod(
                    main, [main] { main->done(0); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    const QElapsedTimer& clock_;
};

// Messages would wait for a person; the benchmark answers them at once.
class AnswerOk : public zr415::msgbox::MessageHook {
public:
    int DoMessageBox(std::uint32_t, const std::string&, std::uint32_t) override { return 1; }
};

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    // The run uses the settings it finds; never the user's own, where a first run would
    // write defaults and wait in the COM port dialog.
    if (!std::getenv("XDG_CONFIG_HOME")) {
        std::fprintf(stderr, "run through bench/gui-first-paint.sh (it sets XDG_CONFIG_HOME)\n");
        return 2;
    }
    QApplication app(argc, argv);
    zr415::gui::InitGuiResources();
    static zr415::unit::UnitLink unitLink;
    zr415::gui::LinkPortService link(unitLink);
    link.SetPortResolver(zr415::settings::SettingsPortResolver());
    zr415::gui::AppSettingsService settings;
    zr415::gui::QtFileDialogs dialogs;
    zr415::gui::LoaderApp loader(link, settings, dialogs, &unitLink);
    AnswerOk answers;
    loader.SetMessageResponder(&answers);
    FirstPaintWatch watch(clock);
    app.installEventFilter(&watch);
    const qint64 appReady = clock.elapsed();
    loader.StartUp();
    const qint64 startedUp = clock.elapsed();
    loader.RunMainWindow();
    std::printf("%lld\n", static_cast<long long>(watch.ms));
    // Phases, for finding where the time goes: application object, port check, window.
    std::fprintf(stderr, "app %lld startup %lld window %lld\n", static_cast<long long>(appReady),
                 static_cast<long long>(startedUp - appReady),
                 static_cast<long long>(watch.ms - startedUp));
    return watch.ms >= 0 ? 0 : 1;
}
