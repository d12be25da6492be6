#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/catalogue/BitstreamEntry.h"

class QWidget;

namespace zr415::msgbox {
class MessageHook;
}
namespace zr415::session {
class UnitSession;
}

namespace zr415::gui {

class BitstreamListModel;
class SharedUploadList;

// Refresh, Upload and Erase All, driving the unit's session: the Loaded Bitstreams list and the
// upload list's unit figures show the session's snapshot; the upload list is sent file by file
// under its progress window.
class UnitOperations : public QObject {
    Q_OBJECT
public:
    UnitOperations(SharedUploadList& uploads, BitstreamListModel& loaded,
                   session::UnitSession& unit, msgbox::MessageHook* messages, QWidget* window,
                   QObject* parent = nullptr);

    // Returns the unit status of the exchange; `quiet` leaves out the message for a unit that
    // does not answer.
    int Refresh(bool quiet);
    void Upload();
    void OnEraseAll();
    // Makes the Loaded Bitstreams list and the upload list's figures show the session's
    // snapshot, as a refresh leaves them.
    void ShowUnit();

    // Called on this thread while a file is in flight, at each repaint, with its name and the
    // bytes sent so far of its total: for tests that act at a given point of a given file.
    using FileObserver =
        std::function<void(const std::string& name, std::uint64_t sent, std::uint64_t total)>;
    void SetFileObserver(FileObserver observer) { fileObserver_ = std::move(observer); }
    // Called at each repaint of the erase window while the unit erases.
    void SetEraseObserver(std::function<void(QWidget& window)> observer) {
        eraseObserver_ = std::move(observer);
    }

signals:
    // An upload ran (or was refused) and the unit's figures were read again after it.
    void UploadFinished();
    // Every Refresh as it ends, with its unit status (the window's status line).
    void Refreshed(int status);

private:
    // After an upload: the sent files the unit does not list go back in the upload list.
    void RequeueUnlisted(const std::vector<catalogue::BitstreamEntry>& queued);

    SharedUploadList& uploads_;
    BitstreamListModel& loaded_;
    session::UnitSession& unit_;
    msgbox::MessageHook* messages_;
    QWidget* window_;
    FileObserver fileObserver_;
    std::function<void(QWidget&)> eraseObserver_;
};

}  // namespace zr415::gui
