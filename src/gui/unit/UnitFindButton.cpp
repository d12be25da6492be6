/*
 * Clicking the button runs a search for answering units on a detached worker thread, and the
 * results come back to the GUI thread, where ShowResults marks them in the device boxes and the
 * summary label. searching_ and the disabled button keep a second search from starting until
 * ShowResults clears them. The candidate source is replaceable through SetCandidates and defaults
 * to the machine's own candidates. The device the tool has open is dropped from the search and
 * named only in the summary.
 */
#include "gui/unit/UnitFindButton.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <thread>

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"

namespace zr415::gui {
namespace {
// The suffix marking an answering device's items; it is stripped before each relabelling, so
// repeated searches never stack it.
const QString kUnitMark = QStringLiteral(" (ZR415)");
}  // namespace

UnitFindButton::UnitFindButton(QWidget* parent, std::vector<QComboBox*> devices, QLabel* summary,
                               std::function<std::string()> inUse)
    : QPushButton(QStringLiteral("Find units"), parent),
      devices_(std::move(devices)),
      summary_(summary),
      inUse_(std::move(inUse)),
      candidates_([] { return session::MachineCandidates({}); }) {
    setObjectName(QStringLiteral("findUnits"));
    setToolTip(QStringLiteral(
        "Ping every free serial device and COM port at once and mark those a ZR415 answers on. "
        "The port in use is not touched."));
    connect(this, &QPushButton::clicked, this, &UnitFindButton::Start);
}

void UnitFindButton::Start() {
    if (searching_) return;
    searching_ = true;
    setEnabled(false);
    summary_->setText(QString::fromStdString(res::Text(res::sid::kFindingUnits)));
    // The port the tool has open stays as it is: never probed, only named.
    const std::string inUse = inUse_ ? inUse_() : std::string();
    std::vector<session::FindCandidate> candidates = candidates_();
    // Devices are compared by DeviceIdentity on both sides; an empty inUse removes nothing.
    std::erase_if(candidates, [&](const session::FindCandidate& c) {
        return !inUse.empty() &&
               session::DeviceIdentity(c.device) == session::DeviceIdentity(inUse);
    });
    // If the button is destroyed before the worker finishes, the pointer is null in the queued
    // call and the results are dropped.
    QPointer<UnitFindButton> self(this);
    std::thread([self, candidates = std::move(candidates), inUse] {
        auto results = session::FindUnits(candidates);
        // Queued to the application object, so ShowResults runs on the GUI thread even though this
        // call is made on the worker.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, results = std::move(results), inUse] {
                if (self) self->ShowResults(results, inUse);
            },
            Qt::QueuedConnection);
    }).detach();
}

void UnitFindButton::ShowResults(const std::vector<session::FindResult>& results,
                                 const std::string& skipped) {
    std::vector<std::string> units;
    for (const auto& r : results)
        if (r.state == session::FindState::Unit)
            units.push_back(session::DeviceIdentity(r.candidate.device));
    std::string found;
    bool any = false;
    for (const auto& r : results) {
        if (r.state != session::FindState::Unit) continue;
        if (any) found += ", ";
        any = true;
        found += r.candidate.device;
        // For example, a unit on device "/dev/ttyUSB0" that COM1 and COM3 map to yields
        // "/dev/ttyUSB0 COM1 COM3".
        for (int port : r.candidate.comPorts) found += " COM" + std::to_string(port);
    }
    for (QComboBox* box : devices_) {
        // Relabelling fires no change signals, and the edit text is put back afterwards because
        // renaming the current item could change what the box shows.
        const QSignalBlocker quiet(box);
        const QString edit = box->currentText();
        for (int i = 0; i < box->count(); ++i) {
            QString label = box->itemText(i);
            if (label.endsWith(kUnitMark)) label.chop(kUnitMark.size());
            const std::string path =
                session::DeviceIdentity(box->itemData(i).toString().toStdString());
            const bool unit = std::find(units.begin(), units.end(), path) != units.end();
            box->setItemText(i, unit ? label + kUnitMark : label);
        }
        box->setEditText(edit);
    }
    std::string summary =
        !any ? res::Text(res::sid::kNoUnitAnswered) : res::Text(res::sid::kUnitsFound, {found});
    // The in-use device wraps the whole summary text, so the user learns it was left out rather
    // than found silent.
    if (!skipped.empty()) summary = res::Text(res::sid::kFindSkippedInUse, {summary, skipped});
    const QString text = QString::fromStdString(summary);
    summary_->setText(text);
    summary_->setToolTip(text);
    searching_ = false;
    setEnabled(true);
    emit Finished();
}

}  // namespace zr415::gui
