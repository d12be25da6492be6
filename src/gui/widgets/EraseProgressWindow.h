#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include "gui/widgets/FontScaledDialog.h"

class QLabel;
class QProgressBar;

namespace zr415::gui {

// Window 140, shown while the unit erases its flash memory. No abort. Under its text a busy bar
// and the seconds gone of the up to 30 s an erase takes show that it works; both move on their
// own while the operation lets timers run.
class EraseProgressWindow : public FontScaledDialog {
    Q_OBJECT
public:
    explicit EraseProgressWindow(QWidget* owner);

    // "12 s of up to 30 s", the figure under the bar.
    static QString ElapsedText(int seconds);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowElapsed();

    QProgressBar* busy_;
    QLabel* elapsed_;
    QElapsedTimer clock_;
    QTimer tick_;
};

}  // namespace zr415::gui
