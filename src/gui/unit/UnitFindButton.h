#pragma once

#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "core/session/UnitFinder.h"

class QComboBox;
class QLabel;

namespace zr415::gui {

// "Find units" in the Devices dialog: probes the serial devices present and the devices of
// COM1..COM4 at once, on a worker thread, and marks those a unit answers on, in the device
// boxes and in a line beside the button. The device the tool has open is never touched (it is
// left out of the search), and devices other programs hold are only named.
class UnitFindButton : public QPushButton {
    Q_OBJECT
public:
    using Candidates = std::function<std::vector<session::FindCandidate>()>;
    // `devices`: the four device boxes, whose items carry device paths as data. `summary`
    // shows the outcome. `inUse` names the device the tool has open now ("" when none).
    UnitFindButton(QWidget* parent, std::vector<QComboBox*> devices, QLabel* summary,
                   std::function<std::string()> inUse);

    // Where to look; by default the machine's devices and the mapped COM ports.
    void SetCandidates(Candidates candidates) { candidates_ = std::move(candidates); }
    bool Searching() const { return searching_; }

    // Marks the results: an answering device's items get " (ZR415)", the summary names them.
    void ShowResults(const std::vector<session::FindResult>& results, const std::string& skipped);

signals:
    void Finished();

private:
    void Start();

    std::vector<QComboBox*> devices_;
    QLabel* summary_;
    std::function<std::string()> inUse_;
    Candidates candidates_;
    bool searching_ = false;
};

}  // namespace zr415::gui
