#include "gui/widgets/EraseProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <string>

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"

namespace zr415::gui {

EraseProgressWindow::EraseProgressWindow(QWidget* owner)
    : FontScaledDialog(owner, QStringLiteral("Erasing ZR415 Flash"), 126, 62, NoCloseBox) {
    setModal(false);
    QLabel* text =
        AddText(1050, QString::fromStdString(res::Text(res::sid::kEraseWait)), 25, 9, 74, 18);
    // The template's 39 units end under the text; the window grows to hold the bar and figure.
    busy_ = new QProgressBar(this);
    busy_->setTextVisible(false);
    busy_->setRange(0, 0);  // no end known: the bar shows that it works
    busy_->setObjectName(QStringLiteral("busy"));
    Place(busy_, -1, 10, 32, 106, 8);
    elapsed_ = AddText(-1, ElapsedText(0), 10, 44, 106, 8, Qt::AlignHCenter | Qt::AlignTop);
    elapsed_->setObjectName(QStringLiteral("elapsed"));
    elapsed_->setWordWrap(false);
    tick_.setInterval(250);
    connect(&tick_, &QTimer::timeout, this, &EraseProgressWindow::ShowElapsed);
    // A font wider than the template's pushes the bar and the figure down with the text.
    const int before = text->height();
    GrowToFit(text);
    const int extra = text->height() - before;
    if (extra > 0) {
        busy_->move(busy_->x(), busy_->y() + extra);
        elapsed_->move(elapsed_->x(), elapsed_->y() + extra);
    }
}

QString EraseProgressWindow::ElapsedText(int seconds) {
    return QString::fromStdString(res::Text(res::sid::kEraseElapsed, {std::to_string(seconds)}));
}

void EraseProgressWindow::showEvent(QShowEvent* event) {
    clock_.start();
    tick_.start();
    FontScaledDialog::showEvent(event);
}

void EraseProgressWindow::ShowElapsed() {
    const QString text = ElapsedText(static_cast<int>(clock_.elapsed() / 1000));
    if (elapsed_->text() != text) elapsed_->setText(text);
}

}  // namespace zr415::gui
