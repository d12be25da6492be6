#include "gui/widgets/FocusMarker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusFrame>
#include <QPushButton>

namespace zr415::gui {

FocusMarker::FocusMarker(QWidget* window) : QObject(window), window_(window) {
    connect(qApp, &QApplication::focusChanged, this, &FocusMarker::OnFocusChanged);
}

bool FocusMarker::NeedsMarker(const QWidget* w) {
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

void FocusMarker::OnFocusChanged(QWidget* old, QWidget* now) {
    if (!now) {
        // No control has the focus: none is marked.
        if (frame_ && old && old->window() == window_) frame_->setWidget(nullptr);
        return;
    }
    if (now->window() != window_) {
        // The focus left for another window: this one is inactive and shows no focus anyway.
        return;
    }
    if (!NeedsMarker(now)) {
        if (frame_) frame_->setWidget(nullptr);
        return;
    }
    // Made on first use, then moved from control to control (it takes the control's parent).
    if (!frame_) frame_ = new QFocusFrame(window_);
    frame_->setWidget(now);
    frame_->show();
}

}  // namespace zr415::gui
